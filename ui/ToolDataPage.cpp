/*
 * Runs the page for one tool: builds its controls from a layout table, moves values between them
 * and a copy of the tool record, and draws the tool. OnShowPage has to run before the page is of
 * use, as it fetches record, stock and read-only state from the dialog. From then on a left field
 * goes through OnFieldCheck, which exchanges the whole page, tells the dialog of a real change and
 * redraws. The 2-D picture is put together in m_DxfDaten from the spindle drawing, the tool's own
 * or a generated drawing, and the lines of the layout's draw function; a 3-D preview, where there
 * is one, replaces that path. Loading a drawing can write sizes back into the record, so drawing
 * is not free of side effects.
 */
#include "ui/ToolDataPage.h"

#include "ui/GLViewTool3D.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>
#include <filesystem>

#include "foundation/DxfDarstellung.h"
#include "foundation/DxfWerkzeug.h"
#include "foundation/DxfZeichnen.h"
#include "foundation/Helpers.h"
#include "platform/DeviceContext.h"
#include "platform/Files.h"
#include "ui/DataExchange.h"
#include "ui/DialogLayout.h"
#include "ui/NumericExchange.h"
#include "ui/PreDrillDlg.h"
#include "ui/ToolDataDlg.h"
#include "ui/ToolDialogServices.h"
#include "ui/ToolFields.h"
#include "ui/ToolHolderDlg.h"
#include "ui/UiMessages.h"
#include "ui/WzBohrparameterDialog.h"

using namespace krv::ui;

namespace {

// A field's caption with its unit: lengths and diameters in mm, feeds in
// m/min, speeds in revolutions per minute, angles in degrees; text fields
// have none.
std::string FieldCaption(const ToolPageField& f)
{
    const std::string label = f.label;
    // Diameter fields show twice a radius and have no member of their own.
    if (f.text != nullptr || (f.member == nullptr && f.diameter == 0))
        return label;
    // rfind with position 0 can match only at the start, so these are prefix tests: "Speed"
    // becomes "Speed (1/min)", and a label with none of the three prefixes gets mm. Renaming a
    // label in the layout table can therefore change its unit.
    const char* unit = label.rfind("Feed", 0) == 0    ? "m/min"
                       : label.rfind("Speed", 0) == 0 ? "1/min"
                       : label.rfind("Angle", 0) == 0 ? "\u00b0"
                                                      : "mm";
    return label + " (" + unit + ")";
}

// Numbers that differ by no more than this count as equal: 12.0 retyped as 12.0005 neither marks
// the dialog as changed nor redraws the tool.
constexpr double kTolerance = 0.001;
// One name serves the tool's block, the layer it is shown on and the insert that joins the two;
// GetToolBlock finds the block again by it.
constexpr const char* kToolLayer = "WERKZEUG";

// A new check box needs a case here for its caption, one in ExchangeCheckBoxes and a branch in
// OnCheckBox, which takes an id it does not test for as kIdPlaceFlag4.
const char* CheckBoxText(int id)
{
    switch (id) {
    case CToolDataPage::kIdRecordFlag: return "Main fix position";
    case CToolDataPage::kIdPlaceFlag2: return "Place locked";
    case CToolDataPage::kIdShowCollision: return "Show collision zones";
    // Tool searches pass over a tool whose place carries this flag unless a
    // machining names the tool by its identifier.
    case CToolDataPage::kIdPlaceFlag4: return "Reserved: only when named";
    default: return "";
    }
}

// This text is also a value: a record has no drawing when its drawing name equals it. The load,
// list and holder code all compare against it, so they have to get it from here.
std::string NoDrawingName()
{
    return HostText(tool::kTextNoDrawing);
}

}  // namespace

// Builds the controls only. The page has no parent yet, CreateToolPage puts it into the dialog's
// frame, and the record is filled later by OnShowPage.
CToolDataPage::CToolDataPage(const ToolPageLayout& layout, CToolDataDlg* dialog)
    : CKrvDialog(layout.templateId, nullptr), m_Layout(layout), m_pDialog(dialog)
{
    BuildLayout();
}

CToolDataPage::~CToolDataPage() = default;

