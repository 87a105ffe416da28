// Applying NC elements to a machine model: every kind changes the machine
// part it acts on and, when the machine records states, first keeps a copy
// of that part so that it can be put back.

#include <cmath>

#include "collision/ContourSpindel.h"
#include "foundation/Helpers.h"
#include "frame/GlobalMachineManager.h"
#include "jobs/BgDaten.h"
#include "jobs/Teilabschnitt.h"
#include "machine/AxisBoundaries.h"
#include "machine/AxisIndexFromChannel.h"
#include "machine/Bearbeitungseinheit_Krv.h"
#include "machine/Machine.h"
#include "machine/MachineData.h"
#include "machine/MachineDataOf.h"
#include "ncgen/ElementBase.h"
#include "platform/Text.h"

namespace {

// Each element kind applies its order to the machine through AufMaschineAnwenden, which answers
// false when the machine, channel, order or data do not fit. Kinds that can be undone keep a deep
// copy of the unit or clamp inside the element; HatMaschinenzustand tells whether such a copy is
// there and MaschinenzustandAnwenden writes it back. So applying has to come before restoring, and
// the copy has to be taken before the part is changed. The Krv kinds mostly run their base kind
// first and then adjust the zero-point register or move the unit. Clamp contours are shifted or
// rebuilt only while the machine has contour tracking switched on.
constexpr int kClampChannel = 1;
constexpr int kMachiningChannel = 3;
constexpr unsigned kWarningIcon = 0x30;
// Marks an axis without a target. It is a marker and not a measured value, so the code compares it
// exactly, with no tolerance.
constexpr double kUnset = CVektor::kUndefiniert;

// Host texts of the clamp position checks and the machining-entry checks.
constexpr unsigned kTextClampLeft = 34667;
constexpr unsigned kTextClampRight = 34669;
constexpr unsigned kTextClampNotReady = 34671;
constexpr unsigned kTextClampRange = 34673;
constexpr unsigned kTextSpindleSpeed = 35036;
constexpr unsigned kTextZeroPoint = 35177;

// The host text with its "%d" fields filled in order; values without a field
// are appended.
std::string FormatHostInts(unsigned id, std::initializer_list<int> values)
{
    // The search position moves past each inserted number, so the fields are filled from left to
    // right. "Clamp %d of %d" with 3, 1, 2 gives "Clamp 3 of 1 2": the third value finds no field
    // and is appended after a space.
    std::string text = LoadHostText(id);
    std::size_t from = 0;
    for (int value : values) {
        const std::string number = std::to_string(value);
        const auto at = text.find("%d", from);
        if (at == std::string::npos) {
            text += " " + number;
            from = text.size();
        } else {
            text.replace(at, 2, number);
            from = at + number.size();
        }
    }
    return text;
}

// Has to be called before the unit is changed, otherwise the copy would hold the new state and a
// restore would put back nothing.
void StoreWhenRecording(CMachine& machine, CStoredUnit& stored, const CBearbeitungseinheit& unit)
{
    if (machine.m_bZustandAufzeichnen)
        stored.Store(unit);
}

// "Unit stored": the generic kinds that keep the unit of a machining channel.
bool HoldsUnitState(CMachine* machine, const CElementBase& e, const CStoredUnit& stored)
{
    // Only order 1 on channels 3 and 4 counts. The stored copy is tested last and decides the
    // answer for an element that otherwise fits.
    return machine != nullptr && (e.m_nKanal == 3 || e.m_nKanal == 4) && e.m_nAuftrag == 1 && stored;
}

// "Restore unit": the channel's unit copies the stored one.
bool RestoreUnit(CMachine* machine, const CElementBase& e, const CStoredUnit& stored)
{
    // The unit is looked up again by channel, so the element keeps no pointer to it between
    // applying and restoring. The stored copy stays in the element and can be put back more than
    // once.
    CBearbeitungseinheit* unit = machine ? machine->GetUnitByChannel(e.m_nKanal) : nullptr;
    if (unit == nullptr || e.m_nAuftrag != 1 || !stored)
        return false;
    unit->Copy(*stored.Get());
    return true;
}

// Answers null for an index outside the list. Callers rely on this to probe the neighbours k - 1
// and k + 1 without checking the ends of the row themselves.
CSpanneinheit* ClampOf(CMachine& machine, int index)
{
    if (index < 0 || index >= machine.m_Spanneinheiten.GetSize())
        return nullptr;
    return machine.m_Spanneinheiten.GetAt(index);
}

// The profiles of the occupied places that lie over clamp k, in place order.
CContourClampProfile ProfilesOnClamp(CMachine& machine, int k)
{
    // Empty places, places out of reach of the clamp and places without part or profile are passed
    // over, so the list may be empty.
    CContourClampProfile profiles;
    for (const auto& place : machine.m_Magazinplaetze) {
        if (place == nullptr || !machine.PlaceReachesClamp(k, *place))
            continue;
        const CPlaceContent* part = place->GetPartContent();
        if (const CProfilDaten* profile = part ? part->GetProfilDaten() : nullptr)
            profiles.push_back(profile);
    }
    return profiles;
}

void RebuildClampContour(CMachine& machine, CSpanneinheit& clamp, int k, const CContourClampProfile& profiles)
{
    // A clamp without a contour is left as it is; that is no error here.
    if (CContourClamp* contour = clamp.GetKontur())
        contour->KonturAusDatenErzeugen(clamp, k, profiles, machine.GetReferenceVector(), nullptr,
                                        machine.GetClampContourCache());
}

void RebuildClampContours(CMachine& machine)
{
    // Without contour tracking the contours stay as they are, so callers may call this
    // unconditionally.
    if (!machine.m_bKonturenNachfuehren)
        return;
    for (int k = 0; k < machine.m_Spanneinheiten.GetSize(); ++k)
        if (CSpanneinheit* clamp = machine.m_Spanneinheiten.GetAt(k))
            RebuildClampContour(machine, *clamp, k, ProfilesOnClamp(machine, k));
}

}  // namespace

