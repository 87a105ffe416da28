/*
 * Tests parts and bars against a magazine place, stores copies of them there and works out the X
 * range they take. PutPart and PutBar reset the occupied range and the side flags, have
 * PlaceEntries check and shift the machine entries, and only then store the copy and mark the
 * place as occupied. The installed part data reader and g_pGlobalMachineManager supply the data
 * behind this.
 */
#include "machine/Magazinplatz_Krv.h"

#include <algorithm>

#include "frame/GlobalMachineManager.h"
#include "frame/MachineIdentifier.h"
#include "frame/StoerkonturVariable.h"
#include "machine/AxisBoundaries.h"
#include "machine/Machine.h"
#include "machine/MachineData_Krv.h"
#include "machine/MachineEntryFacts.h"
#include "machine/PartDataFacts.h"
#include "machine/SaveMachine.h"

IMPLEMENT_DYNCREATE(CMagazinplatz_Krv, CMagazinplatz)

namespace {

double WidthOf(const CBgDaten* bg)
{
    krv::PartDataFacts facts;
    // Zero stands for a null BG, a missing reader and a BG without a profile alike, so callers
    // need no test of their own.
    return bg != nullptr && krv::ReadPartData(*bg, facts) && facts.hasProfile ? facts.profileWidth : 0.0;
}

}  // namespace

CMagazinplatz_Krv::CMagazinplatz_Krv(const CMagazinplatz_Krv& other) : CMagazinplatz()
{
    CopyFrom(other);
}

bool CMagazinplatz_Krv::IsFreeAndUsable(CBgDaten* part, int)
{
    if (IsOccupied())
        return false;
    CVektor position = m_Position;
    return TeilPasst(part, position, nullptr);
}

bool CMagazinplatz_Krv::PutPart(CBgDaten* part, int)
{
    krv::PartDataReader* reader = krv::GetPartDataReader();
    if (part == nullptr || reader == nullptr)
        return false;
    // PlaceEntries only widens the range and only sets side flags, so both must start afresh here.
    // At position 1000 a part 500 wide starts with 700 to 1800.
    m_dBelegtXMin = m_Position.x - kPartMargin;
    m_dBelegtXMax = m_Position.x + WidthOf(part) + kPartMargin;
    m_bSeite1 = false;
    m_bSeite2 = false;
    if (!PlaceEntries(reader->GetEntries(*part)))
        return false;
    // The copy is made after PlaceEntries has shifted the entries of the part itself, so the
    // stored section carries the offsets for this place.
    m_pTeilabschnitt = reader->NewPartSection(*part);
    m_nBelegt = 1;
    return true;
}

bool CMagazinplatz_Krv::PutBar(CStab* bar, int)
{
    krv::PartDataReader* reader = krv::GetPartDataReader();
    if (bar == nullptr || reader == nullptr)
        return false;
    m_dBelegtXMin = m_Position.x - kPartMargin;
    m_dBelegtXMax = m_Position.x + WidthOf(reader->GetBarBg(*bar, 2)) + kPartMargin;
    m_bSeite1 = false;
    m_bSeite2 = false;
    // The BGs share one range and one pair of side flags: each call widens what the ones before
    // left. Empty slots are skipped, and the first refusal ends the placement before the bar is
    // stored.
    for (int i = 0; i < reader->GetBarBgCount(); ++i)
        if (CBgDaten* bg = reader->GetBarBg(*bar, i))
            if (!PlaceEntries(reader->GetEntries(*bg)))
                return false;
    m_pStab = reader->CopyBar(*bar);
    m_nBelegt = 1;
    return true;
}