void CToolDataPage::BuildLayout()
{
    auto* outer = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    outer->addLayout(left, 1);

    auto* head = new QGridLayout;
    head->addWidget(new QLabel(QStringLiteral("Place"), this), 0, 0);
    head->addWidget(Bind(kIdPlace, new QLabel(this)), 0, 1);
    head->addWidget(new QLabel(QStringLiteral("Type"), this), 1, 0);
    head->addWidget(Bind(kIdTypeName, new QLabel(this)), 1, 1);
    head->addWidget(new QLabel(QStringLiteral("Drawing"), this), 2, 0);
    auto* drawing = Bind(kIdDrawing, new QComboBox(this));
    head->addWidget(drawing, 2, 1);
    AddEditRow(this, head, 3, 0, kIdDescription, "Description");
    left->addLayout(head);

    auto* fields = new QGridLayout;
    int row = 0;
    for (const ToolPageField& f : m_Layout.fields) {
        // This entry is a marker without a control: it fixes when DoDataExchange handles the check
        // boxes. Skipping it before the count goes up keeps it from leaving a hole in the grid.
        if (f.id == kCheckBoxesHere)
            continue;
        // row counts fields, not grid rows: two fields share a grid row, each with a caption
        // column and a control column. The fourth field has row 3 and lands in grid row 1 at
        // column 2.
        const int col = (row % 2) * 2;
        // Thread and material are labels, not edits: their texts change through the drilling
        // parameters dialog, so they get no focus or field check further down either.
        if (f.id == kIdThreadText || f.id == kIdMaterialText) {
            fields->addWidget(new QLabel(QString::fromUtf8(f.label), this), row / 2, col);
            fields->addWidget(Bind(f.id, new QLabel(this)), row / 2, col + 1);
        } else {
            AddEditRow(this, fields, row / 2, col, f.id, FieldCaption(f).c_str());
        }
        ++row;
    }
    left->addLayout(fields);

    auto* checks = new QGridLayout;
    int c = 0;
    for (int id : m_Layout.checkBoxes) {
        auto* box = new QCheckBox(QString::fromUtf8(CheckBoxText(id)), this);
        if (id == kIdPlaceFlag4)
            box->setToolTip(QStringLiteral("Tool searches pass over this tool unless a machining names it"));
        checks->addWidget(Bind(id, box), c / 2, c % 2);
        ++c;
    }
    left->addLayout(checks);
    if (m_Layout.preDrill) {
        auto* kind = new QHBoxLayout;
        kind->addWidget(new QLabel(QStringLiteral("Pre-drilling"), this));
        kind->addWidget(Bind(kIdPreDrillKind, new QComboBox(this)), 1);
        left->addLayout(kind);
    }
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(AddButton(this, kIdHolder, "Holder..."));
    if (m_Layout.preDrill)
        buttons->addWidget(AddButton(this, kIdPreDrill, "Pre-drilling..."));
    if (m_Layout.coolant)
        buttons->addWidget(AddButton(this, kIdCoolant, "Coolant..."));
    if (m_Layout.drillParams)
        buttons->addWidget(AddButton(this, kIdDrillParams, "Drilling parameters..."));
    buttons->addStretch();
    left->addLayout(buttons);
    // The type sketch, below the buttons and clear of the tool picture.
    auto* sketch = Bind(kIdSketch, new QLabel(this));
    sketch->setFixedSize(kSketchWidth, kSketchHeight);
    sketch->setAlignment(Qt::AlignCenter);
    left->addWidget(sketch, 0, Qt::AlignLeft);
    left->addStretch();

    auto* right = new QVBoxLayout;
    auto* picture = Bind(kIdPicture, new QLabel(this));
    picture->setFixedSize(kPictureWidth, kPictureHeight);
    picture->setFrameShape(QFrame::Box);
    right->addWidget(picture);
    right->addStretch();
    outer->addLayout(right);

    // Notifications.
    auto watchFocus = [this](int id) { OnSetFocus(id, [this] { ShowDimension(FocusControlId()); }); };
    watchFocus(kIdDrawing);
    watchFocus(kIdDescription);
    OnKillFocus(kIdDescription, [this] { OnFieldCheck(kIdDescription); });
    for (const ToolPageField& f : m_Layout.fields) {
        if (f.id == kCheckBoxesHere || f.id == kIdThreadText || f.id == kIdMaterialText)
            continue;
        watchFocus(f.id);
        // A field without this check is still read and range-checked by each exchange of the whole
        // page, at the latest by ValidateAll when the user presses OK.
        if (m_Layout.checkAllFields || f.id == 1032 || f.id == 1064)
            OnKillFocus(f.id, [this, id = f.id] { OnFieldCheck(id); });
    }
    for (int id : m_Layout.checkBoxes)
        OnClicked(id, [this, id] { OnCheckBox(id); });
    OnClicked(kIdHolder, [this] { OnHolder(); });
    OnClicked(kIdPreDrill, [this] { OnPreDrill(); });
    OnClicked(kIdCoolant, [this] { OnCoolant(); });
    OnClicked(kIdDrillParams, [this] { OnDrillParams(); });
    // activated comes from a choice of the user, not from setCurrentIndex. FillDrawingList can
    // thus select an entry while a picture is being built without starting another picture through
    // OnDrawingChanged.
    QObject::connect(drawing, qOverload<int>(&QComboBox::activated), this, [this] { OnDrawingChanged(); });
    if (auto* kind = ControlAs<QComboBox>(kIdPreDrillKind)) {
        watchFocus(kIdPreDrillKind);
        QObject::connect(kind, qOverload<int>(&QComboBox::activated), this, [this] { OnPreDrillKindChanged(); });
    }
}

bool CToolDataPage::OnInitDialog()
{
    // The data come with OnShowPage; here only the preview is made when the
    // machine asks for it.
    if (Control(kIdPicture) != nullptr && GetToolDialogServices().Detailed3dToolView())
        Create3dPreview();
    return true;
}

bool CToolDataPage::Create3dPreview()
{
    QWidget* picture = Control(kIdPicture);
    // A second call makes no second view and reports true; without a picture control and without a
    // view the answer is false.
    if (picture == nullptr || m_pPreview != nullptr)
        return m_pPreview != nullptr;
    // Without OpenGL in this session the page keeps its 2-D picture.
    if (!COpenGL::IsOpenGlAvailable())
        return false;
    // The preview takes the picture control's place in the page.
    auto* view = new CGLViewTool3D(this);
    view->setObjectName(QString::number(CGLViewTool3D::kChildId));
    view->setMinimumSize(picture->minimumSize().expandedTo(QSize(kPictureWidth, kPictureHeight)));
    // replaceWidget hands back the layout item of the old widget, which the caller has to delete.
    // The picture label itself stays a child of the page, so it must be hidden below or it would
    // remain on show outside the layout.
    if (layout() != nullptr)
        delete layout()->replaceWidget(picture, view);
    picture->hide();
    picture->setEnabled(false);
    view->show();
    view->OnInitialUpdate();
    view->SetTool(m_ToolData);
    m_pPreview = view;
    // From here on UpdateToolPicture feeds the view and no longer builds the 2-D drawing.
    m_bPreview = true;
    return true;
}

bool CToolDataPage::ValidateAll()
{
    // The exchange may make a field lose the focus, and its handler would then start a second
    // exchange inside this one; the flag makes OnFieldCheck return at once. The former value is
    // put back instead of false, so a call made during a field check does not lift that check's
    // own guard.
    const bool inCheck = m_bInFieldCheck;
    m_bInFieldCheck = true;
    const bool ok = UpdateData(true);
    m_bInFieldCheck = inCheck;
    return ok;
}

void CToolDataPage::CopyFromDialog()
{
    m_ToolStock = m_pDialog->m_ToolStock;
    m_ToolData = m_pDialog->m_ToolData;
    m_bReadOnly = m_pDialog->m_bReadOnly != 0;
}