// --- stored states ---

CStoredUnit& CStoredUnit::operator=(const CStoredUnit& other)
{
    // Needed for more than speed: StoreNew replaces the held object before it copies, so assigning
    // an object to itself would read from a unit already deleted.
    if (this == &other)
        return *this;
    if (other.m_pUnit)
        StoreNew(*other.m_pUnit);
    else
        m_pUnit.reset();
    return *this;
}

void CStoredUnit::Store(const CBearbeitungseinheit& unit)
{
    // An existing copy is overwritten in place, which saves a new object each time the element is
    // applied again. StoreNew is the way to force a fresh one.
    if (m_pUnit)
        m_pUnit->Copy(unit);
    else
        StoreNew(unit);
}

void CStoredUnit::StoreNew(const CBearbeitungseinheit& unit)
{
    // The copy is created through the runtime class, so a derived unit such as the Krv one keeps
    // its own type. A plain copy into the base class would cut off the derived fields.
    std::unique_ptr<CObject> object = unit.GetRuntimeClass()->CreateObject();
    auto* copy = dynamic_cast<CBearbeitungseinheit*>(object.get());
    // If the runtime class delivers no unit, the copy is built as the base class, so a stored
    // state exists in either case.
    if (copy == nullptr) {
        m_pUnit = std::make_unique<CBearbeitungseinheit>(unit);
        return;
    }
    // Ownership passes from the CObject pointer to m_pUnit. Without the release both would delete
    // the same object.
    object.release();
    m_pUnit.reset(copy);
    m_pUnit->Copy(unit);
}

CStoredClamp& CStoredClamp::operator=(const CStoredClamp& other)
{
    // As with the stored unit, Store drops the held clamp before it reads the source, so
    // self-assignment has to stop here.
    if (this == &other)
        return *this;
    if (other.m_pClamp)
        Store(*other.m_pClamp);
    else
        m_pClamp.reset();
    return *this;
}

// Unlike the stored unit, this creates a new object on each call, through the runtime class, with
// a plain CSpanneinheit copy when that delivers no clamp.
void CStoredClamp::Store(const CSpanneinheit& clamp)
{
    std::unique_ptr<CObject> object = clamp.GetRuntimeClass()->CreateObject();
    auto* copy = dynamic_cast<CSpanneinheit*>(object.get());
    if (copy == nullptr) {
        m_pClamp = std::make_unique<CSpanneinheit>(clamp);
        return;
    }
    object.release();
    m_pClamp.reset(copy);
    *m_pClamp = clamp;
}

// --- sync point, spindle speed ---

bool CElementSyncPunkt::AufMaschineAnwenden(CMachine* machine)
{
    // Nothing on the machine changes; the answer only says whether channel (0 to 4) and order (1
    // or 2) are acceptable.
    return machine != nullptr && m_nKanal >= 0 && m_nKanal <= 4 && (m_nAuftrag == 1 || m_nAuftrag == 2);
}

bool CElementSpindeldrehzahl::AufMaschineAnwenden(CMachine* machine)
{
    CBearbeitungseinheit* unit = machine ? machine->GetUnitByChannel(m_nKanal) : nullptr;
    if (unit == nullptr || m_nAuftrag != 1)
        return false;
    // The machining entry later compares this speed with the one its tool or parameter asks for,
    // so the speed element has to be applied before the entry. No copy of the unit is kept here.
    unit->m_dDrehzahl = m_dDrehzahl;
    return true;
}

