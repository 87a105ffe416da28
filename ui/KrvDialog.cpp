/*
 * Control numbers are the link between widgets and handlers: BindWidget stores the number as the
 * object name, and events read it back to look up the handler in one of three maps. Showing the
 * dialog runs OnInitDialog, which fills the controls through DoDataExchange; OK runs the exchange
 * the other way and closes the dialog only if it succeeds. EndDialog closes it with a code and
 * makes the next showing initialise again.
 */
#include "ui/KrvDialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QPushButton>
#include <QShowEvent>

#include "ui/DataExchange.h"
#include "ui/UiMessages.h"

namespace krv::ui {

CKrvDialog::CKrvDialog(int templateId, QWidget* parent) : QDialog(parent), m_nTemplateId(templateId) {}

CKrvDialog::~CKrvDialog() = default;

int CKrvDialog::DoModal()
{
    setResult(kIdCancel);
    return exec();
}

void CKrvDialog::EndDialog(int code)
{
    m_bInitialised = false;
    done(code);
}

bool CKrvDialog::UpdateData(bool saveAndValidate)
{
    CDataExchange dx(this, saveAndValidate);
    try {
        DoDataExchange(&dx);
    } catch (const DataExchangeFailure&) {
        return false;
    }
    return true;
}

bool CKrvDialog::OnInitDialog()
{
    UpdateData(false);
    return true;
}

void CKrvDialog::DoDataExchange(CDataExchange*) {}

void CKrvDialog::OnOK()
{
    if (!UpdateData(true))
        return;
    EndDialog(kIdOk);
}

void CKrvDialog::OnCancel()
{
    EndDialog(kIdCancel);
}

QWidget* CKrvDialog::Control(int controlId) const
{
    // The search goes through nested children too, so a number used both in the dialog and in a
    // page inside it would be ambiguous.
    return findChild<QWidget*>(QString::number(controlId));
}

void CKrvDialog::BindWidget(int controlId, QWidget* widget)
{
    widget->setObjectName(QString::number(controlId));
    widget->installEventFilter(this);
    if (auto* button = dynamic_cast<QAbstractButton*>(widget)) {
        if (auto* push = dynamic_cast<QPushButton*>(button)) {
            // Return never presses a button here: it moves to the next control.
            push->setAutoDefault(false);
            push->setDefault(false);
        }
        // OK and Cancel go to the virtual methods, so a handler registered with OnClicked for
        // these two numbers does not run on a click.
        QObject::connect(button, &QAbstractButton::clicked, this, [this, controlId] {
            if (controlId == kIdOk)
                OnOK();
            else if (controlId == kIdCancel)
                OnCancel();
            else
                NotifyClicked(controlId);
        });
    }
}

void CKrvDialog::OnSetFocus(int controlId, std::function<void()> handler)
{
    m_setFocus[controlId] = std::move(handler);
}

void CKrvDialog::OnKillFocus(int controlId, std::function<void()> handler)
{
    m_killFocus[controlId] = std::move(handler);
}

void CKrvDialog::OnClicked(int controlId, std::function<void()> handler)
{
    m_clicked[controlId] = std::move(handler);
}

namespace {
void Run(const std::map<int, std::function<void()>>& handlers, int controlId)
{
    auto it = handlers.find(controlId);
    if (it != handlers.end() && it->second)
        it->second();
}
}  // namespace

void CKrvDialog::NotifySetFocus(int controlId)
{
    Run(m_setFocus, controlId);
}
void CKrvDialog::NotifyKillFocus(int controlId)
{
    Run(m_killFocus, controlId);
}
void CKrvDialog::NotifyClicked(int controlId)
{
    Run(m_clicked, controlId);
}

int CKrvDialog::FocusControlId() const
{
    // The focus may sit on an inner part of a control, such as the line edit of a combo box, so
    // the parents are searched for the first numeric name.
    for (QWidget* w = QApplication::focusWidget(); w != nullptr; w = w->parentWidget()) {
        if (w == this)
            break;
        bool ok = false;
        const int id = w->objectName().toInt(&ok);
        if (ok && isAncestorOf(w))
            return id;
    }
    return -1;
}

void CKrvDialog::NextDialogControl()
{
    focusNextChild();
}

void CKrvDialog::AsChild()
{
    setWindowFlags(Qt::Widget);
}

void CKrvDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for example on restoring a minimised
    // window, and must not overwrite what the user has entered. The flag is set first, so it
    // already reads true inside OnInitDialog.
    if (!m_bInitialised && !event->spontaneous()) {
        m_bInitialised = true;
        OnInitDialog();
    }
}

void CKrvDialog::keyPressEvent(QKeyEvent* event)
{
    // Taken before QDialog sees the key, since it would look for a default button to press.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        NextDialogControl();
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Escape && !isWindow()) {
        event->ignore();  // a page leaves Escape to its dialog
        return;
    }
    QDialog::keyPressEvent(event);
}

bool CKrvDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
        bool ok = false;
        const int id = watched->objectName().toInt(&ok);
        if (ok) {
            if (event->type() == QEvent::FocusIn)
                NotifySetFocus(id);
            else
                NotifyKillFocus(id);
        }
    }
    return QDialog::eventFilter(watched, event);
}

// QDialog calls this for Escape and for closing the window. OnCancel ends through done(), which
// does not come back here.
void CKrvDialog::reject()
{
    OnCancel();
}

void CKrvDialog::accept()
{
    OnOK();
}

}  // namespace krv::ui
