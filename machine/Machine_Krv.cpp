// CMachine_Krv: composition and set-up of the machine, its initial state.

#include "machine/Machine_Krv.h"

#include "foundation/Helpers.h"
#include "foundation/HostTexts.h"
#include "frame/GlobalMachineAccess.h"
#include "frame/GlobalMachineManager.h"
#include "frame/MachineIdentifier.h"
#include "frame/StoerkonturVariable.h"
#include "machine/AxisBoundaries.h"
#include "machine/Bearbeitungseinheit_Krv.h"
#include "machine/ContourClamp.h"
#include "machine/ContourFactory.h"
#include "machine/KeptClampPositions.h"
#include "machine/MachineData_Krv.h"
#include "machine/MachinePlcLink.h"
#include "machine/Magazinplatz_Krv.h"
#include "machine/ToolStockManager_Krv.h"
#include "machine/UnitContour.h"
#include "platform/Text.h"

KRV_IMPLEMENT_RUNTIMECLASS(CMachine_Krv, CMachine, kNoSerialSchema, &CMachine_Krv::CreateObject)

namespace {

constexpr double kUnsetAngle = 9999.9;
constexpr double kStartAngleA = 270.0;

// Answers 0 when there is no global machine manager.
int RealMachineType()
{
    return g_pGlobalMachineManager != nullptr ? g_pGlobalMachineManager->GetTypRealMachine() : 0;
}

// A number of the machine variables as an expression; false when missing.
bool ReadNumber(double& value, const char* name, const CStoerkonturVariableArray* variables)
{
    return BerechneVariablenAusdruck(&value, name, variables);
}

}  // namespace

CObject* CMachine_Krv::CreateObject()
{
    // The caller gets a machine even when there is no manager or access object, or when the set-up
    // fails, so a non-null result does not prove that units and clamps exist. Ownership passes to
    // the caller with the raw pointer.
    auto machine = std::make_unique<CMachine_Krv>();
    if (CGlobalMachineManager* manager = g_pGlobalMachineManager) {
        if (CGlobalMachineAccess* access = manager->GetMachineAccess(manager->GetTypRealMachine()))
            static_cast<void>(machine->InitMachine(access));  // nobody relies on its answer
    }
    return machine.release();
}

std::unique_ptr<CMachine> CMachine_Krv::CreateForCopy(const CMachine& source)
{
    if (source.GetRuntimeClass() == RUNTIME_CLASS(CMachine_Krv))
        return std::make_unique<CMachine_Krv>();
    std::unique_ptr<CObject> object = source.GetRuntimeClass()->CreateObject();
    // The cast is tested while object still owns the instance, so one that is no CMachine is
    // destroyed on return. Ownership is released only after the cast succeeds, which keeps the
    // instance from having two owners.
    auto* machine = dynamic_cast<CMachine*>(object.get());
    if (machine == nullptr)
        return nullptr;
    object.release();
    return std::unique_ptr<CMachine>(machine);
}

CMachine_Krv::CMachine_Krv() = default;
CMachine_Krv::~CMachine_Krv() = default;