// --- approach path and support point ---

bool CElementAnfahrweg::AufMaschineAnwenden(CMachine* machine)
{
    CBearbeitungseinheit* unit = machine ? machine->GetUnitByChannel(m_nKanal) : nullptr;
    if (unit == nullptr || m_nAuftrag != 1)
        return false;
    StoreWhenRecording(*machine, m_Einheit, *unit);
    // The points are merged into one target, where the last value set for an axis wins. (100,
    // unset, 50), (unset, 20, unset) and (200, unset, unset) give (200, 20, 50). An axis that no
    // point sets stays unset. The unit therefore makes one move, not one for each point.
    CVektor target(kUnset, kUnset, kUnset);
    for (const CVektor& p : m_Punkte) {
        if (p.x != kUnset)
            target.x = p.x;
        if (p.y != kUnset)
            target.y = p.y;
        if (p.z != kUnset)
            target.z = p.z;
    }
    return unit->Move(machine, target, m_bTeilekoordinaten != 0, m_bNullpunkt != 0);
}

bool CElementAnfahrweg::HatMaschinenzustand(CMachine* machine)
{
    return HoldsUnitState(machine, *this, m_Einheit);
}

bool CElementAnfahrweg::MaschinenzustandAnwenden(CMachine* machine)
{
    return RestoreUnit(machine, *this, m_Einheit);
}

bool CElementAnfahrweg_Krv::AufMaschineAnwenden(CMachine* machine)
{
    if (!CElementAnfahrweg::AufMaschineAnwenden(machine))
        return false;
    auto* unit = dynamic_cast<CBearbeitungseinheit_Krv*>(machine->GetUnitByChannel(m_nKanal));
    if (unit == nullptr)
        return false;
    // With a zero point, the unit takes over the element's register unless that is -1. Without
    // one, an enabled unit loses its register, while a unit that is not enabled keeps the one it
    // has.
    if (m_bNullpunkt) {
        if (m_nNullpunktRegister != -1 && m_nNullpunktRegister != unit->m_nNullpunktRegister)
            unit->m_nNullpunktRegister = m_nNullpunktRegister;
    } else if (unit->IsEnabled()) {
        unit->m_nNullpunktRegister = -1;
    }
    return true;
}

bool CElementStuetzpunkt::AufMaschineAnwenden(CMachine* machine)
{
    CBearbeitungseinheit* unit = machine ? machine->GetUnitByChannel(m_nKanal) : nullptr;
    if (unit == nullptr || m_nAuftrag != 1)
        return false;
    // The copy is taken before Move, so the restore leads back to the position before this point.
    StoreWhenRecording(*machine, m_Einheit, *unit);
    return unit->Move(machine, m_Punkt, m_bTeilekoordinaten != 0, m_bNullpunkt != 0);
}

bool CElementStuetzpunkt::HatMaschinenzustand(CMachine* machine)
{
    return HoldsUnitState(machine, *this, m_Einheit);
}

bool CElementStuetzpunkt::MaschinenzustandAnwenden(CMachine* machine)
{
    return RestoreUnit(machine, *this, m_Einheit);
}

// --- head swivel ---

bool CElementKopfschwenken::AufMaschineAnwenden(CMachine* machine)
{
    CBearbeitungseinheit* unit = machine ? machine->GetUnitByChannel(m_nKanal) : nullptr;
    if (unit == nullptr)
        return false;
    // Orders 2 and 3 do not swivel; they succeed so that the Krv kind, which calls this method
    // first, can go on to handle its zero-point register.
    if (m_nAuftrag == 2 || m_nAuftrag == 3)
        return true;
    if (m_nAuftrag != 1)
        return false;
    // The copy is taken before the first change. The checks further down can still refuse the
    // swivel after the angles and position have been set, and the stored unit then holds the
    // earlier state.
    StoreWhenRecording(*machine, m_Einheit, *unit);
    if (!unit->SetSchwenkwinkel(machine, CSchwenkwinkel(m_dA, m_dB, m_dC), 0, false))
        return false;
    // The optional move follows the swivel, so it is made with the new angles already set.
    if (m_bVerfahren) {
        // The head swivels at a height of its own: a move in Z is not allowed.
        if (m_Zielposition.z != kUnset)
            return false;
        if (!unit->Move(machine, m_Zielposition, m_bTeilekoordinaten != 0, m_bNullpunkt != 0))
            return false;
    }
    // The head must be able to swivel past the contour's tool-change box:
    // a spindle box that meets it at the new angles refuses the swivel. A
    // tool-change box that is itself a spindle box swivels with the head and
    // would always meet itself, so it stands in nobody's way.
    if (const CContourSpindel* contour = krv::SpindleContour(unit->GetKontur())) {
        const int index = contour->GetIndexQuader5();
        // An index of -1 means the contour has no such box and there is nothing to test. Any other
        // index outside the box list refuses the swivel.
        if (index != -1) {
            if (index < 0 || index >= static_cast<int>(contour->m_Quader.size()))
                return false;
            const CKollQuader box = contour->Quader(index);
            if (box.QuaderTyp != kQuaderSpindel && contour->SchwenkenPruefen(box, m_dA, m_dB, m_dC))
                return false;
        }
    }
    return true;
}

