/*
 * Edits the coolant settings of a tool record on a working copy. The constructors load the members
 * from the record, DoDataExchange moves them to and from the controls, and OnOK writes them back.
 * The tool pointer must not be null and must stay valid until the dialog closes.
 */
#include "ui/ToolCoolantDlg.h"

#include <QCheckBox>
#include <QGridLayout>

#include "ui/DataExchange.h"
#include "ui/DialogLayout.h"
#include "ui/ToolFields.h"
#include "ui/UiMessages.h"

using namespace krv::ui;

CToolCoolantDlg::CToolCoolantDlg(CToolData* tool, QWidget* parent) : CToolCoolantDlg(kTemplateId, tool, parent, false)
{}

CToolCoolantDlg::CToolCoolantDlg(int templateId, CToolData* tool, QWidget* parent, bool twoSwitches)
    : CKrvDialog(templateId, parent), m_pTool(tool)
{
    m_nCoolantValue = tool::CoolantValue(*tool);
    m_bCoolant1 = tool::CoolantSwitch1(*tool);
    setWindowTitle(QStringLiteral("Coolant"));
    auto* grid = new QGridLayout(this);
    AddEditRow(this, grid, 0, 0, kIdValue, "Coolant value (0..150)");
    grid->addWidget(Bind(kIdSwitch1, new QCheckBox(QStringLiteral("Spray cooling 1"), this)), 1, 0, 1, 2);
    if (twoSwitches)
        grid->addWidget(Bind(CToolTwoCoolantDlg::kIdSwitch2, new QCheckBox(QStringLiteral("Spray cooling 2"), this)), 2,
                        0, 1, 2);
    grid->addWidget(AddButton(this, kIdOk, "OK"), 3, 0);
    grid->addWidget(AddButton(this, kIdCancel, "Cancel"), 3, 1);
}

void CToolCoolantDlg::DoDataExchange(CDataExchange* dx)
{
    DDX_Text(dx, kIdValue, m_nCoolantValue);
    // Has to follow the DDX_Text of the same field, because it checks the member which that call
    // has just filled.
    DDV_MinMaxInt(dx, m_nCoolantValue, 0, 150);
    DDX_Check(dx, kIdSwitch1, m_bCoolant1);
}

void CToolCoolantDlg::OnOK()
{
    // On rejected input the dialog stays open and the record is untouched.
    if (!UpdateData(true))
        return;
    tool::CoolantValue(*m_pTool) = m_nCoolantValue;
    tool::CoolantSwitch1(*m_pTool) = m_bCoolant1;
    EndDialog(kIdOk);
}

CToolTwoCoolantDlg::CToolTwoCoolantDlg(CToolData* tool, QWidget* parent)
    : CToolCoolantDlg(kTemplateId, tool, parent, true)
{
    m_bCoolant2 = tool::CoolantSwitch2(*tool);
}

void CToolTwoCoolantDlg::DoDataExchange(CDataExchange* dx)
{
    CToolCoolantDlg::DoDataExchange(dx);
    DDX_Check(dx, kIdSwitch2, m_bCoolant2);
}

// Repeats the base's writes instead of calling its OnOK, which would end the dialog before the
// second switch is stored. A new common field has to be added in both.
void CToolTwoCoolantDlg::OnOK()
{
    if (!UpdateData(true))
        return;
    tool::CoolantValue(*m_pTool) = m_nCoolantValue;
    tool::CoolantSwitch1(*m_pTool) = m_bCoolant1;
    tool::CoolantSwitch2(*m_pTool) = m_bCoolant2;
    EndDialog(kIdOk);
}
