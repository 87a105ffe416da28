#pragma once
// The pre-drilling dialogs of a milling cutter or countersink:
// CPreDrillDataDlg edits the place of the pre-drilling tool and the two
// values; CPreDrillSelectToolDlg lists the tools of every stock that may
// pre-drill (drills and cutters small enough) and returns the chosen place.

#include <vector>

#include "machine/PreDrillData.h"
#include "machine/ToolData.h"
#include "ui/KrvDialog.h"

class QTreeWidget;

class CPreDrillDataDlg : public krv::ui::CKrvDialog {
public:
    static constexpr int kTemplateId = 2476;
    static constexpr int kIdValue1 = 2550;
    static constexpr int kIdValue2 = 2551;
    static constexpr int kIdPlaceText = 2552;
    static constexpr int kIdTypeText = 2553;
    static constexpr int kIdDiameterText = 2554;
    static constexpr int kIdNoPreDrill = 2555;
    static constexpr int kIdSelect = 2556;

    explicit CPreDrillDataDlg(QWidget* parent = nullptr);

    bool OnInitDialog() override;
    void DoDataExchange(krv::ui::CDataExchange* dx) override;
    void UpdatePreDrillTexts();
    void OnNoPreDrill();
    void OnSelectPreDrill();

    CPreDrillData m_PreDrill;
    double m_dLimitRadius = 0.0;
};

class CPreDrillSelectToolDlg : public krv::ui::CKrvDialog {
public:
    static constexpr int kTemplateId = 614;
    static constexpr int kIdTree = 2557;
    // Column headers: place, type, length, diameter, cutting length, stock.
    static constexpr unsigned kTextColumns[] = {32967, 32968, 32969, 32970, 32971, 165};
    // The host's strip of tool images (24 pixels wide each) for the rows.
    static constexpr unsigned kToolImagesBitmap = 424;
    static constexpr int kToolImageWidth = 24;
    // How far the dialog's top lies above the lower edge of its parent.
    static constexpr int kOverlapParent = 40;

    explicit CPreDrillSelectToolDlg(QWidget* parent = nullptr);

    bool OnInitDialog() override;
    void OnOK() override;

    QTreeWidget* m_pTree = nullptr;
    CToolDataArray m_Tools;
    CToolPlace m_Place;
    double m_dLimitRadius = 0.0;

    // Whether a tool may be listed as pre-drilling tool for that radius.
    static bool IsCandidate(const CToolData& tool, double limitRadius);
    // The row image of a candidate's tool type in the tool-image strip; -1 none.
    static int ToolImageIndex(int toolType);
};