bool CElementKopfschwenken::HatMaschinenzustand(CMachine* machine)
{
    return HoldsUnitState(machine, *this, m_Einheit);
}

bool CElementKopfschwenken::MaschinenzustandAnwenden(CMachine* machine)
{
    return RestoreUnit(machine, *this, m_Einheit);
}

bool CElementKopfschwenken_Krv::AufMaschineAnwenden(CMachine* machine)
{
    if (!CElementKopfschwenken::AufMaschineAnwenden(machine))
        return false;
    CBearbeitungseinheit_Krv* unit = FirstUnitKrv(machine);
    if (unit == nullptr)
        return false;
    // Order 2 clears the register in every case; orders 1 and 3 clear it only when the unit is not
    // enabled, so an enabled unit keeps its zero point through a swivel.
    if (m_nAuftrag == 2 || ((m_nAuftrag == 1 || m_nAuftrag == 3) && !unit->IsEnabled()))
        unit->m_nNullpunktRegister = -1;
    return true;
}

// --- tool change ---

bool CElementWerkzeugwechsel::HatMaschinenzustand(CMachine* machine)
{
    return HoldsUnitState(machine, *this, m_Einheit);
}

bool CElementWerkzeugwechsel::MaschinenzustandAnwenden(CMachine* machine)
{
    return RestoreUnit(machine, *this, m_Einheit);
}

bool CElementWerkzeugwechsel_Krv::AufMaschineAnwenden(CMachine* machine)
{
    if (machine == nullptr)
        return false;
    CAxisBoundaries limits;
    CToolData tool;
    // Limits, tool data, channel and order are all checked before the unit is touched, so a
    // refusal here leaves both the unit and the stored copy unchanged.
    if (!GetAxisBoundaries(machine, m_nKanal, limits) || !machine->GetToolData(m_Werkzeugplatz, tool) ||
        m_nKanal != kMachiningChannel || m_nAuftrag != 1)
        return false;
    CBearbeitungseinheit_Krv* unit = FirstUnitKrv(machine);
    if (unit == nullptr)
        return false;
    // The register is remembered before the tool change and written back after it, so whatever
    // ChangeTool does to it has no effect. A unit that is not enabled ends with -1.
    const int reg = unit->IsEnabled() ? unit->m_nNullpunktRegister : -1;
    StoreWhenRecording(*machine, m_Einheit, *unit);
    // Only the first angle is given: 270 degrees for tool type 4, otherwise 0. The other two stay
    // unset.
    const CSchwenkwinkel angles(tool.m_nWzTyp == 4 ? 270.0 : 0.0, CSchwenkwinkel::kUnset, CSchwenkwinkel::kUnset);
    // X has no target, Y is the middle of its range and Z lies 1 below its upper limit. With Y
    // from -200 to 600 and a Z maximum of 500 the target is Y 200, Z 499.
    const CVektor target(kUnset, (limits.m_Y_Min_Pos + limits.m_Y_Max_Pos) / 2.0, limits.m_Z_Max_Pos - 1.0);
    if (!unit->ChangeTool(machine, m_Werkzeugplatz, angles, target, 0))
        return false;
    unit->m_nNullpunktRegister = reg;
    // After the change Y and Z are invalidated, but X is not, matching the target above, which
    // names only Y and Z.
    unit->InvalidateY();
    unit->InvalidateZ();
    return true;
}

// --- stops ---

bool CElementAnschlag::SpanneinheitenMarkieren(CMachine* machine, int key)
{
    // Finding no matching place is not an error; the answer is false only without a machine.
    if (machine == nullptr)
        return false;
    for (const auto& place : machine->m_Magazinplaetze) {
        if (place == nullptr || place->m_nAnschlagIndex != key || place->m_nBelegt != 1 || place->m_nStatus != 0)
            continue;
        // The status leaves 0 here, so a second call with the same stop index passes over this
        // place and does not mark its clamps again.
        place->m_nStatus = 2;
        for (const auto& clamp : machine->m_Spanneinheiten) {
            if (clamp && place->CheckClampRange(*clamp) == CMagazinplatz::kClampUnderPart)
                clamp->m_bZustand1 = clamp->m_bZustand2 = clamp->m_bZustand3 = clamp->m_bZustand4 = true;
        }
    }
    return true;
}

