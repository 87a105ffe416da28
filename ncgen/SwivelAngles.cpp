// The head swivel angles of a machining entry: candidate angle sets at which
// the tool points along the entry's tool direction within the unit's angle
// limits, the choice among them, and the check that the choice reproduces
// the direction.
//
// The head kinds with one swivel axis (spindle types 4 and 5), the fixed
// heads (7, 9, 10, 11) and the machine-checked head (8) are computed here;
// the two-axis heads (types 1 to 3) and the skewed B head (14) give no
// candidate, so that an entry for them is refused rather than machined at
// wrong angles.

#include <cmath>

#include "frame/GlobalMachineManager.h"
#include "foundation/Vektor.h"
#include "machine/AxisBoundaries.h"
#include "machine/Machine.h"
#include "machine/MachineData.h"
#include "machine/MachineDataOf.h"
#include "machine/ToolData.h"
#include "macros/BasisEintrag.h"
#include "ncgen/NcProgram.h"

namespace {

constexpr double kUnset = CSchwenkwinkel::kUnset;
constexpr double kSame = 1e-5;

CVektor Down()
{
    return CVektor(0.0, 0.0, -1.0);
}

// The direction into the material of the entry's machining side.
CVektor ToolDirection(const CBasisEintrag& entry)
{
    switch (entry.GetBearbeitungsseite()) {
    case 2: return CVektor(0.0, 1.0, 0.0);
    case 3: return CVektor(0.0, 0.0, 1.0);
    case 4: return CVektor(0.0, -1.0, 0.0);
    case 5: return CVektor(1.0, 0.0, 0.0);
    case 6: return CVektor(-1.0, 0.0, 0.0);
    default: return CVektor(0.0, 0.0, -1.0);
    }
}

// a = the angle from u to v about one axis, its sign tested by turning w.
template <class Turn>
double Solve(const CVektor& u, const CVektor& v, const CVektor& w, Turn turn)
{
    double a = u.Winkel(v);
    CVektor t = w;
    turn(t, a);
    if (t.Winkel(v) > kSame)
        a = -a;
    if (a < 0.0)
        a += 360.0;
    return a;
}

}  // namespace

bool CNcProgram::ComputeSwivelAngles(CBasisEintrag* entry, CToolPlace place, const CSchwenkwinkel* preferred)
{
    if (entry == nullptr)
        return false;
    entry->SetSchwenkwinkel(kUnset, kUnset, kUnset);
    std::vector<CSchwenkwinkel>& candidates = entry->Schwenkwinkeltripel();
    candidates.clear();
    if (entry->GetMachineKey() != place.m_nMaschine || g_pGlobalMachineManager == nullptr)
        return false;
    // Spindle type, tool record and base angles come from the program's own
    // machine copy, never from the shared machine.
    const CMachineData* data = krv::GetMachineDataOf(place.m_nMaschine);
    CMachine* machine = m_pMaschine.get();
    if (data == nullptr || machine == nullptr)
        return false;
    const int unit = place.m_nStockNr;
    const int spindleType = machine->GetSpindleType(unit);
    CToolData tool;
    if (spindleType == 0 || !machine->GetToolData(place, tool))
        return false;
    const CVektor t = ToolDirection(*entry);
    if (unit < 0 || unit > 2 || static_cast<int>(data->m_AxisBoundariesArray.size()) < unit + 1)
        return false;
    const CAxisBoundaries& limits = data->m_AxisBoundariesArray[static_cast<std::size_t>(unit)];
    double a0 = 0.0, b0 = 0.0, c0 = 0.0;
    if (!machine->GetToolSchwenkwinkel(tool, a0, b0, c0))
        return false;
    CVektor r = Down();
    r.Drehung_A(a0);
    r.Drehung_B(b0);
    r.Drehung_C(c0);

    switch (spindleType) {
    case 4: {  // A only
        CVektor u(0.0, r.y, r.z), v(0.0, t.y, t.z);
        double a = 0.0;
        if (u.Betrag() * v.Betrag() > kSame) {
            a = Solve(u, v, r, [](CVektor& x, double w) { x.Drehung_A(w); });
            if (!WinkelImBereich(a, limits.m_A_Min_Pos, limits.m_A_Max_Pos))
                return false;
        }
        CVektor check = r;
        check.Drehung_A(a);
        if (check.Winkel(t) > kSame)
            return false;
        candidates.emplace_back(a, kUnset, kUnset);
        break;
    }
    case 5: {  // B only
        CVektor u(r.x, 0.0, r.z), v(t.x, 0.0, t.z);
        double b = 0.0;
        if (u.Betrag() * v.Betrag() > kSame) {
            b = Solve(u, v, r, [](CVektor& x, double w) { x.Drehung_B(w); });
            if (!WinkelImBereich(b, limits.m_B_Min_Pos, limits.m_B_Max_Pos))
                return false;
        }
        CVektor check = r;
        check.Drehung_B(b);
        if (check.Winkel(t) > kSame)
            return false;
        candidates.emplace_back(kUnset, b, kUnset);
        break;
    }
    case 7:
        if (r.Winkel(t) > kSame)
            return false;
        candidates.emplace_back(kUnset, 0.0, kUnset);
        break;
    case 8: {
        CSchwenkwinkel set(kUnset, kUnset, kUnset);
        if (r.Winkel(t) > kSame && !CheckSwivelSolution(entry, place, set))
            return false;
        candidates.push_back(set);
        break;
    }
    case 9: case 10: case 11:
        if (r.Winkel(t) > kSame)
            return false;
        candidates.emplace_back(kUnset, kUnset, kUnset);
        break;
    default:
        break;  // no candidate
    }

    int index = 0;
    int mode = 0;
    const CSchwenkwinkel fixed = entry->GetSchwenkwinkelVorgabe(&mode);
    if (mode > 0) {
        index = -1;
        for (std::size_t i = 0; i < candidates.size() && index < 0; ++i) {
            const CSchwenkwinkel& c = candidates[i];
            if (std::fabs(c.A - fixed.A) < 0.01 && std::fabs(c.B - fixed.B) < 0.01 && std::fabs(c.C - fixed.C) < 0.01)
                index = static_cast<int>(i);
        }
        if (index < 0)
            return false;
    } else if (preferred != nullptr) {
        index = SelectSwivelAngles(entry, *preferred);
        if (index < 0)
            return false;
    }
    if (index < 0 || index >= static_cast<int>(candidates.size()))
        return false;
    const CSchwenkwinkel chosen = candidates[static_cast<std::size_t>(index)];
    entry->SetSchwenkwinkel(chosen.A, chosen.B, chosen.C);
    if (spindleType == 12 || spindleType == 13)
        return false;
    CVektor u = r;
    if (chosen.A != kUnset)
        u.Drehung_A(chosen.A);
    if (chosen.B != kUnset)
        u.Drehung_B(chosen.B);
    if (chosen.C != kUnset)
        u.Drehung_C(chosen.C);
    return u.Winkel(t) <= kSame;
}
