#pragma once
// CToolDataDlg: the modal dialog in which the user looks at or edits one tool
// record of a tool stock. It shows the page of the record's tool type inside
// its frame (control 2297); a new-tool button (2009) picks another type. The
// host fills m_ToolData, m_ToolStock and m_bReadOnly, runs the dialog and,
// after OK, takes back m_ToolData, the stock's tool list and the two change
// flags. The page edits copies: nothing changes before OK.
//
// CToolDataDlg_Krv: this machine's dialog, with its own subset of pages and
// the two-switch coolant dialog.
//
// CNewToolDlg: the choice of a new tool's type among the types the stock
// offers.

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "machine/ToolData.h"
#include "machine/ToolStock.h"
#include "ui/KrvDialog.h"

class CToolDataPage;
class QListWidget;

class CToolDataDlg : public krv::ui::CKrvDialog {
public:
    static constexpr int kTemplateId = 260;
    static constexpr int kIdPageFrame = 2297;
    static constexpr int kIdNewTool = 2009;
    static constexpr unsigned kTextDiscardChanges = 32931;
    // The frame's least size: an empty frame (a type without a page) keeps it.
    static constexpr int kFrameMinimumWidth = 640;
    static constexpr int kFrameMinimumHeight = 300;

    explicit CToolDataDlg(QWidget* parent = nullptr);
    CToolDataDlg(int templateId, QWidget* parent);
    ~CToolDataDlg() override;

    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    // Fills the page registry and shows the page of the record's type.
    virtual void RegisterToolPages();
    // The page of a registered type, placed in the frame; null otherwise.
    CToolDataPage* CreateToolPage(int type);
    void ShowToolPage();
    virtual void OnNewTool();
    virtual void DestroyToolPage();
    // The coolant dialog for a tool (the caller runs and deletes it).
    virtual std::unique_ptr<krv::ui::CKrvDialog> CreateCoolantDlg(CToolData* tool, QWidget* parent);

    // The type the new-tool button would choose; tests and scripts set it to
    // answer the type choice without showing it (0: ask the user).
    int m_nScriptedNewToolType = 0;

    CToolDataPage* CurrentPage() const { return m_pCurrentPage.get(); }
    bool IsRegistered(int type) const { return m_mapToolPages.count(type) != 0; }

    QRect m_rectPage;
    bool m_bModified = false;
    bool m_bNewTool = false;
    // Changes counted as they happen, and how many the page made by itself
    // when it was shown (sizes it took from the tool's drawing): Cancel asks
    // only about the user's own changes.
    int m_nChanges = 0;
    int m_nChangesWhenShown = 0;
    std::unique_ptr<CToolDataPage> m_pCurrentPage;
    std::map<int, int> m_mapToolPages;  // type code -> page template
    CToolStock m_ToolStock;
    CToolData m_ToolData;
    int m_bReadOnly = 1;

protected:
    void RegisterPages(const std::vector<int>& types);

private:
    void BuildLayout();
    QWidget* m_pFrame = nullptr;
};

class CToolDataDlg_Krv : public CToolDataDlg {
public:
    explicit CToolDataDlg_Krv(QWidget* parent = nullptr);

    void RegisterToolPages() override;
    std::unique_ptr<krv::ui::CKrvDialog> CreateCoolantDlg(CToolData* tool, QWidget* parent) override;
};

class CNewToolDlg : public krv::ui::CKrvDialog {
public:
    static constexpr int kTemplateId = 258;
    static constexpr int kIdToolTypes = 2298;
    static constexpr unsigned kTypeImagesBitmap = 423;  // one 48 x 48 image per type, index = type - 1
    static constexpr int kImageSize = 48;

    explicit CNewToolDlg(QWidget* parent = nullptr);

    void SetStockNumber(int stockNr) { m_nStockNr = stockNr; }
    // The place the new tool takes, as the tool page names it.
    void SetPlaceText(std::string place) { m_strPlace = std::move(place); }
    int GetToolType() const { return m_nToolType; }
    // Restricts the list to these types (the registered pages); empty: all
    // types the stock offers.
    void SetOfferedTypes(std::vector<int> types) { m_OfferedTypes = std::move(types); }

    bool OnInitDialog() override;
    void OnOK() override;

    QListWidget* m_lbToolTypes = nullptr;

private:
    int m_nToolType = 0;
    int m_nStockNr = 0;
    std::string m_strPlace;
    std::vector<int> m_OfferedTypes;
};