// The order of the steps matters: SetInitialState at the end positions the clamps, clears the
// places, asks the tool stock manager for a tool place and changes the tool of unit 0, so all of
// these must have been built by then.
bool CMachine_Krv::InitMachine(CGlobalMachineAccess* access)
{
    CMachineData_Krv* data = access != nullptr ? access->GetMachineData() : nullptr;
    if (data == nullptr || access->GetTaskCoordination() == nullptr)
        return false;

    // From here on the machine is changed, so a later false leaves it partly built.
    m_nMaschine = CMachineIdentifier::kTypeKrv;
    m_Bearbeitungseinheiten.DeleteAll();
    m_Bearbeitungseinheiten.Add(std::make_unique<CBearbeitungseinheit_Krv>(CMachineIdentifier::kTypeKrv));
    if (data->m_nClampCount <= 0)
        return false;

    m_Spanneinheiten.DeleteAll();
    const int realType = RealMachineType();
    for (int i = 0; i < data->m_nClampCount; ++i) {
        // The clamp count decides how many units are made, not the number of records: with a count
        // of 8 and 6 records, the clamps at indexes 6 and 7 are default units.
        std::unique_ptr<CSpanneinheit> clamp =
            i < static_cast<int>(data->m_ClampDataArray.size())
                ? std::make_unique<CSpanneinheit>(data->m_ClampDataArray[static_cast<std::size_t>(i)])
                : std::make_unique<CSpanneinheit>();
        // A clamp may end up without a contour when none can be made; SetInitialState checks for
        // that before it builds the shape.
        if (std::unique_ptr<CContourClamp> contour = krv::NewModelClampContour()) {
            contour->m_nMaschinenTyp = realType;
            clamp->SetKontur(std::move(contour));
        }
        m_Spanneinheiten.Add(std::move(clamp));
    }

    // A false answer does not stop the set-up; the machine goes on with the places built up to
    // then.
    BuildMagazinePlaces(access);

    auto manager = std::make_unique<CToolStockManager_Krv>();
    // Taken before the move, because manager is null afterwards. The pointer stays valid since
    // m_pToolStockManager now owns the same object.
    CToolStockManager_Krv* stocks = manager.get();
    m_pToolStockManager = std::move(manager);
    // A stock that cannot be loaded is told by the manager itself; the
    // machine is set up all the same.
    static_cast<void>(stocks->Initialize(CMachineIdentifier::kTypeKrv, m_Bearbeitungseinheiten.GetSize(), data));

    m_Zeitstempel.clear();
    m_Zeitstempel.shrink_to_fit();
    return SetInitialState(data, access->GetMaschinenVariablen());
}

// The argument is ignored; the access object is looked up by this model's own key.
bool CMachine_Krv::BuildMagazinePlaces(int)
{
    CGlobalMachineManager* manager = g_pGlobalMachineManager;
    return manager != nullptr && BuildMagazinePlaces(manager->GetMachineAccess(CMachineIdentifier::kTypeKrv));
}

bool CMachine_Krv::BuildMagazinePlaces(CGlobalMachineAccess* access)
{
    const CMachineData_Krv* data = access != nullptr ? access->GetMachineData() : nullptr;
    const CStoerkonturVariableArray* variables = access != nullptr ? access->GetMaschinenVariablen() : nullptr;
    if (data == nullptr)
        return false;
    m_Magazinplaetze.DeleteAll();

    double nullY = 0.0;
    double nullZ = 0.0;
    if (!ReadNumber(nullY, "SpannbockNullpunkt_Y", variables) || !ReadNumber(nullZ, "SpannbockNullpunkt_Z", variables))
        return false;

    const CMagazinePlaceMainDataArray& records = data->m_MagazinePlaceMainDataArray;
    for (std::size_t i = 0; i < records.size(); ++i) {
        CMagazinplatz_Krv place;
        place.CopyFromRecord(records[i]);

        // The stop is constructed while the place holds just the record's data. The distances,
        // limits and base position are set further down, so the constructor does not see them.
        auto stop = std::make_unique<CAnschlag>(place);
        stop->m_nZustand = 1;
        place.m_nAnschlagIndex = m_Anschlaege.Add(std::move(stop));

        if (records[i].m_nAnschlagTyp != 1)
            return false;
        place.m_dAntastAbstand1 = data->m_AntastAbstand;
        place.m_dAntastAbstand2 = data->m_AntastAbstand;

        double ruecken = 0.0;
        if (!ReadNumber(ruecken, "Spannbockruecken_Y1", variables) ||
            !ReadNumber(place.m_dYMax, "Aufspannung_1_Y_Max", variables) ||
            !ReadNumber(place.m_dZMax, "Aufspannung_1_Z_Max", variables))
            return false;

        place.m_nAufspannArt = 1;
        // X comes from the record, while Y and Z come from the machine variables and are the same
        // for each place. With a zero point Y of 50 and a back of 12.5, the place lies at Y 62.5.
        place.SetBasePosition(CVektor(records[i].m_AnschlagPos.x, nullY + ruecken, nullZ));
        place.m_nPlatzNr = static_cast<int>(i);

        // The local place serves as a template and is copied only once it is complete, so both
        // lists receive the stop index, the limits and the base position. A field set after this
        // point would be missing from the copies.
        auto working = std::make_unique<CMagazinplatz_Krv>();
        working->CopyFrom(place);
        m_Magazinplaetze.Add(std::move(working));
        auto byStop = std::make_unique<CMagazinplatz_Krv>();
        byStop->CopyFrom(place);
        m_Magazinplaetze2.Add(std::move(byStop));
    }
    return true;
}