bool CMagazinplatz_Krv::PlaceEntries(krv::MachineEntryList& entries)
{
    // Without entries the part is accepted even when there is no machine data, and the X limits
    // below are not tested.
    if (entries.EntryCount() == 0)
        return true;
    CGlobalMachineManager* manager = g_pGlobalMachineManager;
    CSaveMachine* proxy = manager ? manager->GetSaveMachinePointer(CMachineIdentifier::kTypeKrv) : nullptr;
    const CMachineData* data = manager ? manager->GetMachineData(CMachineIdentifier::kTypeKrv) : nullptr;
    if (proxy == nullptr || data == nullptr)
        return false;

    const CBgDaten* firstBg = nullptr;
    bool haveFirst = false;
    for (int i = 0; i < entries.EntryCount(); ++i) {
        CBasisEintrag* entry = entries.EntryAt(i);
        if (entry == nullptr)
            continue;
        krv::MachineEntryFacts facts;
        if (!krv::ReadMachineEntry(*entry, facts))
            return false;
        // Only the first entry read supplies the BG whose width enters the limit test at the end.
        // If its BG is null, that width is 0 and later entries do not replace it.
        if (!haveFirst) {
            firstBg = facts.bg;
            haveFirst = true;
        }
        switch (facts.side) {
        case 1: m_bSeite1 = true; break;
        case 2: m_bSeite2 = true; break;
        default: return false;
        }
        // The entry's frame takes the zero point of the end its X is measured
        // from: that end is probed and numbered as well.
        if (facts.clampingSide == 1)
            m_bSeite1 = true;
        else if (facts.clampingSide == 2)
            m_bSeite2 = true;
        if (!proxy->CheckBasisEintragMachine(m_nPlatzNr, entry))
            return false;
        // The travel range and the spindle extent after the entry was moved.
        if (!krv::ShiftMachineEntryOffsetToX(*entry, m_Position.x) || !krv::ReadMachineEntry(*entry, facts))
            return false;
        // The offset u pushes both ends outward. With position 1000, u = 20 and a travel minimum
        // plus spindle minimum of -400, lo is -420 and the range reaches down to 578, below the
        // 700 that the margin alone gives.
        const double u = facts.unitValue + data->m_Spannbock_X_Versatz;
        const double lo = (facts.travelMinRaw + facts.spindleMin).x - u;
        const double hi = (facts.travelMaxRaw + facts.spindleMax).x + u;
        m_dBelegtXMin = std::min(m_dBelegtXMin, m_Position.x + lo - 2.0);
        m_dBelegtXMax = std::max(m_dBelegtXMax, m_Position.x + hi + 2.0);
    }

    CStoerkonturVariableArray* variables = nullptr;
    double o = 0.0;
    if (!manager->GetMachineVariables(variables, CMachineIdentifier::kTypeKrv) || variables == nullptr ||
        !variables->GetWert(&o, "X_Offset_Messanschlag", 0))
        return false;
    if (data->m_AxisBoundariesArray.empty())
        return false;
    const double xMin = data->m_AxisBoundariesArray.front().m_X_Min_Pos;
    const double xMax = data->m_AxisBoundariesArray.front().m_X_Max_Pos;
    const double w = WidthOf(firstBg);
    const double g = data->m_GlobalerAufspannversatz_X;
    // Side 2 is tested at the far end of the part, side 1 at its start. With position 1000, w =
    // 500, o = 10 and g = 5, the values are 1495 against xMax and 985 against xMin; a value equal
    // to the limit passes.
    if (m_bSeite2 && m_Position.x + w - o + g > xMax)
        return false;
    if (m_bSeite1 && m_Position.x - o - g < xMin)
        return false;
    return true;
}

bool CMagazinplatz_Krv::ComputeReferencePosition(CVektor& out, CBgDaten* part, CMachine* machine,
                                                 CMachineData* machineData, CStoerkonturVariableArray* variables,
                                                 std::string& message)
{
    if (IsOccupied()) {
        out = m_Position;
        return true;
    }
    out = m_BasisPosition;
    // Only this check is handed the message, so a failure in DetermineReferenceX returns false
    // without a text from here.
    if (!CheckClampingLimits(out, part, message))
        return false;
    return DetermineReferenceX(out, part, machine, machineData, variables, kSearchGap, kSearchMargin);
}

bool CMagazinplatz_Krv::GetPartXRange(std::pair<double, double>& range, const CVektor& r, CBgDaten* part,
                                      CMachine* machine)
{
    krv::PartDataReader* reader = krv::GetPartDataReader();
    if (part == nullptr || machine == nullptr || reader == nullptr)
        return false;
    const CMachineData* data =
        g_pGlobalMachineManager ? g_pGlobalMachineManager->GetMachineData(CMachineIdentifier::kTypeKrv) : nullptr;
    if (data == nullptr || data->m_AxisBoundariesArray.empty())
        return false;
    // Starts from the bare width without kPartMargin: r.x = 1000 and width 500 give 1000 to 1500.
    // The entries can only widen this; they are taken relative to r and not shifted.
    range = {r.x, r.x + WidthOf(part)};
    const double offset = machine->GetAufspannversatz(m_nPlatzNr);
    const CVektor two(2.0, 2.0, 2.0);
    return krv::ForEachMachineEntryFacts(reader->GetEntries(*part), [&](const krv::MachineEntryFacts& facts) {
        CVektor lo = r + facts.travelMinRaw;
        lo.x -= offset;
        CVektor hi = r + facts.travelMaxRaw;
        hi.x += offset;
        const CVektor mn = facts.spindleMin + lo + two;
        const CVektor mx = facts.spindleMax + hi + two;
        range.first = std::min(range.first, mn.x);
        range.second = std::max(range.second, mx.x);
        return true;
    });
}
