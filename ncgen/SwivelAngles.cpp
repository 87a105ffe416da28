// The head swivel angles of a machining entry: candidate angle sets at which
// the tool points along the entry's tool direction within the unit's angle
// limits, the choice among them, and the check that the choice reproduces
// the direction.
//
// Head kinds (spindle types): two swivel axes (1 A and B, 2 B and C, 3 A and
// C), one axis (4 A, 5 B), fixed heads (7, 9, 10, 11), the machine-checked
// head (8) and the B head on a skewed axis with C (14). Types 6, 12 and 13
// give no candidate.

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>

#include "foundation/Vektor.h"
#include "frame/GlobalMachineManager.h"
#include "machine/AxisBoundaries.h"
#include "machine/Machine.h"
#include "machine/MachineData.h"
#include "machine/MachineDataOf.h"
#include "machine/SaveMachine.h"
#include "machine/ToolData.h"
#include "machine/ToolStockMaps.h"
#include "macros/BasisEintrag.h"
#include "ncgen/NcProgram.h"
#include "ncgen/ToolDirection.h"

namespace {

constexpr double kUnset = CSchwenkwinkel::kUnset;
constexpr double kSame = 1e-5;

CVektor Down()
{
    return CVektor(0.0, 0.0, -1.0);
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

// Axes of the head: 0 A about X, 1 B about Y, 2 C about Z.
void Turn(CVektor& v, int axis, double angle)
{
    switch (axis) {
    case 0: v.Drehung_A(angle); break;
    case 1: v.Drehung_B(angle); break;
    default: v.Drehung_C(angle); break;
    }
}

CVektor Turned(CVektor v, int axis, double angle)
{
    Turn(v, axis, angle);
    return v;
}

// v with its coordinate along the axis set to 0.
CVektor Projected(CVektor v, int axis)
{
    switch (axis) {
    case 0: v.x = 0.0; break;
    case 1: v.y = 0.0; break;
    default: v.z = 0.0; break;
    }
    return v;
}

// Above 360: 360 off until it is not; negative (when asked): 360 added once.
double Reduced(double a, bool negativeToo = false)
{
    if (negativeToo && a < 0.0)
        a += 360.0;
    while (a > 360.0)
        a -= 360.0;
    return a;
}

bool InRange(const CAxisBoundaries& limits, int axis, double angle)
{
    switch (axis) {
    case 0: return WinkelImBereich(angle, limits.m_A_Min_Pos, limits.m_A_Max_Pos);
    case 1: return WinkelImBereich(angle, limits.m_B_Min_Pos, limits.m_B_Max_Pos);
    default: return WinkelImBereich(angle, limits.m_C_Min_Pos, limits.m_C_Max_Pos);
    }
}

// (0, 0, -1) turned about X by a, about Y by b, about Z by c.
CVektor DownTurned(double a, double b, double c)
{
    CVektor r = Down();
    r.Drehung_A(a);
    r.Drehung_B(b);
    r.Drehung_C(c);
    return r;
}

// The candidates of a head with two swivel axes (spindle types 1 to 3) for
// the tool direction t, from the tool's base angles and r0, (0, 0, -1)
// turned by them as DownTurned(a0, b0, c0) turns it; cValue is the C the
// entry keeps when t lies along Z, preferredA the machine's hook for the A
// to start from (type 1). False when no pair reaches t.
bool TwoAxisCandidates(int spindleType, const CToolData& tool, const CVektor& t, const CAxisBoundaries& limits,
                       double a0, double b0, double c0, const CVektor& r0, double cValue,
                       const std::function<bool(CSchwenkwinkel&)>& preferredA, std::vector<CSchwenkwinkel>& candidates)
{
    // The axis solved first (B for type 1, C for 2 and 3) and the one solved
    // from it (A for 1 and 3, B for 2).
    const int f = spindleType == 1 ? 1 : 2;
    const int s = spindleType == 2 ? 1 : 0;
    const bool mounted = tool.m_ToolPlace.m_nArt == CToolPlace::kArtMounted;
    // A mounted tool of an A head can only point straight up.
    if (spindleType != 2 && mounted && t != CVektor(0.0, 0.0, 1.0))
        return false;

    CVektor r = r0;
    double o = 0.0;
    double first = 0.0;
    CVektor u = Projected(r, f), v = Projected(t, f);
    if (u.Betrag() * v.Betrag() > kSame) {
        first = Solve(u, v, u, [f](CVektor& x, double w) { Turn(x, f, w); });
        if (spindleType == 2 && !InRange(limits, f, first))
            first = Reduced(first + 180.0);
    } else if (v.Betrag() > kSame) {
        // The tool direction lies along the reference: solve from a head
        // turned by the second axis first.
        if (spindleType == 1) {
            CSchwenkwinkel preferred;
            if (!preferredA(preferred))
                return false;
            o = preferred.A;
            r = DownTurned(o + a0, b0, c0);
        } else if (spindleType == 2) {
            o = 90.0;
            r = DownTurned(a0, b0 + 90.0, c0);
        } else {
            o = 90.0;
            r = DownTurned(a0 + 90.0, b0, c0);
        }
        u = Projected(r, f);
        v = Projected(t, f);
        if (!(u.Betrag() * v.Betrag() > kSame))
            return false;
        first = Solve(u, v, u, [f](CVektor& x, double w) { Turn(x, f, w); });
        if (!InRange(limits, f, first)) {
            first += 180.0;
            if (first > 360.0)
                first -= 360.0;
        }
    } else {
        first = spindleType == 1 ? 90.0 : cValue;
    }
    if (!InRange(limits, f, first))
        return false;

    double w = t.Winkel(Turned(r, f, first));
    if (w > kSame) {
        const CVektor p = Projected(Turned(r, f, first), f), q = Projected(t, f);
        if (std::fabs(p.Betrag() * q.Betrag() - std::fabs(p.Skalarprodukt(q))) > kSame)
            return false;
        CVektor x = r;
        Turn(x, s, w);
        Turn(x, f, first);
        if (x.Winkel(t) > kSame)
            w = -w;
        if (w < 0.0)
            w += 360.0;
        if (spindleType == 1) {
            if (!InRange(limits, s, w + o)) {
                // The other side: B turned by 180 degrees.
                const double w2 = t.Winkel(Turned(r, f, first + 180.0));
                CVektor y = r;
                Turn(y, s, w2);
                Turn(y, f, first + 180.0);
                double m = y.Winkel(t) > kSame ? -w2 : w2;
                if (m < 0.0)
                    m += 360.0;
                if (y.Betrag() * t.Betrag() <= kSame)
                    m = 0.0;
                if (!InRange(limits, s, m))
                    return false;
                first += 180.0;
                w = m;
            }
        } else if (!InRange(limits, s, spindleType == 2 ? w - o : w + o)) {
            return false;
        }
    } else {
        w = 0.0;
    }
    const double second = Reduced(w + o);
    if (spindleType == 1 && !InRange(limits, s, second))
        return false;
    if (spindleType != 1 && !InRange(limits, f, first))
        return false;
    // The chosen pair must reproduce the tool direction from the base angles.
    CVektor check = Down();
    if (spindleType == 1) {
        check.Drehung_A(second + a0);
        check.Drehung_B(first + b0);
    } else if (spindleType == 2) {
        check.Drehung_B(second + b0);
        check.Drehung_C(first + c0);
    } else {
        check.Drehung_A(second + a0);
        check.Drehung_C(first + c0);
    }
    if (check.Winkel(t) > kSame)
        return false;

    auto triple = [&](double sv, double fv) {
        CSchwenkwinkel c(kUnset, kUnset, kUnset);
        (s == 0 ? c.A : c.B) = sv;
        (f == 1 ? c.B : c.C) = fv;
        return c;
    };
    candidates.push_back(triple(second, first));
    if (mounted && spindleType != 2) {
        if (spindleType == 1 || spindleType == 3) {
            const double a = Reduced(second, true);
            for (double d : {0.0, 180.0, 90.0, 270.0}) {
                const double fv = Reduced(first + d);
                if (InRange(limits, s, a) && InRange(limits, f, fv))
                    candidates.push_back(triple(a, fv));
            }
        }
    } else if (!mounted) {
        // The mirrored solution: the second axis the other way round, the
        // first one half a turn on.
        const double s2 = Reduced(spindleType == 2 ? -(second + b0) - b0 : -second, true);
        const double f2 = Reduced(first + 180.0, true);
        if (InRange(limits, s, s2) && InRange(limits, f, f2))
            candidates.push_back(triple(s2, f2));
    }
    return true;
}

// Spindle type 14: B about an axis tilted about X by k (the machine's skew
// angle A less 90), and C: the axis about which the entry turns its vectors
// and its interference region. Two candidates; false when no B turns the
// reference r onto the direction t.
bool SkewedAxisCandidates(double k, const CVektor& r, const CVektor& t, std::vector<CSchwenkwinkel>& candidates)
{
    CVektor n = r;
    n.Drehung_A(-k);
    const double phi = k * -0.017453292519943295;
    if (std::fabs(n.z) < 1e-12 || std::fabs(std::cos(phi)) < 1e-12)
        return false;  // no B turns the reference onto the direction
    double x = ((std::sin(phi) * t.z + n.y) / std::cos(phi) * std::sin(phi) + std::cos(phi) * t.z) / n.z;
    if (std::fabs(x) > 1.0) {
        if (std::fabs(x) > 1.0001)
            return false;
        x = x > 0.0 ? 1.0 : -1.0;
    }
    const double b1 = std::acos(x) * 57.29577951308232;
    const double bs[2] = {b1, 360.0 - b1};
    const CVektor pt(t.x, t.y, 0.0);
    for (double b : bs) {
        CVektor u = n;
        u.Drehung_B(b);
        u.Drehung_A(k);
        u.z = 0.0;
        double c = 0.0;
        if (pt.Betrag() > 0.001 && u.Betrag() > 0.001) {
            c = pt.Winkel(u);
            u.Drehung_C(c);
            if (pt.Winkel(u) > kSame)
                c = 360.0 - c;
        }
        candidates.emplace_back(kUnset, b, c);
    }
    return true;
}

// The angle that turns r about one axis onto t (u and v: r and t without
// their part along that axis), and miss, the angle between the turned r and
// t; false when the angle lies outside lo..hi or the turned r misses t.
template <class Turn>
bool OneAxisAngle(const CVektor& u, const CVektor& v, const CVektor& r, const CVektor& t, double lo, double hi,
                  Turn turn, double& angle, double& miss)
{
    angle = 0.0;
    if (u.Betrag() * v.Betrag() > kSame) {
        angle = Solve(u, v, r, turn);
        if (!WinkelImBereich(angle, lo, hi))
            return false;
    }
    CVektor check = r;
    turn(check, angle);
    miss = check.Winkel(t);
    return !(miss > kSame);
}

// OneAxisAngle for a head that turns about X (axis 0) or Y (axis 1). The
// answer depends on nothing but the arguments: the last one of the thread is
// kept with them and given again for the same bits (the checks of one tool
// search ask with the same base angles, side and limits at every place).
bool OneAxisSolution(int axis, const CVektor& r, const CVektor& t, double lo, double hi, double& angle, double& miss)
{
    struct Memo {
        bool filled = false;
        int axis = 0;
        double in[8] = {};
        bool reached = false;
        double angle = 0.0;
        double miss = 0.0;
    };
    thread_local Memo memo;
    const double in[8] = {r.x, r.y, r.z, t.x, t.y, t.z, lo, hi};
    if (memo.filled && memo.axis == axis && std::memcmp(memo.in, in, sizeof in) == 0) {
        angle = memo.angle;
        miss = memo.miss;
        return memo.reached;
    }
    const bool reached = axis == 0 ? OneAxisAngle(
                                         CVektor(0.0, r.y, r.z), CVektor(0.0, t.y, t.z), r, t, lo, hi,
                                         [](CVektor& x, double w) { x.Drehung_A(w); }, angle, miss)
                                   : OneAxisAngle(
                                         CVektor(r.x, 0.0, r.z), CVektor(t.x, 0.0, t.z), r, t, lo, hi,
                                         [](CVektor& x, double w) { x.Drehung_B(w); }, angle, miss);
    memo.filled = true;
    memo.axis = axis;
    std::memcpy(memo.in, in, sizeof in);
    memo.reached = reached;
    memo.angle = angle;
    memo.miss = miss;
    return reached;
}

bool SameBits(double a, double b)
{
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

// The candidates of the head for the tool's base angles a0, b0, c0 and the
// unit's limits, the choice among them and its check; set tells whether the
// entry's angles were set.
bool CandidatesAndChoice(CNcProgram& program, CBasisEintrag* entry, const CToolPlace& place,
                         const CSchwenkwinkel* preferred, const CMachineData* data, int spindleType,
                         const CToolData& tool, int unit, const CVektor& t, const CAxisBoundaries& limits, double a0,
                         double b0, double c0, bool& set)
{
    std::vector<CSchwenkwinkel>& candidates = entry->Schwenkwinkeltripel();
    CVektor r = Down();
    r.Drehung_A(a0);
    r.Drehung_B(b0);
    r.Drehung_C(c0);
    // A one-axis head turns r by its angle and measures the miss of t once:
    // the same turn of the chosen angle need not be measured again.
    double checkedA = kUnset, checkedB = kUnset, checkedMiss = 0.0;
    bool checked = false;

    switch (spindleType) {
    case 1:
    case 2:
    case 3: {
        const CSchwenkwinkel fixed = entry->GetSchwenkwinkelVorgabe();
        const double cValue = fixed.C != kUnset ? fixed.C : 0.0;
        auto hook = [&program, unit](CSchwenkwinkel& out) { return program.GetPreferredSwivelAngles(3 + unit, out); };
        if (!TwoAxisCandidates(spindleType, tool, t, limits, a0, b0, c0, r, cValue, hook, candidates))
            return false;
        break;
    }
    case 14:
        if (!SkewedAxisCandidates(data->m_dSkewAngle_A - 90.0, r, t, candidates))
            return false;
        break;
    case 4: {  // A only
        double a = 0.0;
        if (!OneAxisSolution(0, r, t, limits.m_A_Min_Pos, limits.m_A_Max_Pos, a, checkedMiss))
            return false;
        candidates.emplace_back(a, kUnset, kUnset);
        checkedA = a;
        checked = a != kUnset;
        break;
    }
    case 5: {  // B only
        double b = 0.0;
        if (!OneAxisSolution(1, r, t, limits.m_B_Min_Pos, limits.m_B_Max_Pos, b, checkedMiss))
            return false;
        candidates.emplace_back(kUnset, b, kUnset);
        checkedB = b;
        checked = b != kUnset;
        break;
    }
    case 7:
        if (r.Winkel(t) > kSame)
            return false;
        candidates.emplace_back(kUnset, 0.0, kUnset);
        break;
    case 8: {
        CSchwenkwinkel set(kUnset, kUnset, kUnset);
        if (r.Winkel(t) > kSame && !program.CheckSwivelSolution(entry, place, set))
            return false;
        candidates.push_back(set);
        break;
    }
    case 9:
    case 10:
    case 11:
        if (r.Winkel(t) > kSame)
            return false;
        candidates.emplace_back(kUnset, kUnset, kUnset);
        break;
    default: break;  // no candidate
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
        index = program.SelectSwivelAngles(entry, *preferred);
        if (index < 0)
            return false;
    }
    if (index < 0 || index >= static_cast<int>(candidates.size()))
        return false;
    const CSchwenkwinkel chosen = candidates[static_cast<std::size_t>(index)];
    entry->SetSchwenkwinkel(chosen.A, chosen.B, chosen.C);
    set = true;
    if (spindleType == 12 || spindleType == 13)
        return false;
    if (checked && SameBits(chosen.A, checkedA) && SameBits(chosen.B, checkedB) && SameBits(chosen.C, kUnset))
        return checkedMiss <= kSame;
    CVektor u = r;
    if (chosen.A != kUnset)
        u.Drehung_A(chosen.A);
    if (chosen.B != kUnset) {
        if (spindleType == 14) {
            const double k = data->m_dSkewAngle_A - 90.0;
            u.Drehung_A(-k);
            u.Drehung_B(chosen.B);
            u.Drehung_A(k);
        } else {
            u.Drehung_B(chosen.B);
        }
    }
    if (chosen.C != kUnset)
        u.Drehung_C(chosen.C);
    return u.Winkel(t) <= kSame;
}

// The answer of a one-axis head (types 4 and 5) asked without preferred
// angles depends on nothing but the head kind, the tool's base angles, the
// tool direction, the limits of the head's axis and the angles the entry asks
// for with their mode. The last one of the thread is kept with them: the
// candidate it listed (at most one), whether it set the entry's angles (to
// that candidate) and its answer, given again for the same bits (the keep
// checks of a tool search, and those of the entry's wall copies, ask with the
// same ones again and again).
struct OneAxisAnswer {
    static constexpr std::size_t kInputs = 13;
    bool filled = false;
    double in[kInputs] = {};
    bool listed = false, set = false, reached = false;
    double a = 0.0, b = 0.0, c = 0.0;
};

// The swivel computation of ComputeSwivelAngles once the tool record of the
// place is had (the record stays with the caller).
bool SwivelAnglesWithTool(CNcProgram& program, CBasisEintrag* entry, const CToolPlace& place,
                          const CSchwenkwinkel* preferred, const CMachineData* data, CMachine* machine,
                          CSaveMachine* proxy, int spindleType, const CToolData& tool)
{
    const int unit = place.m_nStockNr;
    const CVektor t = ToolDirectionOf(*entry);
    if (unit < 0 || unit > 2 || static_cast<int>(data->m_AxisBoundariesArray.size()) < unit + 1)
        return false;
    const CAxisBoundaries& limits = data->m_AxisBoundariesArray[static_cast<std::size_t>(unit)];
    double a0 = 0.0, b0 = 0.0, c0 = 0.0;
    if (!(machine ? machine->GetToolSchwenkwinkel(tool, a0, b0, c0) : proxy->GetToolSchwenkwinkel(tool, a0, b0, c0)))
        return false;
    bool set = false;
    if ((spindleType != 4 && spindleType != 5) || preferred != nullptr)
        return CandidatesAndChoice(program, entry, place, preferred, data, spindleType, tool, unit, t, limits, a0, b0,
                                   c0, set);
    int asked = 0;
    const CSchwenkwinkel wanted = entry->GetSchwenkwinkelVorgabe(&asked);
    const bool axisA = spindleType == 4;
    const double in[OneAxisAnswer::kInputs] = {static_cast<double>(spindleType),
                                               a0,
                                               b0,
                                               c0,
                                               t.x,
                                               t.y,
                                               t.z,
                                               axisA ? limits.m_A_Min_Pos : limits.m_B_Min_Pos,
                                               axisA ? limits.m_A_Max_Pos : limits.m_B_Max_Pos,
                                               static_cast<double>(asked),
                                               wanted.A,
                                               wanted.B,
                                               wanted.C};
    std::vector<CSchwenkwinkel>& candidates = entry->Schwenkwinkeltripel();
    thread_local OneAxisAnswer kept;
    OneAxisAnswer& answer = kept;
    if (answer.filled && std::memcmp(answer.in, in, sizeof in) == 0) {
        if (answer.listed)
            candidates.emplace_back(answer.a, answer.b, answer.c);
        if (answer.set)
            entry->SetSchwenkwinkel(answer.a, answer.b, answer.c);
        return answer.reached;
    }
    const bool reached = CandidatesAndChoice(program, entry, place, preferred, data, spindleType, tool, unit, t, limits,
                                             a0, b0, c0, set);
    answer.filled = true;
    std::memcpy(answer.in, in, sizeof in);
    answer.listed = !candidates.empty();
    if (answer.listed) {
        answer.a = candidates.front().A;
        answer.b = candidates.front().B;
        answer.c = candidates.front().C;
    }
    answer.set = set;
    answer.reached = reached;
    return reached;
}

}  // namespace

bool CNcProgram::ComputeSwivelAngles(CBasisEintrag* entry, CToolPlace place, const CSchwenkwinkel* preferred)
{
    if (entry == nullptr)
        return false;
    entry->SetSchwenkwinkel(kUnset, kUnset, kUnset);
    entry->Schwenkwinkeltripel().clear();
    if (entry->GetMachineKey() != place.m_nMaschine || g_pGlobalMachineManager == nullptr)
        return false;
    // Spindle type, tool record and base angles come from the program's own
    // machine copy during generation; a program without one (the tool search
    // of an entry asks one for its tool-place check) reads them through the
    // locked machine's proxy.
    const CMachineData* data = krv::GetMachineDataOf(place.m_nMaschine);
    CMachine* machine = m_pMaschine.get();
    CSaveMachine* proxy =
        machine == nullptr ? g_pGlobalMachineManager->GetSaveMachinePointer(place.m_nMaschine) : nullptr;
    if (data == nullptr || (machine == nullptr && proxy == nullptr))
        return false;
    const int unit = place.m_nStockNr;
    const int spindleType = machine ? machine->GetSpindleType(unit) : proxy->GetSpindleType(unit);
    // The proxy's tool record is read in its stock snapshot where it has one
    // (found through the snapshot's place maps), which holds it meanwhile;
    // else it is copied.
    const std::shared_ptr<const krv::ToolStockMaps> stocks = machine ? nullptr : proxy->GetToolSnapshotMaps();
    if (spindleType == 0)
        return false;
    if (stocks != nullptr) {
        const CToolData* record = stocks->FindToolData(place);
        return record != nullptr &&
               SwivelAnglesWithTool(*this, entry, place, preferred, data, machine, proxy, spindleType, *record);
    }
    CToolData copy;
    if (!(machine ? machine->GetToolData(place, copy) : proxy->GetToolData(place, copy)))
        return false;
    return SwivelAnglesWithTool(*this, entry, place, preferred, data, machine, proxy, spindleType, copy);
}
