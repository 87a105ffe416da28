#pragma once
// The host's progress dialog as the module uses it while loading files: a
// progress bar (the standard progress-bar messages 1025 set range, 1026 set
// position, 1028 set step, 1029 step) and a status text control (ID 1267).
// The host implements it.

#include <string>

namespace krv {

inline constexpr int kStatusTextControl = 1267;

class ProgressDialog {
public:
    virtual ~ProgressDialog() = default;
    // False when the dialog has no progress bar (the bar calls are then ignored).
    virtual bool HasProgressBar() const = 0;
    virtual void SetRange(int lower, int upper) = 0;  // 1025
    virtual void SetPos(int position) = 0;            // 1026
    virtual void SetStep(int step) = 0;               // 1028
    virtual void StepIt() = 0;                        // 1029
    // Sets the text of a child control; false when the dialog has no such control.
    virtual bool SetItemText(int controlId, const std::string& text) = 0;
    // Redraws the dialog at once (invalidate, erase, update now).
    virtual void RedrawNow() = 0;
};

// The status control of the dialog (1267) gets the host text of textNr
// followed by extra; nothing without a dialog or without that control.
void SetStatusText(ProgressDialog* dialog, unsigned textNr, const std::string& extra);

}  // namespace krv
