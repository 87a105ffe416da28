#pragma once
// CToolDataPage: the page of one tool type inside the tool-data dialog. It
// edits private copies of the dialog's tool record and stock, checks each
// field when it loses the focus, mirrors the record's flags in check boxes,
// opens the holder, pre-drilling, coolant and tap sub-dialogs, and shows a
// 2-D drawing of the tool (spindle, holder, the type's side contour) in
// picture control 1232. What differs between the types comes from the page
// table (ToolPageLayout.h).

#include <QImage>

#include <string>

#include "foundation/DxfDaten.h"
#include "machine/ToolData.h"
#include "machine/ToolStock.h"
#include "ui/KrvDialog.h"
#include "ui/ToolPageLayout.h"

class CToolDataDlg;
class CGLViewTool3D;

class CToolDataPage : public krv::ui::CKrvDialog {
public:
    // Control numbers of the page.
    static constexpr int kIdPlace = 1865;
    static constexpr int kIdTypeName = 1035;
    static constexpr int kIdDrawing = 1235;
    static constexpr int kIdPreDrillKind = 1198;
    static constexpr int kIdDescription = 1956;
    static constexpr int kIdArticle = 2299;
    static constexpr int kIdPicture = 1232;
    static constexpr int kIdSketch = 1251;
    static constexpr int kIdRecordFlag = 1955;
    static constexpr int kIdPlaceFlag2 = 1958;
    static constexpr int kIdShowCollision = 1139;
    static constexpr int kIdPlaceFlag4 = 2645;
    static constexpr int kIdHolder = 1270;
    static constexpr int kIdPreDrill = 1272;
    static constexpr int kIdCoolant = 1288;
    static constexpr int kIdDrillParams = 1699;
    static constexpr int kPictureWidth = 260;
    static constexpr int kPictureHeight = 390;
    static constexpr int kSketchWidth = 160;  // room for the type sketch (control 1251)
    static constexpr int kSketchHeight = 120;
    // Host texts.
    static constexpr unsigned kTextDrawingUnreadable = 33115;
    static constexpr unsigned kTextPreDrillKinds[3] = {35298, 35299, 35300};

    CToolDataPage(const krv::ui::ToolPageLayout& layout, CToolDataDlg* dialog);
    ~CToolDataPage() override;

    const krv::ui::ToolPageLayout& Layout() const { return m_Layout; }
    CToolDataDlg* Dialog() const { return m_pDialog; }

    bool OnInitDialog() override;
    void DoDataExchange(krv::ui::CDataExchange* dx) override;
    // The page's initialisation each time it is shown.
    void OnShowPage();

    // UpdateData(true) for OK: the field that fails takes the focus without
    // the field it leaves being checked a second time.
    bool ValidateAll();
    void CopyFromDialog();
    void UpdateToolPicture();
    bool LoadSpindleDrawing();
    bool LoadToolDrawing();
    bool UpdateCollisionFromDrawing();
    CDxfBlockElement* GetToolBlock();
    void AddToolLine(CDxfBlockElement& block, double x1, double y1, double x2, double y2, int colour);
    void AddToolRect(CDxfBlockElement& block, double x1, double y1, double x2, double y2, int colour);
    void FinishToolBlock(CDxfBlockElement& block);
    void AddPlaceFlagCross();
    void FillDrawingList();
    void FillPreDrillKinds();
    void ShowDimension(int controlId);
    void RenderPicture();
    // Builds the 2-D drawing; false when it cannot (no spindle drawing).
    virtual bool BuildToolDrawing();

    // Handlers (public so the dialog's tests can drive them as the controls do).
    void OnFieldCheck(int controlId);
    void OnCheckBox(int controlId);
    void OnDrawingChanged();
    void OnPreDrillKindChanged();
    void OnHolder();
    void OnPreDrill();
    void OnCoolant();
    void OnDrillParams();

    // The picture last rendered into control 1232 (null image before).
    const QImage& Picture() const { return m_Picture; }

    // The 3-D preview takes the picture's place when the machine data ask
    // for it. Answers whether a preview was created.
    bool Create3dPreview();
    bool HasPreview() const { return m_bPreview; }
    CGLViewTool3D* GetPreview() const { return m_pPreview; }

    CToolData m_ToolData;
    std::string m_strPlace;
    std::string m_strTypeName;
    double m_dDiameter1 = 0.0;
    double m_dDiameter2 = 0.0;
    double m_dDiameter3 = 0.0;
    int m_bRecordFlag = 0;
    int m_bPlaceFlag2 = 0;
    int m_bShowCollision = 0;
    int m_bPlaceFlag4 = 0;
    std::string m_strThread;
    std::string m_strMaterial;
    CDxfDaten m_DxfDaten;
    CToolStock m_ToolStock;
    bool m_bReadOnly = false;

private:
    void BuildLayout();
    void ApplyReadOnly();
    void ShowTypeSketch();  // the type's host bitmap in control 1251, when it has one
    void SetModified();
    double* DiameterMember(int index);
    double* FieldValue(const krv::ui::ToolPageField& field);
    void ExchangeField(krv::ui::CDataExchange* dx, const krv::ui::ToolPageField& field);
    void ExchangeCheckBoxes(krv::ui::CDataExchange* dx);
    double LimitOf(const krv::ui::ToolPageField& field) const;
    const krv::ui::ToolPageField* FindField(int controlId) const;
    void AfterFieldCheck(int controlId);
    void ReadCollisionLayers(bool setDisplay);

    const krv::ui::ToolPageLayout& m_Layout;
    CToolDataDlg* m_pDialog;
    QImage m_Picture;
    bool m_bPreview = false;
    CGLViewTool3D* m_pPreview = nullptr;  // child window of the page
    bool m_bInFieldCheck = false;
    int m_nPreDrillKind = -1;
};
