#pragma once
// CMaschinenBelegungListeView: the machine allocation as a list. Eight rows,
// one per occupied magazine place in place order: the place number, the
// part's target and actual counts, its BG name, profile length and number,
// info text, a picture of the profile as it lies on the place, and a marker
// for a part against the fixed stop. A row's button opens the clamping-place
// dialog for that place. The host places the view in a frame of its own
// (the access object hands out the runtime class) and tells it of every
// update; each update rebuilds the rows from the machine, read under the
// machine lock.

#include <QWidget>

#include <array>
#include <string>

#include "frame/ModuleInspection.h"
#include "platform/Object.h"

class QPainter;
class CSaveMachine;
class CMagazinplatz;

class CMaschinenBelegungListeView : public QWidget, public CObject, public krv::HostView {
    DECLARE_DYNCREATE(CMaschinenBelegungListeView)
public:
    static constexpr int kTemplateId = 160;
    static constexpr int kRows = 8;
    static constexpr int kColumns = 9;
    static constexpr int kFirstRowCommand = 1659;  // 1659 .. 1666: the rows' buttons
    static constexpr int kPictureSize = 46;
    // Control ids by column (place number, target count, actual count, BG
    // name, profile length, profile number, info text, picture, marker) and row.
    static const std::array<std::array<int, kRows>, kColumns> kControlIds;

    explicit CMaschinenBelegungListeView(QWidget* parent = nullptr);
    ~CMaschinenBelegungListeView() override;

    // Every update rebuilds the rows.
    void OnHostUpdate(const void* sender, long hint) override;
    // Rebuilds the rows from the machine; false when the machine could not
    // be locked (the rows stay as they were).
    bool FillRows();
    // The button of row k (0 .. 7): opens the clamping-place dialog on a copy
    // of that row's place; the place index, or -1 when nothing was opened.
    int OnRowCommand(int row);
    // Prints the form's visible controls scaled to the page width at the
    // vertical offset; answers the printed height.
    int Print(QPainter& painter, int top, int pageWidth) const;
    // Prints the list alone into a PDF file; false when it cannot be written.
    bool PrintToPdf(const std::string& path, const std::vector<krv::HostView*>& others) override;

    const std::array<int, kRows>& RowMap() const { return m_RowMap; }
    std::string ControlText(int controlId) const;
    bool IsControlVisible(int controlId) const;

    // The machine read instead of the active machine's (tests); null: the
    // active machine's.
    void SetProxy(CSaveMachine* proxy) { m_pProxy = proxy; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FillRow(int row, const CMagazinplatz& place);
    void HideRow(int row);
    CSaveMachine* Proxy() const;

    std::array<int, kRows> m_RowMap{};
    CSaveMachine* m_pProxy = nullptr;
};