void CToolDataPage::SetModified()
{
    // The dialog notes the count right after OnShowPage. If the drawing corrects two sizes while
    // the page is shown, both counts are 2 and Cancel asks nothing; one edit by the user makes it
    // 3 against 2, and Cancel asks.
    m_pDialog->m_bModified = true;
    ++m_pDialog->m_nChanges;
}

void CToolDataPage::OnShowPage()
{
    // Has to come first: what follows reads the page's copies, not the dialog's data.
    CopyFromDialog();
    m_strPlace = m_ToolData.m_ToolPlace.GetPlaceText();
    m_strTypeName = m_ToolData.GetTypName();
    m_bPlaceFlag2 = tool::PlaceFlag2(m_ToolData) ? 1 : 0;
    // The record keeps radii and the page shows diameters, so 6.25 in the record is 12.5 in the
    // field. ExchangeField halves the value on the way back.
    m_dDiameter1 = 2.0 * tool::R1(m_ToolData);
    if (!m_Layout.mandrel) {
        m_bRecordFlag = tool::RecordFlag(m_ToolData) ? 1 : 0;
        m_bPlaceFlag4 = tool::PlaceFlag4(m_ToolData) ? 1 : 0;
        m_dDiameter2 = 2.0 * tool::R2(m_ToolData);
        m_dDiameter3 = 2.0 * tool::R3(m_ToolData);
    }
    if (m_Layout.drillParams) {
        m_strThread = m_ToolData.GetThreadSizeText();
        m_strMaterial = m_ToolData.GetMaterialText();
    }
    // The lists have to hold their entries before UpdateData(false), which selects the record's
    // drawing and pre-drilling kind in them.
    FillDrawingList();
    if (m_Layout.preDrill)
        FillPreDrillKinds();
    UpdateData(false);
    ApplyReadOnly();
    // Comes after the controls are filled: the picture may take other collision sizes or drop an
    // unreadable drawing, and the 2-D path then refills the controls itself.
    UpdateToolPicture();
    ShowTypeSketch();
}

void CToolDataPage::ShowTypeSketch()
{
    auto* label = qobject_cast<QLabel*>(Control(kIdSketch));
    if (label == nullptr || m_Layout.sketch == 0)
        return;
    const QImage image = krv::ui::HostBitmap(static_cast<unsigned>(m_Layout.sketch));
    if (image.isNull()) {
        label->clear();
        return;
    }
    // A sketch is only ever shrunk: one that fits the label keeps its pixels, a larger one is
    // scaled with its proportions kept, so one twice as wide as the label is halved in both
    // directions.
    label->setPixmap(QPixmap::fromImage(
        image.width() > kSketchWidth || image.height() > kSketchHeight
            ? image.scaled(kSketchWidth, kSketchHeight, Qt::KeepAspectRatio, Qt::SmoothTransformation)
            : image));
}

void CToolDataPage::ApplyReadOnly()
{
    // Controls are locked here and nowhere unlocked again. That suffices because the dialog makes
    // a new page each time it shows a tool instead of reusing the old one.
    if (m_bReadOnly) {
        for (QLineEdit* edit : findChildren<QLineEdit*>())
            edit->setReadOnly(true);
        for (QComboBox* combo : findChildren<QComboBox*>())
            combo->setEnabled(false);
        for (QCheckBox* box : findChildren<QCheckBox*>())
            box->setEnabled(false);
        if (QWidget* params = Control(kIdDrillParams))
            params->setEnabled(false);
    }
    // Holds in edit mode as well: a tool that sits in no place has no place flag to set.
    if (m_ToolData.m_ToolPlace.m_nArt == CToolPlace::kArtNoPlace)
        if (QWidget* box = Control(kIdPlaceFlag2))
            box->setEnabled(false);
}

double* CToolDataPage::DiameterMember(int index)
{
    switch (index) {
    case 1: return &m_dDiameter1;
    case 2: return &m_dDiameter2;
    case 3: return &m_dDiameter3;
    default: return nullptr;
    }
}

double* CToolDataPage::FieldValue(const ToolPageField& field)
{
    // A diameter's pointer leads to a member of the page, other pointers lead into m_ToolData.
    // Restoring the record therefore does not restore a diameter, which OnFieldCheck has to do by
    // itself.
    if (field.diameter != 0)
        return DiameterMember(field.diameter);
    return field.member ? &field.member(m_ToolData) : nullptr;
}

double CToolDataPage::LimitOf(const ToolPageField& field) const
{
    switch (field.limit) {
    case FieldLimit::MaxLength: return tool::StockMaxLength(m_ToolStock);
    case FieldLimit::MaxDiameter: return tool::StockMaxDiameter(m_ToolStock);
    case FieldLimit::MaxDisc: return tool::StockMaxDiscDiameter(m_ToolStock);
    case FieldLimit::MaxCutting: return tool::StockMaxCuttingLength(m_ToolStock);
    case FieldLimit::MaxSpeed: return tool::StockMaxSpeed(m_ToolStock);
    case FieldLimit::Corner: return tool::StockCornerLimit(m_ToolStock);
    case FieldLimit::SawSpeed: return GetToolDialogServices().SawSpeed();
    case FieldLimit::Fixed: return field.max;
    case FieldLimit::None: break;
    }
    // Not used as a limit: ExchangeField skips the range check for FieldLimit::None.
    return 0.0;
}

