/*
 * Lets the user edit the tapping data of one tool, fill it from stored presets and save it as a
 * customer's preset. The members hold the values and UpdateData moves them to and from the
 * controls through DoDataExchange, which checks them only on the way in. The material is the
 * exception: its combo box is read and set by hand. OnInitDialog must have loaded the document
 * before the preset buttons find anything or OnOK can save. OnOK reads the controls, makes sure
 * the preset has an element in the XML tree, writes the file and then closes.
 */
#include "ui/WzBohrparameterDialog.h"

#include "foundation/HostTexts.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QTimer>

#include "machine/ToolData.h"
#include "machine/ToolStock.h"
#include "machine/XmlGewindedaten.h"
#include "platform/Text.h"
#include "ui/DataExchange.h"
#include "ui/DialogLayout.h"
#include "ui/ToolDialogServices.h"
#include "ui/ToolFields.h"
#include "ui/UiMessages.h"

using namespace krv::ui;

namespace {

// The combo box, the thread check and the creation of preset elements share this table, so a size
// added here reaches them together. The order is the order shown in the box.
const char* const kThreads[] = {"M3", "M4", "M5", "M6", "M8", "M10", "M12"};

bool IsTappable(const std::string& thread)
{
    for (const char* t : kThreads)
        if (thread == t)
            return true;
    return false;
}

}  // namespace