// Builds no units, clamps or places; it resets the existing ones through SetInitialState. The key
// is m_nMaschine, so InitMachine or a copy must have set it before.
bool CMachine_Krv::ReloadState()
{
    CGlobalMachineManager* manager = g_pGlobalMachineManager;
    if (manager == nullptr)
        return false;
    const CMachineData_Krv* data = manager->GetMachineData(m_nMaschine);
    CStoerkonturVariableArray* variables = nullptr;
    if (data == nullptr || manager->GetTaskCoordination(m_nMaschine) == nullptr ||
        !manager->GetMachineVariables(variables, m_nMaschine))
        return false;
    return SetInitialState(data, variables);
}

std::vector<double> CMachine_Krv::KeptClampPositionsFor(const CMachineData* data)
{
    // Reset first, so that a problem or a kept report noted by an earlier set-up does not survive
    // into this one.
    m_ClampOrigin = ClampPositionOrigin();
    const std::filesystem::path path = krv::KeptClampPositionsPath();
    if (path.empty())
        return {};
    // Noted before reading, so that the origin names the file even when the report is rejected.
    m_ClampOrigin.file = path.string();
    std::string error;
    const std::optional<krv::KeptClampPositions> kept = krv::ReadKeptClampPositionsCached(path, error);
    if (!kept) {
        m_ClampOrigin.problem = error;
        return {};
    }
    // A kept report must fit this machine: one position per clamp, each in
    // its clamp's travel, in the order of the rail.
    const int n = m_Spanneinheiten.GetSize();
    // Widens the travel at both ends: with a travel of 100 to 900 and an offset of 50, positions
    // from 50 to 950 are accepted. Without machine data the travel is taken as it is.
    const double v = data != nullptr ? data->m_Spannbock_X_Versatz : 0.0;
    if (static_cast<int>(kept->positions.size()) != n) {
        m_ClampOrigin.problem = krv::Format("it names %zu clamps, the machine has %d", kept->positions.size(), n);
        return {};
    }
    for (int i = 0; i < n; ++i) {
        const double x = kept->positions[static_cast<std::size_t>(i)];
        const CSpanneinheit* clamp = m_Spanneinheiten[i];
        // An empty clamp slot has no travel to check, but its position still takes part in the
        // order check below.
        if (clamp != nullptr && (x < clamp->m_Verschiebposition_Min - v || x > clamp->m_Verschiebposition_Max + v)) {
            m_ClampOrigin.problem = krv::Format("clamp %d at X %.3f lies outside its travel %.3f to %.3f", i + 1, x,
                                                clamp->m_Verschiebposition_Min - v, clamp->m_Verschiebposition_Max + v);
            return {};
        }
        // Negated rather than written as x <= previous, so that a NaN is rejected along with equal
        // or falling positions: 200 followed by 200 already fails.
        if (i > 0 && !(x > kept->positions[static_cast<std::size_t>(i - 1)])) {
            // The messages count clamps from 1, so the preceding clamp, at index i - 1, appears as
            // number i.
            m_ClampOrigin.problem = krv::Format("clamp %d at X %.3f does not stand beyond clamp %d at X %.3f", i + 1, x,
                                                i, kept->positions[static_cast<std::size_t>(i - 1)]);
            return {};
        }
    }
    // Reached only after every position has passed. One bad position rejects the whole report, so
    // kept and spread positions are never mixed.
    m_ClampOrigin.kept = true;
    m_ClampOrigin.reported = kept->reported;
    return kept->positions;
}

