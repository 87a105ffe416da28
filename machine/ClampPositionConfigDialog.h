#pragma once
// CClampPositionConfigDialog: the dialog in which the operator edits the
// positions of the machine's clamps, one field per clamp unit (at most twelve)
// with a label naming the clamp's allowed range.
//
// The machine set-up makes it before any window may exist (the host can run
// without a user interface), so the object keeps the dialog's data - the
// borrowed list of clamp units, the twelve positions and the twelve range
// labels - and the two steps that give it its meaning: filling the fields
// from the clamp units (OnInitDialog) and taking them back after checking
// them (OnOK). DoModal builds the window (the host's template 154: a field
// and a range label per clamp) over these data when the host shows it; it
// belongs to the dialogs' library (ui/ClampPositionConfigDialog.cpp), which
// the module opens only then.
//
// The clamp units are borrowed from the machine; the owner of both destroys
// the dialog before it replaces or deletes the machine.

#include <array>
#include <string>

#include "foundation/MyTypedPtrArray.h"

class CSpanneinheit;

class CClampPositionConfigDialog {
public:
    static constexpr int kTemplateId = 154;
    static constexpr int kMaxClamps = 12;
    // The validation range of every position field.
    static constexpr double kFieldMin = 0.0;
    static constexpr double kFieldMax = 10000.0;
    // Host texts: range label, message head, range message with %1 and %2.
    static constexpr unsigned kTextRange = 32878;
    static constexpr unsigned kTextClamp = 33098;
    static constexpr unsigned kTextOutOfRange = 33406;
    // Control ids of the position fields and range labels, by clamp index.
    static constexpr std::array<int, kMaxClamps> kPositionFieldIds{1903, 1906, 1910, 1913, 1916, 1918,
                                                                   1363, 1216, 1905, 1907, 1909, 1911};
    static constexpr std::array<int, kMaxClamps> kRangeLabelIds{1553, 1537, 1560, 1395, 1400, 1402,
                                                                1406, 1411, 1415, 1417, 1419, 1421};

    using ClampList = CMyTypedPtrArray<CSpanneinheit>;

    // clamps: the machine's clamp units (borrowed, may be null); parent: the
    // parent window (none here).
    CClampPositionConfigDialog(ClampList* clamps, void* parent);
    CClampPositionConfigDialog(const CClampPositionConfigDialog&) = delete;
    CClampPositionConfigDialog& operator=(const CClampPositionConfigDialog&) = delete;
    virtual ~CClampPositionConfigDialog();

    // Fills the fields: position i = the clamp's position rounded to two
    // decimals, label i = "( <text 32878> min - max )". True.
    virtual bool OnInitDialog();
    // Checks the fields (0 .. 10000, then the clamp's own limits, which are
    // allowed themselves) and writes them back into the clamp units. False,
    // with nothing written and the reason in GetLastMessage(), when a field
    // fails; the dialog then stays open.
    virtual bool OnOK();

    // Shows the dialog modally (a QApplication must exist): the fields are
    // filled anew, OK checks and writes them. kIdOk or kIdCancel.
    int DoModal(class QWidget* parent = nullptr);

    // What the host's fields hold; index outside 0..11 throws krv::RangeError.
    double GetPosition(int index) const;
    void SetPosition(int index, double value);
    const std::string& GetRangeLabel(int index) const;
    // The message the last OnOK showed; empty when it closed the dialog.
    const std::string& GetLastMessage() const { return m_strLastMessage; }
    bool IsOpen() const { return m_bOpen; }
    ClampList* GetClampList() const { return m_pClamps; }

private:
    friend class ClampPositionWindow;
    int ClampCount() const;

    ClampList* m_pClamps;
    void* m_pParent;
    std::array<double, kMaxClamps> m_dPositions{};
    std::array<std::string, kMaxClamps> m_strRanges;
    std::string m_strLastMessage;
    bool m_bOpen = false;
};