void CToolDataPage::ExchangeField(CDataExchange* dx, const ToolPageField& field)
{
    // The marker and the text fields are settled before FieldValue is asked, which knows numbers
    // only. A field with neither a diameter nor a member gives null there and is passed over.
    if (field.id == kCheckBoxesHere) {
        ExchangeCheckBoxes(dx);
        return;
    }
    if (field.id == kIdThreadText) {
        DDX_Text(dx, field.id, m_strThread);
        return;
    }
    if (field.id == kIdMaterialText) {
        DDX_Text(dx, field.id, m_strMaterial);
        return;
    }
    if (field.text != nullptr) {
        DDX_Text(dx, field.id, field.text(m_ToolData));
        return;
    }
    double* value = FieldValue(field);
    if (value == nullptr)
        return;
    switch (field.decimals) {
    case 1: DDX_Double1(dx, field.id, *value); break;
    case 2: DDX_Double2(dx, field.id, *value); break;
    case 3: DDX_Double3(dx, field.id, *value); break;
    default: DDX_Text(dx, field.id, *value); break;
    }
    // The check sees the value as shown, so a diameter is held against a diameter: 20 under a
    // limit of 25 passes and is stored below as a radius of 10. The lower bound is 0 except for
    // Fixed, which brings its own.
    if (field.limit != FieldLimit::None)
        DDV_MinMaxDouble(dx, *value, field.limit == FieldLimit::Fixed ? field.min : 0.0, LimitOf(field));
    // What the page shows is what OK keeps: a diameter writes its radius.
    if (dx->m_bSaveAndValidate && field.diameter == 1)
        tool::R1(m_ToolData) = *value / 2.0;
    else if (dx->m_bSaveAndValidate && field.diameter == 2)
        tool::R2(m_ToolData) = *value / 2.0;
    else if (dx->m_bSaveAndValidate && field.diameter == 3)
        tool::R3(m_ToolData) = *value / 2.0;
}

// Moves the ticks between the boxes and the page's own members only. The flags in the record are
// set by OnCheckBox, after it has compared the old tick with the new one.
void CToolDataPage::ExchangeCheckBoxes(CDataExchange* dx)
{
    for (int id : m_Layout.checkBoxes) {
        switch (id) {
        case kIdRecordFlag: DDX_Check(dx, id, m_bRecordFlag); break;
        case kIdPlaceFlag2: DDX_Check(dx, id, m_bPlaceFlag2); break;
        case kIdShowCollision: DDX_Check(dx, id, m_bShowCollision); break;
        case kIdPlaceFlag4: DDX_Check(dx, id, m_bPlaceFlag4); break;
        default: break;
        }
    }
}

// Serves both directions. When it saves, it writes straight into m_ToolData field by field, so an
// exchange that fails halfway can leave earlier fields changed; OnFieldCheck keeps a copy of the
// record for that case.
void CToolDataPage::DoDataExchange(CDataExchange* dx)
{
    DDX_Text(dx, kIdPlace, m_strPlace);
    DDX_Text(dx, kIdTypeName, m_strTypeName);
    DDX_CBString(dx, kIdDrawing, tool::DrawingName(m_ToolData));
    DDX_Text(dx, kIdDescription, tool::Description(m_ToolData));
    DDV_MaxChars(dx, tool::Description(m_ToolData), 40);
    bool checksDone = false;
    for (const ToolPageField& field : m_Layout.fields) {
        // The boxes are exchanged where the marker stands among the fields, or after the last
        // field when the layout has no marker.
        checksDone = checksDone || field.id == kCheckBoxesHere;
        ExchangeField(dx, field);
    }
    if (!checksDone)
        ExchangeCheckBoxes(dx);
    if (m_Layout.preDrill)
        DDX_CBIndex(dx, kIdPreDrillKind, m_nPreDrillKind);
    // L2 is derived for this type, not entered: L 100, H1 30 and C 20 give 50. It stands after the
    // field loop so that it uses the values just read.
    if (m_Layout.type == CToolData::kSenker)
        tool::L2(m_ToolData) = tool::L(m_ToolData) - tool::H1(m_ToolData) - tool::C(m_ToolData);
}

const ToolPageField* CToolDataPage::FindField(int controlId) const
{
    for (const ToolPageField& f : m_Layout.fields)
        if (f.id == controlId)
            return &f;
    return nullptr;
}

void CToolDataPage::OnFieldCheck(int controlId)
{
    // Stops a check started from within another one or from ValidateAll. A page that is not
    // visible, such as one the dialog has replaced, checks nothing either.
    if (m_bInFieldCheck || !isVisible())
        return;
    m_bInFieldCheck = true;
    const ToolPageField* field = FindField(controlId);
    // The description is in no layout table, so FindField returns null for it and its text is
    // picked here by control id.
    std::string* text = controlId == kIdDescription ? &tool::Description(m_ToolData)
                        : (field && field->text)    ? &field->text(m_ToolData)
                                                    : nullptr;
    if (text != nullptr) {
        const std::string before = *text;
        // The whole record is kept, not just this text, because UpdateData reads all fields of the
        // page and may have stored some before it failed.
        const CToolData recordBefore = m_ToolData;
        if (!UpdateData(true)) {
            m_ToolData = recordBefore;
        } else if (*text != before) {
            SetModified();
            UpdateToolPicture();
        }
        m_bInFieldCheck = false;
        return;
    }
    double* value = field ? FieldValue(*field) : nullptr;
    if (value == nullptr) {
        m_bInFieldCheck = false;
        return;
    }
    const double before = *value;
    const CToolData recordBefore = m_ToolData;
    if (!UpdateData(true)) {
        // The failed exchange leaves the old value in place.
        m_ToolData = recordBefore;
        // A diameter lies outside the record, so the line that restores the record does not reach
        // it; without this the page would hold a diameter that no longer matches the stored
        // radius.
        if (field->diameter != 0)
            *value = before;
        m_bInFieldCheck = false;
        return;
    }
    // Only the field just left is compared. Values derived from it are brought up to date before
    // the picture, which is drawn from the record.
    if (std::fabs(*value - before) > kTolerance) {
        SetModified();
        AfterFieldCheck(controlId);
        UpdateToolPicture();
    }
    m_bInFieldCheck = false;
}

