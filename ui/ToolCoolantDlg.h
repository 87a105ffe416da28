#pragma once
// The coolant settings of a tool record: CToolCoolantDlg with one coolant
// switch, CToolTwoCoolantDlg (this machine, two spray-cooling devices) with
// two. Both write into the record only on OK.

#include "ui/KrvDialog.h"

class CToolData;

class CToolCoolantDlg : public krv::ui::CKrvDialog {
public:
    static constexpr int kTemplateId = 217;
    static constexpr int kIdValue = 1293;
    static constexpr int kIdSwitch1 = 1353;

    CToolCoolantDlg(CToolData* tool, QWidget* parent = nullptr);

    void DoDataExchange(krv::ui::CDataExchange* dx) override;
    void OnOK() override;

    int m_nCoolantValue = 0;
    int m_bCoolant1 = 0;
    CToolData* m_pTool;

protected:
    CToolCoolantDlg(int templateId, CToolData* tool, QWidget* parent, bool twoSwitches);
};

class CToolTwoCoolantDlg : public CToolCoolantDlg {
public:
    static constexpr int kTemplateId = 218;
    static constexpr int kIdSwitch2 = 1290;

    CToolTwoCoolantDlg(CToolData* tool, QWidget* parent = nullptr);

    void DoDataExchange(krv::ui::CDataExchange* dx) override;
    void OnOK() override;

    int m_bCoolant2 = 0;
};
