/*
 * Shows or edits the height and width of the two collision zones of a tool holder. The constructor
 * ties each edit field's loss of focus to OnFieldChanged and its gain of focus to OnZoneFocus,
 * which tells the tool page which dimension is being worked on. DoDataExchange moves the values
 * between members and controls, and m_bModified, set by OnFieldChanged, steers the questions OnOK
 * and OnCancel ask. m_bReadOnly has to be set before the dialog opens, because OnInitDialog
 * applies it to the controls.
 */
#include "ui/ToolHolderDlg.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <cmath>

#include "ui/DataExchange.h"
#include "ui/DialogLayout.h"
#include "ui/NumericExchange.h"
#include "ui/ToolDataPage.h"
#include "ui/UiMessages.h"

using namespace krv::ui;

CToolHolderDlg::CToolHolderDlg(QWidget* parent) : CKrvDialog(kTemplateId, parent)
{
    // Null when the parent is not a tool page; the uses of m_pPage test for that.
    m_pPage = dynamic_cast<CToolDataPage*>(parent);
    setWindowTitle(QStringLiteral("Tool holder"));
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Drawing"), this), 0, 0);
    grid->addWidget(Bind(kIdDrawing, new QLabel(this)), 0, 1, 1, 3);
    // The holder's two collision zones: the boxes the collision check keeps
    // clear of the part, zone 1 next to the tool, zone 2 above it.
    auto* zone1 = new QLabel(QStringLiteral("Zone 1 (at the tool)"), this);
    auto* zone2 = new QLabel(QStringLiteral("Zone 2 (above zone 1)"), this);
    const QString tip = QStringLiteral("A collision zone of the holder: a box the collision check keeps clear of the "
                                       "part and the clamps");
    zone1->setToolTip(tip);
    zone2->setToolTip(tip);
    grid->addWidget(zone1, 1, 1);
    grid->addWidget(zone2, 1, 3);
    AddEditRow(this, grid, 2, 0, kIdHeight1, "Height (mm)");
    AddEditRow(this, grid, 3, 0, kIdWidth1, "Width (mm)");
    AddEditRow(this, grid, 2, 2, kIdHeight2, "Height (mm)");
    AddEditRow(this, grid, 3, 2, kIdWidth2, "Width (mm)");
    auto* note = new QLabel(QStringLiteral("Zone 2 with a height needs a width; 0 leaves it out."), this);
    note->setWordWrap(true);
    grid->addWidget(note, 4, 0, 1, 4);
    grid->addWidget(AddButton(this, kIdOk, "OK"), 5, 2);
    grid->addWidget(AddButton(this, kIdCancel, "Cancel"), 5, 3);

    OnKillFocus(kIdHeight1, [this] { OnFieldChanged(m_dHeight1); });
    OnKillFocus(kIdWidth1, [this] { OnFieldChanged(m_dWidth1); });
    OnKillFocus(kIdHeight2, [this] { OnFieldChanged(m_dHeight2); });
    OnKillFocus(kIdWidth2, [this] { OnFieldChanged(m_dWidth2); });
    for (int id : {kIdHeight1, kIdWidth1, kIdHeight2, kIdWidth2})
        OnSetFocus(id, [this] { OnZoneFocus(); });
}

bool CToolHolderDlg::OnInitDialog()
{
    CKrvDialog::OnInitDialog();
    // With OK disabled, a read-only dialog is left through Cancel; its fields still take the focus
    // and so still report their dimension.
    if (m_bReadOnly) {
        for (int id : {kIdHeight1, kIdWidth1, kIdHeight2, kIdWidth2})
            ControlAs<QLineEdit>(id)->setReadOnly(true);
        Control(kIdOk)->setEnabled(false);
    }
    return true;
}

void CToolHolderDlg::DoDataExchange(CDataExchange* dx)
{
    DDX_Text(dx, kIdDrawing, m_strDrawing);
    DDX_Double2(dx, kIdHeight1, m_dHeight1);
    DDX_Double2(dx, kIdWidth1, m_dWidth1);
    DDX_Double2(dx, kIdHeight2, m_dHeight2);
    DDX_Double2(dx, kIdWidth2, m_dWidth2);
    // All values are read before the first check, so the two heights are compared as newly typed.
    // Height 2 may not exceed height 1: 50 and 20 pass, 15 and 20 fail at height 1.
    if (m_bReadOnly || !dx->m_bSaveAndValidate)
        return;
    dx->PrepareEditCtrl(kIdHeight1);
    DDV_MinMaxDouble(dx, m_dHeight1, m_dHeight2, m_dMaxHeight);
    dx->PrepareEditCtrl(kIdWidth1);
    DDV_MinMaxDouble(dx, m_dWidth1, 0.0, m_dMaxWidth);
    dx->PrepareEditCtrl(kIdHeight2);
    DDV_MinMaxDouble(dx, m_dHeight2, 0.0, m_dHeight1);
    dx->PrepareEditCtrl(kIdWidth2);
    DDV_MinMaxDouble(dx, m_dWidth2, 0.0, m_dMaxWidth);
}

void CToolHolderDlg::OnFieldChanged(double& member)
{
    // m_bExchanging stops a second exchange when a rejected field pulls the focus back and its
    // neighbour loses it.
    if (!isVisible() || m_bReadOnly || m_bExchanging)
        return;
    const double before = member;
    m_bExchanging = true;
    UpdateData(true);
    m_bExchanging = false;
    // Differences up to 0.001 count as unchanged, so rounding in the text does not mark an edit.
    if (std::fabs(member - before) > 0.001)
        m_bModified = 1;
}

void CToolHolderDlg::OnZoneFocus()
{
    if (m_pPage != nullptr)
        m_pPage->ShowDimension(FocusControlId());
}

void CToolHolderDlg::OnOK()
{
    if (m_pPage != nullptr)
        m_pPage->ShowDimension(-1);
    m_bExchanging = true;
    const bool ok = UpdateData(true);
    m_bExchanging = false;
    if (!ok)
        return;
    // Zone 2 values that were already inconsistent on opening do not block OK unless something was
    // edited.
    if (m_bModified && m_dHeight2 > 0.0 && m_dWidth2 == 0.0) {
        ShowHostMessage(kTextZone2NoWidth, kMbOk);
        Control(kIdWidth2)->setFocus();
        return;
    }
    EndDialog(kIdOk);
}

void CToolHolderDlg::OnCancel()
{
    if (m_pPage != nullptr)
        m_pPage->ShowDimension(-1);
    // Answering No keeps the dialog open with the edits in place.
    if (m_bModified && ShowHostMessage(kTextDiscardChanges, kMbYesNo | kMbIconQuestion) == kIdNo)
        return;
    EndDialog(kIdCancel);
}
