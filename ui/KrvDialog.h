#pragma once
// Base of the module's dialogs and property pages on Qt.
//
// Gives every dialog what its handlers expect of a dialog window: controls
// found by control number, UpdateData over the dialog's DoDataExchange,
// OnInitDialog when the window is first shown, OnOK/OnCancel behind the OK
// and Cancel buttons and the Escape key, modal results with the original
// codes (OK 1, Cancel 2, others as the dialog ends with), and notifications
// of a control getting or losing the focus or being clicked. The layout is
// built in code by each dialog; the templates of the host do not exist here.
//
// A page (a dialog shown inside another) is a CKrvDialog created as a child
// widget: AsChild() before it is shown.

#include <QDialog>

#include <functional>
#include <map>

class QAbstractButton;
class QKeyEvent;

namespace krv::ui {

class CDataExchange;

class CKrvDialog : public QDialog {
public:
    explicit CKrvDialog(int templateId, QWidget* parent = nullptr);
    ~CKrvDialog() override;

    int TemplateId() const { return m_nTemplateId; }

    // Runs the dialog modally; the code it ended with (kIdOk, kIdCancel, ...).
    int DoModal();
    // Ends a modal run (or hides a modeless dialog) with the code.
    void EndDialog(int code);

    // The exchange in one direction; false when a field failed (its message was
    // shown and it has the focus).
    bool UpdateData(bool saveAndValidate = true);

    virtual bool OnInitDialog();
    virtual void DoDataExchange(CDataExchange* dx);
    virtual void OnOK();
    virtual void OnCancel();

    // The control with that number, null when the dialog has none.
    QWidget* Control(int controlId) const;
    template <class W>
    W* ControlAs(int controlId) const
    {
        return dynamic_cast<W*>(Control(controlId));
    }
    // Gives the widget its control number (its object name) and watches its
    // focus; the dialog's handlers are registered by number.
    template <class W>
    W* Bind(int controlId, W* widget)
    {
        BindWidget(controlId, widget);
        return widget;
    }

    void OnSetFocus(int controlId, std::function<void()> handler);
    void OnKillFocus(int controlId, std::function<void()> handler);
    void OnClicked(int controlId, std::function<void()> handler);
    // Runs the registered handler as the control's notification does.
    void NotifySetFocus(int controlId);
    void NotifyKillFocus(int controlId);
    void NotifyClicked(int controlId);

    // Number of the control with the focus inside this dialog; -1 for none.
    int FocusControlId() const;
    // Moves the focus to the next control, as Return does in these dialogs.
    void NextDialogControl();

    // Turns the dialog into a child widget of its parent (a page).
    void AsChild();
    // True while OnInitDialog has run and the dialog is not closed.
    bool IsInitialised() const { return m_bInitialised; }

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void reject() override;
    void accept() override;

private:
    void BindWidget(int controlId, QWidget* widget);

    int m_nTemplateId;
    bool m_bInitialised = false;
    std::map<int, std::function<void()>> m_setFocus;
    std::map<int, std::function<void()>> m_killFocus;
    std::map<int, std::function<void()>> m_clicked;
};

}  // namespace krv::ui