void CToolDataPage::AfterFieldCheck(int controlId)
{
    CToolData& t = m_ToolData;
    if (controlId == 2271 && m_Layout.type == CToolData::kFormfraeserAK) {
        tool::R3(t) = m_dDiameter3 / 2.0;
        const double room = tool::L(t) - tool::C(t) - tool::H1(t);
        // NL is 0 when the two radii agree within the tolerance, otherwise 5 or the room left if
        // that is less: L 80, C 20 and H1 57 leave 3, so NL becomes 3; with H1 40 the room is 20
        // and NL is 5.
        tool::NL(t) = std::fabs(tool::R3(t) - tool::R2(t)) <= kTolerance ? 0.0 : std::min(5.0, room);
    } else if (controlId == 2271 && m_Layout.type == CToolData::kSenker) {
        tool::R3(t) = m_dDiameter3 / 2.0;
    } else if ((controlId == 1032 || controlId == 1049) && m_Layout.type == CToolData::kFormfraeser) {
        tool::L2(t) = tool::L(t) - tool::C(t) - tool::H1(t);
    }
}

void CToolDataPage::OnCheckBox(int controlId)
{
    ShowDimension(-1);
    // This box changes the view and not the tool, so it redraws without marking the dialog as
    // changed.
    if (controlId == kIdShowCollision) {
        UpdateData(true);
        UpdateToolPicture();
        return;
    }
    // The click has altered the control but not yet the member. Reading the member before and
    // after the exchange shows whether the tick really changed; if not, neither the record nor the
    // change count is touched.
    const int before = controlId == kIdRecordFlag   ? m_bRecordFlag
                       : controlId == kIdPlaceFlag2 ? m_bPlaceFlag2
                                                    : m_bPlaceFlag4;
    if (!UpdateData(true))
        return;
    const int after = controlId == kIdRecordFlag   ? m_bRecordFlag
                      : controlId == kIdPlaceFlag2 ? m_bPlaceFlag2
                                                   : m_bPlaceFlag4;
    if (after == before)
        return;
    SetModified();
    if (controlId == kIdRecordFlag) {
        tool::RecordFlag(m_ToolData) = after != 0;
        UpdateToolPicture();
    } else if (controlId == kIdPlaceFlag2) {
        m_ToolData.m_ToolPlace.SetAvailable(after != 0);
        UpdateToolPicture();
    } else {
        tool::PlaceFlag4(m_ToolData) = after != 0;
    }
}

void CToolDataPage::OnDrawingChanged()
{
    // The exchange puts the chosen name into the record, and the picture loads the file the record
    // names, so the order matters.
    UpdateData(true);
    UpdateToolPicture();
}

void CToolDataPage::OnPreDrillKindChanged()
{
    UpdateData(true);
    // An index of -1 means nothing is selected; the record then keeps its mode, including one that
    // the list cannot show.
    if (m_nPreDrillKind >= 0)
        m_ToolData.m_PreDrillData.m_nPreDrillMode = m_nPreDrillKind;
}

void CToolDataPage::OnHolder()
{
    ShowDimension(-1);
    CToolHolderDlg dlg(this);
    CToolData& t = m_ToolData;
    dlg.m_strDrawing = tool::DrawingName(t);
    // With a drawing the holder sizes come from its collision layers, and ReadCollisionLayers
    // would overwrite typed ones at the next picture. They can be edited only for a tool without a
    // drawing.
    dlg.m_bReadOnly = tool::DrawingName(t) != NoDrawingName();
    dlg.m_dHeight1 = tool::H1(t);
    // The record holds half widths, the dialog full ones: 25 is shown as 50 and halved again after
    // OK.
    dlg.m_dWidth1 = 2.0 * tool::W1(t);
    dlg.m_dHeight2 = tool::H2(t);
    dlg.m_dWidth2 = 2.0 * tool::W2(t);
    dlg.m_dMaxHeight = GetToolDialogServices().IsZT260() ? 9999.9 : tool::L(t);
    dlg.m_dMaxWidth = t.m_nWzTyp == CToolData::kScheibenfraeser ? tool::StockMaxDiscDiameter(m_ToolStock)
                      : t.m_nWzTyp == CToolData::kGewindebohrer ? tool::StockTapHolderWidth(m_ToolStock)
                                                                : tool::StockMaxDiameter(m_ToolStock);
    if (dlg.DoModal() != kIdOk)
        return;
    tool::W1(t) = dlg.m_dWidth1 / 2.0;
    tool::H1(t) = dlg.m_dHeight1;
    tool::W2(t) = dlg.m_dWidth2 / 2.0;
    tool::H2(t) = dlg.m_dHeight2;
    SetModified();
    UpdateToolPicture();
}

void CToolDataPage::OnPreDrill()
{
    ShowDimension(-1);
    CPreDrillDataDlg dlg(this);
    dlg.m_dLimitRadius = tool::R1(m_ToolData);
    // The dialog works on its own data, which enter the record after OK; Cancel leaves the record
    // as it was.
    dlg.m_PreDrill = m_ToolData.GetPreDrillData();
    if (dlg.DoModal() == kIdOk)
        m_ToolData.m_PreDrillData = dlg.m_PreDrill;
}

void CToolDataPage::OnCoolant()
{
    ShowDimension(-1);
    // The tool dialog chooses the kind of coolant dialog, so a machine's subclass can bring its
    // own. It gets the page's record, not the dialog's, so the dialog's record still waits for OK.
    std::unique_ptr<CKrvDialog> dlg = m_pDialog->CreateCoolantDlg(&m_ToolData, this);
    if (dlg && dlg->DoModal() == kIdOk)
        SetModified();
}