bool CElementAnschlag::AufMaschineAnwenden(CMachine* machine)
{
    if (machine == nullptr || m_nKanal != kClampChannel)
        return false;
    // The records are handled one after the other. A bad index ends the loop with false, and the
    // stops before it keep their new state. With an empty list the order is not examined and the
    // answer is true.
    for (const CDatenAnschlag& r : m_Daten) {
        if (r.m_nIndex < 0 || r.m_nIndex >= machine->m_Anschlaege.GetSize())
            return false;
        switch (m_nAuftrag) {
        case 1: machine->m_Anschlaege.GetAt(r.m_nIndex)->m_nZustand = 2; break;
        case 2: machine->m_Anschlaege.GetAt(r.m_nIndex)->m_nZustand = 1; break;
        case 4:
            if (!SpanneinheitenMarkieren(machine, r.m_nIndex))
                return false;
            break;
        // These orders change no stop, but their records still have to name existing ones.
        case 3:
        case 5:
        case 6: break;
        default: return false;
        }
    }
    return true;
}

bool CElementAnschlag_Krv::AufMaschineAnwenden(CMachine* machine)
{
    CBearbeitungseinheit_Krv* unit = FirstUnitKrv(machine);
    if (unit == nullptr)
        return false;
    // This stop keeps the unit whatever the machine records: the measuring
    // stop's restore needs it.
    m_Einheit.Store(*unit);
    if (m_nKanal != kClampChannel && m_nKanal != kMachiningChannel)
        return false;
    switch (m_nAuftrag) {
    case 1:
    case 2: {
        unit->m_nWerkzeugAnfahrt = m_nAuftrag == 1 ? 1 : 0;
        if (CContourSpindel* contour = krv::SpindleContour(unit->GetKontur())) {
            // The contour is updated first and then set to the unit's current position, because
            // the update is given a zero vector and not that position.
            contour->KonturAktualisieren(machine, nullptr, 0, CVektor());
            CVektor position;
            unit->GetPosition(position, false);
            contour->SetPosition(position);
        }
        return true;
    }
    case 3:
        // The zero point and all three axis positions are dropped together.
        unit->m_nNullpunktRegister = -1;
        unit->InvalidateX();
        unit->InvalidateY();
        unit->InvalidateZ();
        return true;
    case 4:
        // The loop is repeated here because the base kind accepts the clamp channel only, while
        // this one also works on the machining channel.
        for (const CDatenAnschlag& r : m_Daten) {
            if (r.m_nIndex < 0 || r.m_nIndex >= machine->m_Anschlaege.GetSize() ||
                !SpanneinheitenMarkieren(machine, r.m_nIndex))
                return false;
        }
        return true;
    case 5:
    case 6: return true;
    default: return false;
    }
}

bool CElementAnschlag_Krv::MaschinenzustandAnwenden(CMachine* machine)
{
    CBearbeitungseinheit_Krv* unit = FirstUnitKrv(machine);
    // Restoring without a stored unit has nothing to put back.
    if (unit == nullptr || !m_Einheit)
        return false;
    unit->m_nWerkzeugAnfahrt = 0;
    unit->Copy(*m_Einheit.Get());
    return true;
}

// --- clamp actions ---

