#pragma once
// CToolHolderDlg: the two collision zones of a tool (the holder), each by
// height and width. With a tool drawing the zones come from the drawing and
// the dialog only shows them.

#include <string>

#include "ui/KrvDialog.h"

class CToolDataPage;

class CToolHolderDlg : public krv::ui::CKrvDialog {
public:
    static constexpr int kTemplateId = 259;
    static constexpr int kIdDrawing = 1235;
    static constexpr int kIdHeight1 = 2284;
    static constexpr int kIdWidth1 = 2273;
    static constexpr int kIdHeight2 = 1866;
    static constexpr int kIdWidth2 = 1868;
    // Zone 2 has a height but no width.
    static constexpr unsigned kTextZone2NoWidth = 33868;
    static constexpr unsigned kTextDiscardChanges = 32931;

    // The parent is the tool page when it is one.
    explicit CToolHolderDlg(QWidget* parent = nullptr);

    bool OnInitDialog() override;
    void DoDataExchange(krv::ui::CDataExchange* dx) override;
    void OnOK() override;
    void OnCancel() override;

    std::string m_strDrawing;
    double m_dHeight1 = 0.0;
    double m_dWidth1 = 0.0;
    double m_dHeight2 = 0.0;
    double m_dWidth2 = 0.0;
    int m_bModified = 0;
    CToolDataPage* m_pPage = nullptr;
    bool m_bReadOnly = false;
    double m_dMaxHeight = 9999.9;
    double m_dMaxWidth = 0.0;

private:
    void OnFieldChanged(double& member);
    void OnZoneFocus();
    bool m_bExchanging = false;  // a failing field takes the focus: its neighbour's check waits
};