void CToolDataPage::OnDrillParams()
{
    ShowDimension(-1);
    CToolData& t = m_ToolData;
    // Decides which members the thread belongs to. For the combined type the thread uses NS, FS
    // and R2 while R1 follows the core diameter; otherwise it uses N, F1 and R1.
    const bool multi = m_Layout.type == CToolData::kKombiGewindebohrer;
    CWzBohrparameterDialog dlg(&t, nullptr);
    dlg.m_nMaterial = static_cast<short>(tool::Material(t));
    dlg.m_strThread = m_strThread;
    dlg.m_dSpeed = multi ? tool::NS(t) : tool::N(t);
    dlg.m_dCoreDiameter = tool::KD(t);
    dlg.m_dPitch = tool::P(t);
    dlg.m_dFactorPercent = tool::FeedFactor(t) * 100.0;
    if (dlg.DoModal() == kIdOk) {
        SetModified();
        m_strThread = dlg.m_strThread;
        static const std::pair<const char*, double> kSizes[] = {{"M3", 3}, {"M4", 4},   {"M5", 5},   {"M6", 6},
                                                                {"M8", 8}, {"M10", 10}, {"M12", 12}, {"M16", 16}};
        // A thread text that is not in the table leaves M as it was, and the radius below is then
        // worked out from that old value.
        for (const auto& [text, size] : kSizes)
            if (m_strThread == text)
                tool::M(t) = size;
        tool::KD(t) = dlg.m_dCoreDiameter;
        tool::P(t) = dlg.m_dPitch;
        tool::Material(t) = dlg.m_nMaterial;
        tool::FeedFactor(t) = dlg.m_dFactorPercent / 100.0;
        tool::TapParametersSet(t) = 1;
        m_strMaterial = t.GetMaterialText();
        if (!multi) {
            tool::N(t) = dlg.m_dSpeed;
            tool::R1(t) = tool::M(t) / 2.0;
            // The diameter has to move with its radius. If it kept the old value, the refill below
            // would show that, and the next saving exchange would write it back over the new
            // radius.
            m_dDiameter1 = tool::M(t);
            // Uses the speed and factor stored just above. Pitch 1.5 at 1000 turns and a factor of
            // 0.9 (90 percent in the dialog) gives 1350 mm/min, and the division by 1000 makes it
            // 1.35 m/min.
            tool::F1(t) = tool::P(t) * tool::N(t) * tool::FeedFactor(t) / 1000.0;
        } else {
            tool::NS(t) = dlg.m_dSpeed;
            tool::FS(t) = tool::P(t) * tool::NS(t) * tool::FeedFactor(t) / 1000.0;
            tool::R2(t) = tool::M(t) / 2.0;
            m_dDiameter2 = tool::M(t);
            tool::R1(t) = tool::KD(t) / 2.0;
            m_dDiameter1 = tool::KD(t);
        }
        UpdateData(false);
    }
    UpdateToolPicture();
}

void CToolDataPage::ShowDimension(int controlId)
{
    // Only the 3-D preview shows dimensions; the 2-D picture has none.
    if (m_pPreview != nullptr)
        m_pPreview->ShowDimension(controlId);
}

void CToolDataPage::UpdateToolPicture()
{
    // The preview draws the tool from the record itself, so only the collision sizes are refreshed
    // from the drawing file and no picture is built.
    if (m_bPreview) {
        UpdateCollisionFromDrawing();
        if (m_pPreview != nullptr)
            m_pPreview->SetTool(m_ToolData);
        return;
    }
    DxfMassstabSetzen(m_DxfDaten, GetToolDialogServices().DisplayLength());
    const int colours[8] = {0, 1, 2, 3, 4, 5, 6, 0};
    for (int i = 0; i < 8; ++i)
        DxfFarbnummerZuRgb(colours[i], m_DxfDaten.m_Palette[static_cast<size_t>(i)]);
    m_DxfDaten.Loeschen();
    // If the drawing cannot be built, the label keeps the picture it had.
    if (BuildToolDrawing())
        RenderPicture();
    // Building the drawing can change collision sizes and the drawing name in the record, so the
    // controls are filled again. That overwrites text not yet read from them: callers exchange
    // first.
    UpdateData(false);
    update();
}

void CToolDataPage::RenderPicture()
{
    krv::DeviceContext dc(kPictureWidth, kPictureHeight, 0xFFFFFF);
    dc.SelectPen(krv::Pen{krv::kPenSolid, 1, 0});
    CDxfGraphikAttribute attribute;
    // The drawing is fitted into a rectangle of 240 by 370 pixels that starts 10 pixels in from
    // the left and the top.
    attribute.m_nMapToRectangle = 1;
    attribute.m_nLeft = 10;
    attribute.m_nTop = 10;
    attribute.m_nRight = 250;
    attribute.m_nBottom = 380;
    attribute.m_FillColor = 0xFFFFFF;
    // Drawings run with y upward, the picture's rows downward: the tool is
    // shown hanging from the spindle (mirrored and turned by 180 degrees
    // flips y only); a drawing wider than 380 is turned by 90 degrees.
    if (m_DxfDaten.m_dWidth > 380.0) {
        attribute.m_nRotation = 90;
    } else {
        attribute.m_nRotation = 180;
        attribute.m_nMirrored = 1;
    }
    DxfDatenZeichnen(m_DxfDaten, &dc, attribute, 1, kDxfModusZeichnen);
    // The picture goes from the drawing surface to Qt as PNG bytes in memory; no file is written.
    const std::string png = dc.PngBytes();
    QImage image;
    image.loadFromData(reinterpret_cast<const uchar*>(png.data()), static_cast<int>(png.size()), "PNG");
    m_Picture = image;
    if (auto* label = ControlAs<QLabel>(kIdPicture))
        label->setPixmap(QPixmap::fromImage(m_Picture));
}

bool CToolDataPage::BuildToolDrawing()
{
    // The order is fixed: the spindle starts the drawing, the tool's layers are added to it, then
    // the emptied tool block is filled and finished. The cross comes last, as it spans the extents
    // of the whole drawing.
    if (m_Layout.draw == nullptr || !LoadSpindleDrawing())
        return false;
    LoadToolDrawing();
    CDxfBlockElement* block = GetToolBlock();
    if (block == nullptr)
        return false;
    m_Layout.draw(*this, *block);
    FinishToolBlock(*block);
    AddPlaceFlagCross();
    return true;
}

bool CToolDataPage::LoadSpindleDrawing()
{
    const std::string dir = GetToolDialogServices().ToolDirectory();
    if (dir.empty() || m_DxfDaten.DxfDateiLesen(krv::JoinPath(dir, "Spindel.dxf")) != kDxfGelesen) {
        // Leaves an empty drawing after a failure, so nothing of a partly read file remains.
        m_DxfDaten.Loeschen();
        return false;
    }
    return true;
}