int CElementSpanneinheit::PositionPruefen(CMachine* machine, int i, const std::vector<CDatenSpanneinheit>& records,
                                          bool readyCheck)
{
    const std::size_t n = records.size();
    const auto at = static_cast<std::size_t>(i);
    CSpanneinheit* c = machine && i >= 0 && at < n ? ClampOf(*machine, records[at].m_nIndex) : nullptr;
    // A record without its clamp cannot be placed at all.
    if (c == nullptr)
        return 4;
    const int k = records[at].m_nIndex;
    const double p = records[at].m_dPosition;
    const CMachineData* data = krv::GetMachineDataOf(machine->GetMachineKey());
    // Without machine data the offset counts as 0 and the check still runs.
    const double v = data ? data->m_Spannbock_X_Versatz : 0.0;
    if (p < c->m_Verschiebposition_Min || p > c->m_Verschiebposition_Max)
        return 4;
    // A neighbour's planned position is that of its own record in the list,
    // wherever it stands there (the clamps are planned from either end);
    // without one, its current position.
    auto planned = [&](int clamp, double& position) {
        // When the clamp has no record, position is left untouched, so the caller has to fill it
        // with the current position beforehand.
        for (const CDatenSpanneinheit& record : records)
            if (record.m_nIndex == clamp) {
                position = record.m_dPosition;
                return true;
            }
        return false;
    };
    if (CSpanneinheit* l = k > 0 ? ClampOf(*machine, k - 1) : nullptr) {
        double q = l->m_dSpannposition;
        const bool inList = planned(k - 1, q);
        // The left neighbour's position plus its collision width and the offset must not pass this
        // clamp by more than 0.1. Neighbour at 1000, width 150, offset 20 gives 1170: a planned
        // 1170 or 1169.95 passes, 1169 gives 1.
        if (l->m_bPositionBekannt && l->m_X_Kollision + q + v > p + 0.1)
            return 1;
        if ((inList || l->m_bPositionBekannt) && l->m_X_Kollision + l->m_dSpannposition + v > c->m_dSpannposition + 0.1)
            return 1;
    }
    // The mirrored test uses the right neighbour's collision width. With this clamp planned at
    // 1000, width 150 and offset 20, the limit is 1169.9: a neighbour at 1169.95 passes, one at
    // 1169 gives 2. Behind the last clamp ClampOf answers null and the test falls away.
    if (CSpanneinheit* r = ClampOf(*machine, k + 1)) {
        double s = r->m_dSpannposition;
        const bool inList = planned(k + 1, s);
        if (r->m_bPositionBekannt && r->m_X_Kollision + p + v - 0.1 > s)
            return 2;
        if ((inList || r->m_bPositionBekannt) && r->m_X_Kollision + c->m_dSpannposition + v - 0.1 > r->m_dSpannposition)
            return 2;
    }
    // Ready means marks 1 and 3 set, 2 and 4 clear, which is exactly the pattern that order 11
    // writes.
    if (readyCheck && !(c->m_bZustand1 && !c->m_bZustand2 && c->m_bZustand3 && !c->m_bZustand4))
        return 3;
    return 0;
}

bool CElementSpanneinheit::PositionenPruefen(CMachine* machine)
{
    // Only order 1 moves clamps to new positions, so the other orders have nothing to check and
    // pass.
    if (m_nAuftrag != 1)
        return true;
    if (machine == nullptr)
        return false;
    bool ok = true;
    for (std::size_t i = 0; i < m_Daten.size(); ++i) {
        if (ClampOf(*machine, m_Daten[i].m_nIndex) == nullptr)
            return false;
        const int r = PositionPruefen(machine, static_cast<int>(i), m_Daten, m_bBereitPruefen != 0);
        if (r < 1 || r > 4)
            continue;
        static constexpr unsigned kTexts[] = {kTextClampLeft, kTextClampRight, kTextClampNotReady, kTextClampRange};
        // Codes 1 to 4 pick the text at r - 1, so the table has to keep the order of
        // PositionPruefen's answers. Clamp indexes count from 0, the message from 1: index 2 is
        // shown as 3.
        m_strText = FormatHostInts(kTexts[r - 1], {m_Daten[i].m_nIndex + 1, m_nArbeitsgruppe, m_nDurchlauf});
        PostAfxMessageBox(m_strText, kWarningIcon);
        // The loop goes on after a conflict, so each conflicting clamp gets its own message, and
        // m_strText keeps the last one.
        ok = false;
    }
    return ok;
}

bool CElementSpanneinheit::AufMaschineAnwenden(CMachine* machine)
{
    if (machine == nullptr || m_nKanal != kClampChannel)
        return false;
    // This order concerns the machine as a whole, so it is finished before the records are looked
    // at and needs none.
    if (m_nAuftrag == 15) {
        machine->m_bSpannerGeschlossen = m_bSchliessen != 0;
        machine->m_bSpannzustandGesetzt = true;
        return true;
    }
    // A conflict is reported; the clamps still move as planned.
    PositionenPruefen(machine);
    for (CDatenSpanneinheit& record : m_Daten) {
        const int k = record.m_nIndex;
        CSpanneinheit* clamp = ClampOf(*machine, k);
        if (clamp == nullptr || clamp->GetKontur() == nullptr)
            return false;
        // The copy goes into the record and not the element, since one element can act on several
        // clamps.
        if (machine->m_bZustandAufzeichnen)
            record.m_Spanneinheit.Store(*clamp);
        switch (m_nAuftrag) {
        case 1: {
            // The distance is taken before the position is overwritten, since the contour is
            // shifted by the difference: from 1200 to 1350 it moves by 150. Reversing the two
            // lines would always give 0.
            const double d = record.m_dPosition - clamp->m_dSpannposition;
            clamp->m_dSpannposition = record.m_dPosition;
            clamp->m_bPositionBekannt = true;
            if (machine->m_bKonturenNachfuehren)
                clamp->GetKontur()->Verschieben(CVektor(d, 0.0, 0.0));
            break;
        }
        case 10:
        case 19:
            // The same four marks that a stop with order 4 sets. The contour is then rebuilt with
            // the profiles lying over this clamp.
            clamp->m_bZustand1 = clamp->m_bZustand2 = clamp->m_bZustand3 = clamp->m_bZustand4 = true;
            if (machine->m_bKonturenNachfuehren)
                RebuildClampContour(*machine, *clamp, k, ProfilesOnClamp(*machine, k));
            break;
        case 11:
            clamp->m_bZustand1 = true;
            clamp->m_bZustand2 = false;
            clamp->m_bZustand3 = true;
            clamp->m_bZustand4 = false;
            // The empty list rebuilds the contour without any profile, whatever lies over the
            // clamp.
            if (machine->m_bKonturenNachfuehren)
                RebuildClampContour(*machine, *clamp, k, {});
            break;
        default: break;
        }
    }
    return true;
}