// Works through clamps, places and unit in that order and undoes nothing: a false leaves the parts
// already handled in their new state, and the unit's tool, angles and position unchanged.
bool CMachine_Krv::SetInitialState(const CMachineData* data, const CStoerkonturVariableArray* variables)
{
    CGlobalMachineManager* manager = g_pGlobalMachineManager;
    // The link is null whenever the manager is, so testing plc first in the condition below also
    // guards the call through manager.
    CMachinePlcLink* plc = manager != nullptr ? krv::GetMachinePlcLink(CMachineIdentifier::kTypeKrv) : nullptr;
    // Clamp positions come from the PLC once it has reported them.
    const bool connected =
        plc != nullptr && !manager->IsBueroVersion() && plc->GetConnectState() && plc->GetSpannbockPositionenGueltig();

    // The spread of the clamps needs the X limits; this model's machine data
    // always has them, but a damaged file may not.
    const CAxisBoundaries* limits =
        data != nullptr && !data->m_AxisBoundariesArray.empty() ? &data->m_AxisBoundariesArray.front() : nullptr;
    const int n = m_Spanneinheiten.GetSize();
    // Without a PLC report the clamps stand where the PLC last reported them,
    // as the installation kept it, else spread over the X range.
    std::vector<double> kept;
    // With a PLC report the kept file is not read, and m_ClampOrigin keeps what the last set-up
    // without one noted.
    if (!connected)
        kept = KeptClampPositionsFor(data);
    for (int i = 0; i < n; ++i) {
        CSpanneinheit* clamp = m_Spanneinheiten[i];
        if (clamp == nullptr)
            continue;
        clamp->m_bZustand1 = true;
        clamp->m_bZustand2 = false;
        clamp->m_bZustand3 = true;
        clamp->m_bZustand4 = false;
        clamp->m_bPositionBekannt = true;
        // The PLC is asked for the first eight clamps only. When it is connected, kept is empty,
        // so clamps from index 8 on fall through to the spread over the X range.
        if (connected && i < 8) {
            clamp->m_dSpannposition = plc->GetSpannbockPosition(i);
        } else if (static_cast<int>(kept.size()) == n) {
            clamp->m_dSpannposition = kept[static_cast<std::size_t>(i)];
        } else {
            if (limits == nullptr)
                return false;
            // Each clamp stands in the middle of its equal share of the range. For X 0 to 8000 and
            // 8 clamps the step is 1000, which puts the first at 500 and the last at 7500, so none
            // stands on a limit.
            const double step = (limits->m_X_Max_Pos - limits->m_X_Min_Pos) / n;
            clamp->m_dSpannposition = limits->m_X_Min_Pos + step * (i + 0.5);
        }
        // The contour is generated from the clamp itself, so this has to follow the setting of its
        // position.
        if (CContourClamp* contour = clamp->GetKontur())
            contour->KonturAusDatenErzeugen(*clamp, i, CContourClampProfile(), m_Referenzvektor, nullptr,
                                            GetClampContourCache());
    }

    // Clears the working places; the places by stop in m_Magazinplaetze2 are not touched here.
    for (const auto& place : m_Magazinplaetze)
        if (place)
            place->Clear();

    // Null both when there is no unit at index 0 and when that unit is of another class.
    auto* unit = dynamic_cast<CBearbeitungseinheit_Krv*>(GetUnitByIndex(0));
    if (unit == nullptr)
        return false;

    // Spray equipment of the machining unit.
    static constexpr const char* kSprayKind = "Typ_Sprueheinrichtung_Bearbeitungseinheit_1";
    std::string kind;
    // Stays in force when the variable is missing. Only a text that is present but unknown leads
    // to the message and false.
    int sprayKind = CBearbeitungseinheit_Krv::kSprayFlachstrahl;
    if (GetVariablenText(&kind, kSprayKind, variables)) {
        if (kind == "Flachstrahlduese")
            sprayKind = CBearbeitungseinheit_Krv::kSprayFlachstrahl;
        else if (kind == "Bielomatik_System")
            sprayKind = CBearbeitungseinheit_Krv::kSprayBielomatik;
        else if (kind == "Rurak_System")
            sprayKind = CBearbeitungseinheit_Krv::kSprayRurak;
        else {
            PostAfxMessageBox(LoadHostTextFormatted(krv::kTextVariableFehlt, kSprayKind), krv::kMbIconExclamation);
            return false;
        }
    }
    unit->m_nSprueheinrichtungTyp = sprayKind;
    static constexpr const char* kPresent[2] = {"Sprueheinrichtung_1_Bearbeitungseinheit_1",
                                                "Sprueheinrichtung_2_Bearbeitungseinheit_1"};
    static constexpr const char* kTexts[2][3] = {
        {"Anweisung_Bearbeitung_1_Spruehkuehlung_1_Ein", "Anweisung_Bearbeitung_1_Spruehkuehlung_1_Aus",
         "M_Funk_Bearbeitung_1_Spruehintervall_1"},
        {"Anweisung_Bearbeitung_1_Spruehkuehlung_2_Ein", "Anweisung_Bearbeitung_1_Spruehkuehlung_2_Aus",
         "M_Funk_Bearbeitung_1_Spruehintervall_2"}};
    for (int d = 0; d < 2; ++d) {
        CBearbeitungseinheit::MFunktionen& device = unit->m_MFunktionen[static_cast<std::size_t>(d)];
        double value = 0.0;
        // A device whose variable cannot be read counts as present. A value of 0 switches it off,
        // and any other value, such as 2.5, becomes 1.
        device.nWert = 1;
        if (ReadNumber(value, kPresent[d], variables))
            device.nWert = value == 0.0 ? 0 : 1;
        // The column in kTexts is also the index in strM, so the two orders must stay matched. A
        // missing variable leaves the text that the device already has.
        for (int t = 0; t < 3; ++t) {
            std::string text;
            if (GetVariablenText(&text, kTexts[d][t], variables))
                device.strM[static_cast<std::size_t>(t)] = text;
        }
    }

    if (CUnitContour* contour = unit->GetKontur())
        contour->m_nEinheit = 0;

    // Tool place, swivel angles and position of the unit.
    CToolPlace place;
    CSchwenkwinkel angles;
    CVektor position;
    if (connected) {
        place = plc->GetWerkzeugplatz();
        // A place that the tool stock does not know loses its number before it reaches ChangeTool.
        // The same happens when there is no stock manager to ask.
        if (m_pToolStockManager == nullptr || !m_pToolStockManager->HasPlace(place))
            place.m_nPlatzNr = -1;
        angles = plc->GetIstSchwenkwinkel();
        position = plc->GetIstPosition();
    } else {
        // A unit without a known position starts in the middle of X and Y and at the upper Z
        // limit: X 0 to 8000 and Y -1000 to 1000 give 4000 and 0. Later calls without a PLC report
        // keep the unit's own position and angles.
        if (!unit->IsPositionKnown()) {
            if (limits != nullptr)
                position = CVektor((limits->m_X_Min_Pos + limits->m_X_Max_Pos) / 2.0,
                                   (limits->m_Y_Min_Pos + limits->m_Y_Max_Pos) / 2.0, limits->m_Z_Max_Pos);
            else
                unit->GetPosition(position, true);
            angles = CSchwenkwinkel(kStartAngleA, kUnsetAngle, kUnsetAngle);
        } else {
            // The tool's part is taken off before the position is handed on: a coordinate of 1500
            // with a tool part of 200 is passed as 1300.
            position = unit->m_Position - unit->GetToolPosition();
            angles = unit->m_Schwenkwinkel;
        }
        // A loaded tool is kept. Otherwise the stock manager is asked for its first tool place,
        // and without a manager the place stays as constructed.
        if (unit->IsToolLoaded())
            place = unit->GetToolPlace();
        else if (m_pToolStockManager != nullptr)
            m_pToolStockManager->GetFirstToolPlace(place, 0);
    }
    // Comes last because it takes the place, angles and position settled in either branch above.
    unit->ChangeTool(this, place, angles, position, 0);
    return true;
}