// Takes the two collision zones from the layers KOLL_1 and KOLL_2 into the record. With
// setDisplay, for the 2-D picture, it also sets the layers' colour and visibility; the 3-D path
// wants the sizes only.
void CToolDataPage::ReadCollisionLayers(bool setDisplay)
{
    CToolData& t = m_ToolData;
    bool zone2 = false;
    for (CDxfLayerElement& layer : m_DxfDaten.m_Layers) {
        if (setDisplay && layer.m_strName == "BEM_ORIG")
            layer.m_nVisible = 0;
        const bool k1 = layer.m_strName == "KOLL_1";
        const bool k2 = layer.m_strName == "KOLL_2";
        // A collision layer without elements has no extent: it counts as missing.
        if ((!k1 && !k2) || layer.m_Elements.empty() || layer.m_dMaxX < layer.m_dMinX)
            continue;
        zone2 = zone2 || k2;
        const double halfWidth = (layer.m_dMaxX - layer.m_dMinX) / 2.0;
        const double height = layer.m_dMaxY - layer.m_dMinY;
        double& w = k1 ? tool::W1(t) : tool::W2(t);
        double& h = k1 ? tool::H1(t) : tool::H2(t);
        // A size within the tolerance stays as it is and is not counted, so showing a tool that
        // already matches its drawing leaves the dialog unchanged.
        if (std::fabs(halfWidth - w) > kTolerance) {
            w = DoubleRound(layer.m_dMaxX - layer.m_dMinX, 2, 5) / 2.0;
            SetModified();
        }
        if (std::fabs(height - h) > kTolerance) {
            h = DoubleRound(height, 2, 5);
            SetModified();
        }
        if (setDisplay) {
            layer.m_nColor = 5;
            layer.m_nVisible = m_bShowCollision ? 1 : 0;
        }
    }
    // A drawing without a usable KOLL_2 has no second zone, so its sizes are zeroed. A missing
    // KOLL_1 is treated differently: H1 and W1 keep their values.
    if (!zone2) {
        tool::H2(t) = 0.0;
        tool::W2(t) = 0.0;
    }
}

bool CToolDataPage::LoadToolDrawing()
{
    CToolData& t = m_ToolData;
    const std::string noDrawing = NoDrawingName();
    if (tool::DrawingName(t) != noDrawing) {
        const std::string dir = GetToolDialogServices().ToolDirectory();
        // The name comes from the tool record: it is read only as a bare file
        // name inside the tool directory.
        const std::string& name = tool::DrawingName(t);
        // Read into an object of its own and then moved behind the spindle's layers and blocks; a
        // failed read thus leaves the spindle drawing as it was.
        CDxfDaten drawing;
        const bool read = krv::IsSafeName(name) && !dir.empty() &&
                          drawing.DxfDateiLesen(krv::JoinPath(dir, name + ".dxf")) == kDxfGelesen;
        if (read) {
            for (CDxfLayerElement& layer : drawing.m_Layers)
                m_DxfDaten.m_Layers.push_back(std::move(layer));
            for (CDxfBlockElement& block : drawing.m_Blocks)
                m_DxfDaten.m_Blocks.push_back(std::move(block));
            // The extents have to cover spindle and tool together, as the turning of the picture
            // and the cross depend on them.
            m_DxfDaten.AusdehnungBerechnen();
            m_DxfDaten.m_nExtentsValid = 1;
            ReadCollisionLayers(true);
            return true;
        }
        // name refers to the record's own text, so the message has to come before that text is
        // replaced. Once it is replaced the tool counts as having no drawing, and the message does
        // not return with each redraw.
        ShowHostMessage(kTextDrawingUnreadable, kMbOk | kMbIconExclamation, name);
        SetModified();
        tool::DrawingName(t) = noDrawing;
        FillDrawingList();
    }
    // Reached without a drawing and after an unreadable one. The sizes now run the other way, from
    // the record into the drawing, with the half widths doubled.
    WerkzeugDxfAufbereiten(m_DxfDaten, tool::H1(t), 2.0 * tool::W1(t), tool::H2(t), 2.0 * tool::W2(t));
    for (CDxfLayerElement& layer : m_DxfDaten.m_Layers)
        if (layer.m_strName == "KOLL_1" || layer.m_strName == "KOLL_2") {
            layer.m_nColor = 5;
            layer.m_nVisible = m_bShowCollision ? 1 : 0;
        }
    return true;
}

bool CToolDataPage::UpdateCollisionFromDrawing()
{
    if (tool::DrawingName(m_ToolData) == NoDrawingName())
        return true;
    const std::string dir = GetToolDialogServices().ToolDirectory();
    const std::string& name = tool::DrawingName(m_ToolData);
    // Replaces whatever the drawing data held; that is harmless to the view, which gets the tool
    // record and not these data.
    m_DxfDaten.Loeschen();
    // Unlike LoadToolDrawing this gives no message and keeps the drawing name: the record stays as
    // it is and only the result tells of the failure.
    if (!krv::IsSafeName(name) || dir.empty() ||
        m_DxfDaten.DxfDateiLesen(krv::JoinPath(dir, name + ".dxf")) != kDxfGelesen)
        return false;
    ReadCollisionLayers(false);
    return true;
}

