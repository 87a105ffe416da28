#pragma once
// The dialogs' data exchange: members <-> controls, with the checks that make
// a dialog keep its window open when a field is wrong.
//
// A dialog's DoDataExchange calls the DDX_ functions for its controls in
// order; when saving (UpdateData(true)) a field that cannot be read or fails a
// DDV_ check shows its message, gives the control the focus with its text
// selected, and ends the exchange: UpdateData answers false and the members
// that come after the failing field keep their values. Controls are found by
// their control number, which each dialog gives its widgets as object name.

#include <string>

class QWidget;

namespace krv::ui {

class CKrvDialog;

class CDataExchange {
public:
    CDataExchange(CKrvDialog* dialog, bool saveAndValidate);

    // The control with this number, remembered for a later Fail. Throws the
    // exchange's failure when the dialog has no such control.
    QWidget* PrepareCtrl(int controlId);
    QWidget* PrepareEditCtrl(int controlId);
    // Focuses the last prepared control (selecting an edit's text) and ends
    // the exchange. Only UpdateData catches what it throws.
    [[noreturn]] void Fail();

    bool m_bSaveAndValidate;
    CKrvDialog* m_pDlgWnd;
    int m_idLastControl = 0;
    bool m_bEditLastControl = false;
};

// What Fail throws; caught by CKrvDialog::UpdateData.
struct DataExchangeFailure {};

// The C library's conversion of a double in the C locale, whatever locale
// the toolkit set for the process.
double StrtodC(const char* text, char** end);

// Texts of the exchange's own messages.
inline constexpr const char* kTextParseInt = "Please enter an integer.";
inline constexpr const char* kTextParseReal = "Please enter a number.";
inline constexpr const char* kTextRange = "Please enter a number between %1 and %2.";
inline constexpr const char* kTextMaxChars = "Please enter no more than %1 characters.";

// Text of an edit, label, combo box (selected or typed text) or button.
void DDX_Text(CDataExchange* dx, int controlId, std::string& value);
// Integers: the text must be a whole decimal number (kTextParseInt).
void DDX_Text(CDataExchange* dx, int controlId, int& value);
// Doubles: shown with 15 significant digits, read back with the C library's
// conversion; anything after the number fails (kTextParseReal).
void DDX_Text(CDataExchange* dx, int controlId, double& value);
// Check box state 0/1 (2 for a tristate box that is partly checked).
void DDX_Check(CDataExchange* dx, int controlId, int& value);
// Combo box: saving takes the selected (or typed) text; showing selects the
// first entry that begins with the value, else puts the value into an
// editable box's text.
void DDX_CBString(CDataExchange* dx, int controlId, std::string& value);
// Combo box: index of the selected entry, -1 for none.
void DDX_CBIndex(CDataExchange* dx, int controlId, int& value);

// Range checks of the value just exchanged (saving only).
void DDV_MinMaxDouble(CDataExchange* dx, double value, double minValue, double maxValue);
void DDV_MinMaxInt(CDataExchange* dx, int value, int minValue, int maxValue);
// Saving: refuses a text longer than maxChars; showing: limits the edit.
void DDV_MaxChars(CDataExchange* dx, const std::string& value, int maxChars);

}  // namespace krv::ui