CWzBohrparameterDialog::CWzBohrparameterDialog(CToolData* tool, QWidget* parent)
    : CKrvDialog(kTemplateId, parent), m_pTool(tool)
{
    setWindowTitle(QStringLiteral("Drilling parameters"));
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Thread"), this), 0, 0);
    grid->addWidget(Bind(kIdThread, new QComboBox(this)), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Material"), this), 1, 0);
    grid->addWidget(Bind(kIdMaterial, new QComboBox(this)), 1, 1);
    AddEditRow(this, grid, 2, 0, kIdSpeed, "Speed (rpm)");
    AddEditRow(this, grid, 3, 0, kIdCoreDiameter, "Core hole (mm)");
    AddEditRow(this, grid, 4, 0, kIdFactor, "Feed factor (%)");
    AddEditRow(this, grid, 5, 0, kIdPitch, "Pitch (mm)");
    grid->addWidget(AddButton(this, kIdMakerAluminium, "Maker: aluminium"), 0, 2);
    grid->addWidget(AddButton(this, kIdMakerSteel, "Maker: steel"), 1, 2);
    grid->addWidget(AddButton(this, kIdCustomerAluminium, "Own: aluminium"), 2, 2);
    grid->addWidget(AddButton(this, kIdCustomerSteel, "Own: steel"), 3, 2);
    grid->addWidget(AddButton(this, kIdOk, "OK"), 6, 1);
    grid->addWidget(AddButton(this, kIdCancel, "Cancel"), 6, 2);
    OnClicked(kIdMakerAluminium, [this] { OnPreset(1, "Aluminium"); });
    OnClicked(kIdMakerSteel, [this] { OnPreset(1, "Stahl"); });
    OnClicked(kIdCustomerAluminium, [this] { OnPreset(2, "Aluminium"); });
    OnClicked(kIdCustomerSteel, [this] { OnPreset(2, "Stahl"); });
    OnKillFocus(kIdMaterial, [this] { OnMaterialLeft(); });
    auto* thread = ControlAs<QComboBox>(kIdThread);
    // The activated signal comes only from a choice by the user, not from setCurrentIndex.
    // OnInitDialog can therefore fill the box and select the tool's thread without OnThreadChanged
    // resetting the values.
    QObject::connect(thread, qOverload<int>(&QComboBox::activated), this, [this] { OnThreadChanged(); });
}

CWzBohrparameterDialog::~CWzBohrparameterDialog() = default;

// Reads the presets, fills both combo boxes and shows the members' values. What the caller put
// into the members before opening is what appears, so it has to be set before this runs.
bool CWzBohrparameterDialog::OnInitDialog()
{
    m_pDocument = std::make_unique<CXmlGewindedaten>();
    m_Path = CXmlGewindedaten::GetFilePath(GetToolDialogServices().ConfigurationDirectory());
    if (!m_pDocument->Load(m_Path, m_bReaderOption != 0)) {
        // A missing or damaged presets file: say so and close as cancelled, so
        // the page takes over nothing. The file is left as it is.
        m_pDocument.reset();
        ShowHostMessage(krv::kTextDateiNichtLesbar, kMbOk, m_Path.string());
        // The close is queued for the next turn of the event loop, so this function returns before
        // EndDialog runs.
        QTimer::singleShot(0, this, [this] { EndDialog(kIdCancel); });
        return false;
    }
    // The presets are copied because OnOK replaces the document's list with the single record to
    // save. The preset buttons keep working from the copy if that save fails and the dialog stays
    // open.
    m_Presets.insert(m_Presets.end(), m_pDocument->m_GewindeListe.begin(), m_pDocument->m_GewindeListe.end());
    auto* thread = ControlAs<QComboBox>(kIdThread);
    thread->clear();
    for (const char* t : kThreads)
        thread->addItem(QString::fromLatin1(t));
    // An unknown or empty thread gives -1, which leaves the box without a selection.
    const int index = thread->findText(QString::fromStdString(m_strThread));
    thread->setCurrentIndex(index);
    auto* material = ControlAs<QComboBox>(kIdMaterial);
    material->clear();
    material->addItem(Qt8(HostText(kTextMaterialAluminium)));
    material->addItem(Qt8(HostText(kTextMaterialSteel)));
    material->setCurrentIndex(m_nMaterial == 2 ? 1 : 0);
    UpdateData(false);
    return true;
}

// The thread box comes last, yet the speed check before it already needs the thread. It gets the
// right one because OnThreadChanged stores each choice in m_strThread at once.
void CWzBohrparameterDialog::DoDataExchange(CDataExchange* dx)
{
    DDX_Text(dx, kIdSpeed, m_dSpeed);
    CheckDrillParameter(dx, kIdSpeed, m_dSpeed, m_nMaterial, m_strThread);
    DDX_Text(dx, kIdCoreDiameter, m_dCoreDiameter);
    CheckDrillParameter(dx, kIdCoreDiameter, m_dCoreDiameter, m_nMaterial, m_strThread);
    DDX_Text(dx, kIdFactor, m_dFactorPercent);
    CheckDrillParameter(dx, kIdFactor, m_dFactorPercent, m_nMaterial, m_strThread);
    DDX_Text(dx, kIdPitch, m_dPitch);
    CheckDrillParameter(dx, kIdPitch, m_dPitch, m_nMaterial, m_strThread);
    DDX_CBString(dx, kIdThread, m_strThread);
    CheckDrillParameter(dx, kIdThread, 0.0, m_nMaterial, m_strThread);
}

// Checks one control's value while the dialog is being read, and does nothing when values are only
// shown. Without a tool or its stock each value passes. A refusal shows a message and then fails
// the exchange, so UpdateData(true) in OnOK does not succeed.
void CWzBohrparameterDialog::CheckDrillParameter(CDataExchange* dx, int controlId, double value, int material,
                                                 const std::string& thread)
{
    if (!dx->m_bSaveAndValidate || m_pTool == nullptr)
        return;
    CToolStock stock;
    if (!GetToolDialogServices().GetToolStock(m_pTool->m_ToolPlace.m_nStockNr, stock))
        return;  // without the tool's stock nothing is checked
    // A non-empty arg is a finished text and is shown in place of the host's text of that number.
    auto refuse = [dx](unsigned text, const std::string& arg = {}) {
        ShowMessage(arg.empty() ? HostText(text) : arg, kMbOk | kMbIconExclamation);
        dx->Fail();
    };
    switch (controlId) {
    case kIdSpeed: {
        double minimum = 0.0;
        if (material == 1) {
            minimum = tool::StockMinTapSpeedAluminium(stock);
        } else if (material == 2) {
            if (thread == "M3")
                refuse(kTextThreadRefused);
            minimum = tool::StockMinTapSpeedSteel(stock);
        } else {
            return;
        }
        // A speed equal to the minimum passes. With a minimum of 200 rpm, 199.9 is refused and 200
        // accepted; the stock's maximum only fills the second placeholder of the message.
        if (value < minimum) {
            std::string text = HostText(kTextSpeedTooLow);
            text = krv::Replace(text, "%1", krv::Format("%.2f", minimum));
            text = krv::Replace(text, "%2", krv::Format("%.2f", tool::StockMaxSpeed(stock)));
            refuse(kTextSpeedTooLow, text);
        }
        break;
    }
    case kIdCoreDiameter:
    case kIdFactor:
    case kIdPitch:
        if (value <= 0.0)
            refuse(kTextNotPositive);
        break;
    // M3 may be tapped in aluminium but not in steel; the other listed sizes go in both.
    case kIdThread:
        if (!IsTappable(thread) || (material == 2 && thread == "M3"))
            refuse(kTextThreadRefused);
        break;
    default: break;
    }
}

// Choosing another thread drops the values of the old one and returns the material to aluminium.
// The zeros would be refused at OK, so the user has to enter values or take a preset. Choosing the
// same thread again keeps what was entered.
void CWzBohrparameterDialog::OnThreadChanged()
{
    const std::string text = ControlAs<QComboBox>(kIdThread)->currentText().toStdString();
    if (text == m_strThread)
        return;
    m_nMaterial = 1;
    ControlAs<QComboBox>(kIdMaterial)->setCurrentIndex(0);
    m_dSpeed = m_dCoreDiameter = m_dFactorPercent = m_dPitch = 0.0;
    m_strThread = text;
    UpdateData(false);
    update();
}

// The member counts from 1 and the box from 0: index 0 is aluminium, 1, and index 1 is steel, 2.
void CWzBohrparameterDialog::OnMaterialLeft()
{
    m_nMaterial = static_cast<short>(ControlAs<QComboBox>(kIdMaterial)->currentIndex() + 1);
}

// Takes the first preset that matches kind, material and current thread. Without a match the
// fields stay as they are.
void CWzBohrparameterDialog::OnPreset(int kind, const char* material)
{
    for (const CGewindeVariable& preset : m_Presets) {
        if (preset.m_nArt != kind || preset.m_strMaterial != material || preset.m_strGewindegroesse != m_strThread)
            continue;
        // The file keeps the factor as a fraction and the dialog shows per cent: 0.85 becomes 85,
        // and OnOK divides by 100 again.
        m_dFactorPercent = preset.m_dKorrekturfaktor * 100.0;
        m_dSpeed = preset.m_dDrehzahl;
        m_dPitch = preset.m_dSteigung;
        m_dCoreDiameter = preset.m_dKernbohrung;
        m_nMaterial = preset.m_strMaterial == "Stahl" ? 2 : 1;
        auto* combo = ControlAs<QComboBox>(kIdMaterial);
        if (combo->currentIndex() != m_nMaterial - 1)
            combo->setCurrentIndex(m_nMaterial - 1);
        UpdateData(false);
        return;
    }
}

void CWzBohrparameterDialog::EnsurePresetElement(const std::string& material, const std::string& thread)
{
    // The presets writer only updates elements that exist: a customer's
    // preset of a new material or size gets its element first.
    pugi::xml_node root = m_pDocument->GetRootElement();
    if (!root || !IsTappable(thread))
        return;
    pugi::xml_node section = root.child("Kundenvorgaben");
    if (!section)
        section = root.append_child("Kundenvorgaben");
    pugi::xml_node group = section.child(material.c_str());
    if (!group) {
        // Aluminium comes before Stahl in a section.
        group = material == "Aluminium" && section.child("Stahl")
                    ? section.insert_child_before(material.c_str(), section.child("Stahl"))
                    : section.append_child(material.c_str());
    }
    // Sizes are told apart by their text, so an element that already exists is reused. A second OK
    // after a failed save therefore adds no duplicate.
    for (pugi::xml_node size = group.child("Gewindegroesse"); size; size = size.next_sibling("Gewindegroesse"))
        if (thread == size.child_value())
            return;
    pugi::xml_node size = group.append_child("Gewindegroesse");
    for (const char* attribute : {"Korrekturfaktor", "Durchmesser", "Drehzahl", "Steigung", "Kernbohrung"})
        size.append_attribute(attribute).set_value("0");
    size.append_child(pugi::node_pcdata).set_value(thread.c_str());
}

// Saves first and closes only when that worked. A refused value or a failed write leaves the
// dialog open with the entries in place.
void CWzBohrparameterDialog::OnOK()
{
    // The material is the combo box's, also when it never lost the focus.
    OnMaterialLeft();
    if (!UpdateData(true))
        return;
    const std::string word = m_nMaterial == 2 ? "Stahl" : "Aluminium";
    double size = 0.0;
    // The diameter is the number after the M, so "M10" gives 10.0; a name of another form leaves
    // 0.
    if (m_strThread.size() > 1 && m_strThread[0] == 'M')
        size = std::atof(m_strThread.c_str() + 1);
    if (m_pDocument) {
        CGewindeVariable record;
        record.m_nArt = CGewindeVariable::kKundenVorgabe;
        record.m_strMaterial = word;
        record.m_dDurchmesser = size;
        record.m_dKorrekturfaktor = m_dFactorPercent / 100.0;
        record.m_dDrehzahl = m_dSpeed;
        record.m_dSteigung = m_dPitch;
        record.m_dKernbohrung = m_dCoreDiameter;
        m_pDocument->m_GewindeListe = {record};
        EnsurePresetElement(word, m_strThread);
        // With false as the second argument this call is the one that writes the file;
        // OnInitDialog passes the reader option instead.
        if (!m_pDocument->Load(m_Path, false)) {
            ShowHostMessage(krv::kTextDateiNichtLesbar, kMbOk | kMbIconExclamation, m_Path.string());
            return;  // not saved: the dialog stays open
        }
    }
    EndDialog(kIdOk);
}