namespace {
// Orders whose restore needs a stored clamp. This set and the one below do not overlap; an order
// in neither, such as 4, makes a restore with records fail.
bool StoresClampState(int order)
{
    return order == 1 || order == 3 || order == 5 || (order >= 8 && order <= 12) || order == 19;
}
// Orders for which a restore has nothing to put back and still succeeds.
bool PassesClampState(int order)
{
    return order == 2 || (order >= 13 && order <= 15);
}
}  // namespace

bool CElementSpanneinheit::HatMaschinenzustand(CMachine* machine)
{
    if (machine == nullptr || m_nKanal != kClampChannel || m_Daten.empty())
        return false;
    for (const CDatenSpanneinheit& record : m_Daten) {
        if (StoresClampState(m_nAuftrag)) {
            // One record with a copy is enough for a yes. The restore is stricter and needs a copy
            // in every record it reaches.
            if (record.m_Spanneinheit)
                return true;
        } else if (!PassesClampState(m_nAuftrag)) {
            return false;
        }
    }
    return false;
}

bool CElementSpanneinheit::MaschinenzustandAnwenden(CMachine* machine)
{
    if (machine == nullptr || m_nKanal != kClampChannel)
        return false;
    for (const CDatenSpanneinheit& record : m_Daten) {
        CSpanneinheit* clamp = ClampOf(*machine, record.m_nIndex);
        if (clamp == nullptr)
            return false;
        if (StoresClampState(m_nAuftrag)) {
            if (!record.m_Spanneinheit)
                return false;
            // The whole clamp comes back: position, marks and contour.
            *clamp = *record.m_Spanneinheit.Get();
        } else if (!PassesClampState(m_nAuftrag)) {
            return false;
        }
    }
    return true;
}

bool CElementSpanneinheit_Krv::AufMaschineAnwenden(CMachine* machine)
{
    if (!CElementSpanneinheit::AufMaschineAnwenden(machine))
        return false;
    if (m_nAuftrag != 1)
        return true;
    CBearbeitungseinheit_Krv* unit = FirstUnitKrv(machine);
    // The data supplies the X offset for the move below; without it the order fails even when the
    // list is empty, although the clamps have already been set.
    const CMachineData* data = krv::GetMachineDataOf(8);
    if (unit == nullptr || data == nullptr)
        return false;
    // The unit follows the last record in the list, in X only: position 1350 with an offset of 40
    // gives 1390. Y and Z stay unset. The result of the move does not affect the answer.
    if (!m_Daten.empty())
        unit->Move(machine, CVektor(m_Daten.back().m_dPosition + data->m_Dornversatz_X, kUnset, kUnset), false, false);
    return true;
}

// --- clamp table ---

bool CElementSpanntisch_Krv::AufMaschineAnwenden(CMachine* machine)
{
    const CMachineData* data = krv::GetMachineDataOf(-1);
    // Two table positions are required because the order picks entry 0 or entry 1 below.
    if (data == nullptr || data->m_VektorTischpositionen.size() < 2 || machine == nullptr || m_nKanal != kClampChannel)
        return false;
    const double y = data->m_VektorTischpositionen[m_nAuftrag == 0 ? 0 : 1].y;
    for (const auto& place : machine->m_Magazinplaetze) {
        if (place == nullptr || place->m_nBelegt != 1)
            continue;
        m_dGespeichertePlatzY = place->m_Position.y;
        place->m_Position.y = y;
        CVektor reference = machine->GetReferenzvektor();
        reference.y = y;
        machine->SetReferenzvektor(reference);
    }
    // Comes after the loop so that the contours are built from the places in their new position.
    RebuildClampContours(*machine);
    return true;
}