CDxfBlockElement* CToolDataPage::GetToolBlock()
{
    CDxfBlockElement* block = m_DxfDaten.FindBlock(kToolLayer);
    if (block == nullptr) {
        CDxfBlockElement created;
        created.m_strName = kToolLayer;
        created.m_nColor = 5;
        m_DxfDaten.m_Blocks.push_back(std::move(created));
        CDxfLayerElement layer(kToolLayer);
        layer.m_nVisible = 1;
        layer.m_nColor = 5;
        // A block is not shown by itself; the insert on the visible layer places it in the
        // drawing.
        auto insert = std::make_unique<CDxfInsertElement>();
        insert->m_strBlock = kToolLayer;
        insert->m_strLayer = kToolLayer;
        layer.m_Elements.emplace_back(std::move(insert));
        m_DxfDaten.m_Layers.push_back(std::move(layer));
        // The block was moved into the list, so it is looked up there. The pointer holds only as
        // long as no further block is added to the list.
        block = m_DxfDaten.FindBlock(kToolLayer);
    }
    block->m_Elements.clear();
    block->m_dScaleX = block->m_dScaleY = block->m_dScaleZ = 1.0;
    // Extents start inside out, so that the first real point would replace them. Their middle is
    // (1e7 - 1e7) / 2 = 0, which is the centre line AddToolLine uses while the block is being
    // filled.
    block->m_dMinX = block->m_dMinY = block->m_dMinZ = 1e7;
    block->m_dMaxX = block->m_dMaxY = block->m_dMaxZ = -1e7;
    return block;
}

// Points are given relative to the tool's centre line and to the height -H1: with H1 30 a y of -20
// ends up at -50. Adding a line leaves the block's extents alone, so the centre stays the same
// from line to line.
void CToolDataPage::AddToolLine(CDxfBlockElement& block, double x1, double y1, double x2, double y2, int colour)
{
    const double cx = (block.m_dMinX + block.m_dMaxX) / 2.0;
    const double h1 = tool::H1(m_ToolData);
    auto line = std::make_unique<CDxfLineElement>();
    line->m_strLayer = kToolLayer;
    line->m_nColor = colour;
    line->m_dCode42 = 1.0;
    line->m_dStartX = cx + x1;
    line->m_dStartY = -h1 + y1;
    line->m_dEndX = cx + x2;
    line->m_dEndY = -h1 + y2;
    block.m_Elements.emplace_back(std::move(line));
}

void CToolDataPage::AddToolRect(CDxfBlockElement& block, double x1, double y1, double x2, double y2, int colour)
{
    AddToolLine(block, x1, y1, x1, y2, colour);
    AddToolLine(block, x1, y1, x2, y1, colour);
    AddToolLine(block, x2, y1, x2, y2, colour);
    AddToolLine(block, x1, y2, x2, y2, colour);
}

void CToolDataPage::FinishToolBlock(CDxfBlockElement& block)
{
    // The centre has to be read before the extents it comes from are overwritten. With R1 10 and L
    // 100 around centre 0 the block then reaches from -10 to 10 in x and from -100 to 0 in y.
    const double cx = (block.m_dMinX + block.m_dMaxX) / 2.0;
    block.m_dMinX = cx - tool::R1(m_ToolData);
    block.m_dMaxX = cx + tool::R1(m_ToolData);
    block.m_dMinY = -tool::L(m_ToolData);
    block.m_dMaxY = 0.0;
    m_DxfDaten.KonturenErzeugen();
}

void CToolDataPage::AddPlaceFlagCross()
{
    if (!tool::PlaceFlag2(m_ToolData))
        return;
    CDxfLayerElement layer(kToolLayer);
    layer.m_nVisible = 1;
    layer.m_nColor = 5;
    CDxfLineElement a;
    a.m_strLayer = kToolLayer;
    a.m_nColor = 5;
    a.m_dCode42 = 1.0;
    // Copied once layer, colour and scale are set but before the end points, so that the two
    // diagonals differ in their points only.
    CDxfLineElement b = a;
    a.m_dStartX = m_DxfDaten.m_dMinX;
    a.m_dStartY = m_DxfDaten.m_dMinY;
    a.m_dEndX = m_DxfDaten.m_dMaxX;
    a.m_dEndY = m_DxfDaten.m_dMaxY;
    b.m_dStartX = m_DxfDaten.m_dMaxX;
    b.m_dStartY = m_DxfDaten.m_dMinY;
    b.m_dEndX = m_DxfDaten.m_dMinX;
    b.m_dEndY = m_DxfDaten.m_dMaxY;
    layer.AppendLine(a);
    layer.AppendLine(b);
    m_DxfDaten.m_Layers.push_back(std::move(layer));
    m_DxfDaten.m_nChanged = 1;
}

void CToolDataPage::FillDrawingList()
{
    auto* combo = ControlAs<QComboBox>(kIdDrawing);
    combo->clear();
    const std::string& name = tool::DrawingName(m_ToolData);
    const std::string dir = GetToolDialogServices().ToolDirectory();
    if (!dir.empty()) {
        for (const std::filesystem::path& file : krv::ListFolder(dir, "A*.dxf", krv::ListKind::Files)) {
            // The record stores names without the extension, which the loading code adds again, so
            // the list offers and compares the bare stem.
            const std::string title = file.stem().string();
            combo->addItem(Qt8(title));
            if (title == name)
                combo->setCurrentIndex(combo->count() - 1);
        }
    }
    const std::string noDrawing = NoDrawingName();
    // A drawing whose name does not start with "A" is not listed; it stays
    // the tool's drawing, so it is offered too.
    if (combo->findText(Qt8(name)) < 0 && name != noDrawing && !name.empty()) {
        combo->addItem(Qt8(name));
        combo->setCurrentIndex(combo->count() - 1);
    }
    // The entry for no drawing is added last, whatever the folder holds, so it can be chosen even
    // when the tool directory is unknown or empty.
    combo->addItem(Qt8(noDrawing));
    if (name == noDrawing)
        combo->setCurrentIndex(combo->count() - 1);
}

void CToolDataPage::FillPreDrillKinds()
{
    auto* combo = ControlAs<QComboBox>(kIdPreDrillKind);
    if (combo == nullptr)
        return;
    combo->clear();
    for (unsigned id : kTextPreDrillKinds)
        combo->addItem(Qt8(HostText(id)));
    const int kind = m_ToolData.m_PreDrillData.m_nPreDrillMode;
    // The entry's index is the mode itself. A mode outside 0 to 2, such as 5, becomes -1 and shows
    // no selection, and OnPreDrillKindChanged does not write -1 back.
    m_nPreDrillKind = kind >= 0 && kind <= 2 ? kind : -1;
    combo->setCurrentIndex(m_nPreDrillKind);
}