bool CElementSpanntisch_Krv::MaschinenzustandAnwenden(CMachine* machine)
{
    if (machine == nullptr || machine->m_Magazinplaetze.GetSize() == 0)
        return false;
    for (const auto& place : machine->m_Magazinplaetze) {
        if (place == nullptr || place->m_nBelegt != 1)
            continue;
        place->m_Position.y = m_dGespeichertePlatzY;
        CVektor reference = machine->GetReferenzvektor();
        reference.y = m_dGespeichertePlatzY;
        machine->SetReferenzvektor(reference);
    }
    // No contour is stored for this kind; the contours are built anew once the places are back.
    RebuildClampContours(*machine);
    return true;
}

// --- machining entry ---

namespace {
// Applying, asking and restoring share this lookup, so they act on the same unit. A unit of
// another type gives null through the cast and is refused like a missing one.
CBearbeitungseinheit_Krv* EntryUnit(CMachine* machine, int channel)
{
    if (machine == nullptr)
        return nullptr;
    const int index = GetAxisIndexFromChannel(channel);
    if (index < 0 || index > machine->m_Bearbeitungseinheiten.GetSize())
        return nullptr;
    return dynamic_cast<CBearbeitungseinheit_Krv*>(machine->GetUnitByIndex(index));
}

CMagazinplatz* PlaceOf(CMachine& machine, int index)
{
    if (index < 0 || index >= machine.m_Magazinplaetze.GetSize())
        return nullptr;
    return machine.m_Magazinplaetze.GetAt(index);
}
}  // namespace

bool CElementBasisEintrag_Krv::AufMaschineAnwenden(CMachine* machine)
{
    CBearbeitungseinheit_Krv* unit = EntryUnit(machine, m_nKanal);
    if (unit == nullptr || m_nAuftrag != 1)
        return false;
    // The copy is taken before the checks, so it exists even when the entry is refused afterwards.
    // StoreNew replaces an earlier copy with a new object.
    if (machine->m_bZustandAufzeichnen)
        m_Einheit.StoreNew(*unit);
    CBasisEintrag& e = m_BasisEintrag;
    // Entries that do not come from a macro are accepted without the checks below, and the part
    // length is left alone too.
    if (!e.m_Makro.m_bVonMakro)
        return true;
    CMagazinplatz* place = PlaceOf(*machine, e.GetBearbeitungseinheit());
    // The zero point is compared only for an occupied place, and only if the entry names a number
    // other than -1. It then has to equal the register that the earlier elements left in the unit.
    if (place != nullptr && place->IsOccupied()) {
        const int z = e.GetMagazinplatzNr(*machine);
        if (z != -1 && z != unit->m_nNullpunktRegister) {
            PostAfxMessageBox(kTextZeroPoint, kWarningIcon);
            return false;
        }
    }
    if (e.GetStatus() == 0) {
        // Starts as false, so missing tool data or a missing parameter is reported like a wrong
        // speed.
        bool speedOk = false;
        const CToolPlace& toolPlace = e.GetWerkzeugplatz();
        if (toolPlace.m_nZusatz == 2) {
            CToolData tool;
            // Speeds are floating-point values, so they are compared with a tolerance: 18000 and
            // 18000.000001 count as equal, 18000.1 does not.
            speedOk = machine->GetToolData(toolPlace, tool) && std::fabs(unit->m_dDrehzahl - tool.m_dDrehzahl) < 1e-5;
        } else {
            double speed = 0.0;
            speedOk = e.GetParameterCode1000(speed) && std::fabs(unit->m_dDrehzahl - speed) < 1e-5;
        }
        if (!speedOk) {
            PostAfxMessageBox(kTextSpindleSpeed, kWarningIcon);
            return false;
        }
    }
    // An entry that defines the part length: the section, its machining
    // data's length text and the length of its profile take the entry's X.
    if ((e.m_nFlags & 4) != 0 && place != nullptr) {
        if (CTeilabschnitt* section = place->GetTeilabschnitt()) {
            const double length = e.GetStartPositionRoh().x;
            section->SetLaenge(length);
            if (CBgDaten* bg = section->GetBgDaten())
                if (CProfilDaten* profile = bg->GetProfilDaten())
                    profile->m_Kenndaten.m_dProfilLaenge = length;
        }
    }
    return true;
}

bool CElementBasisEintrag_Krv::HatMaschinenzustand(CMachine* machine)
{
    return EntryUnit(machine, m_nKanal) != nullptr && m_nAuftrag == 1 && m_Einheit;
}

bool CElementBasisEintrag_Krv::MaschinenzustandAnwenden(CMachine* machine)
{
    CBearbeitungseinheit_Krv* unit = EntryUnit(machine, m_nKanal);
    if (unit == nullptr || m_nAuftrag != 1 || !m_Einheit)
        return false;
    unit->Copy(*m_Einheit.Get());
    return true;
}
