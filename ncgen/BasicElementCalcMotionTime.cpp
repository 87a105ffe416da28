/*
 * Estimates how long one machining element runs and writes the result back into that element.
 * CalcTime picks the way by the sub-program name: an empty name sums straight moves from the
 * unit's current position, a known name creates a local path model, so nothing carries over
 * between calls. Each model first calls Prepare for tool radius and positions, then ReadParameters
 * for feeds, sizes and pass count, and that order matters because the circle reader subtracts the
 * tool radius. The models add approach, plunge and feed path and hand the sums to Store, which has
 * the last word on whether the estimate counts.
 */
#include "ncgen/BasicElementCalcMotionTime.h"

#include <algorithm>
#include <cmath>

#include "machine/Bearbeitungseinheit.h"
#include "machine/Machine.h"
#include "machine/ToolData.h"
#include "macros/BasisEintrag.h"
#include "ncgen/ElementBase.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// The value of the NC parameter with that number; false when the entry has none.
bool Parameter(const CBasisEintrag& entry, int number, double& value)
{
    for (const CParameterEintrag& p : entry.GetNcParameter())
        if (p.m_nQuellIndex == number) {
            value = p.m_dWert;
            return true;
        }
    return false;
}

bool Finite(double v)
{
    return std::isfinite(v);
}

// The feed limited to an arc of radius-like size x.
double Clamp(double f2, double x)
{
    // The floor of 0.3 keeps the divisor above zero for a size of 0 or less. With f2 = 50, x = 10
    // gives 22, x = 0.1 gives 0.3, and x = 30 is held at 50.
    return std::min(f2, std::max(2.2 * x, 0.3));
}

double Length(const CVektor& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

// (E - P0) stretched to |E - P0| + extra; the zero vector stays zero.
CVektor Stretched(const CVektor& e, const CVektor& p0, double extra)
{
    const CVektor d(e.x - p0.x, e.y - p0.y, e.z - p0.z);
    const double len = Length(d);
    // Without this, coinciding points would divide by zero below. Otherwise the direction is kept:
    // (3, 4, 0) with extra 5 has length 5, so the factor is 2 and the result (6, 8, 0).
    if (len < 1e-9)
        return CVektor(0.0, 0.0, 0.0);
    const double f = (len + extra) / len;
    return CVektor(d.x * f, d.y * f, d.z * f);
}

double Distance(const CVektor& a, const CVektor& b)
{
    return Length(CVektor(a.x - b.x, a.y - b.y, a.z - b.z));
}

// Stores the result when every value is finite; false (time 0) otherwise.
bool Store(CElementBasisEintrag& element, double time, double length, double depth)
{
    // Catches NaN and infinity from any formula above it, such as an arc sine out of range. A
    // refusal resets only the time; path length and depth keep their earlier values.
    if (!Finite(time) || !Finite(length) || !Finite(depth) || time < 0.0) {
        element.m_dZeit = 0.0;
        return false;
    }
    element.m_dZeit = time;
    element.m_dWeglaenge = length;
    element.m_dTiefe = depth;
    return true;
}

int MachineType(const CElementBasisEintrag& element)
{
    return element.m_BasisEintrag.GetMachineKey();
}

}  // namespace

bool CBasicElementCalcMotionTime::CalcTime(CMachine* machine)
{
    if (m_pElement == nullptr)
        return false;
    // Cleared before any early return, so a failed estimate cannot leave an older time behind.
    m_pElement->m_dZeit = 0.0;
    const std::string& name = m_pElement->m_BasisEintrag.GetNcUnterprogramm();
    if (name.empty()) {
        CBearbeitungseinheit* unit = machine != nullptr ? machine->GetUnitByChannel(m_pElement->m_nKanal) : nullptr;
        if (unit == nullptr)
            return false;
        CVektor position;
        unit->GetPosition(position, true);
        return CalcNcMoves(position);
    }
    if (name == "1150") {
        CCalcProfileCylindreMotion model;
        return model.CalcTime1150(*m_pElement);
    }
    if (name == "1140" || name == "1141" || name == "1100") {
        CCalcCircleMotion model;
        if (name == "1140")
            return model.CalcTime1140(*m_pElement);
        if (name == "1141")
            return model.CalcTime1141(*m_pElement);
        return model.CalcTime1100(*m_pElement);
    }
    if (name == "1120" || name == "2120" || name == "1121" || name == "2121") {
        CCalcRectangleMotion model;
        // The last digit picks the model; the model reads the name again to tell the 11xx from the
        // 21xx parameter numbers.
        return name.back() == '0' ? model.CalcTime1120(*m_pElement) : model.CalcTime1121(*m_pElement);
    }
    // A sub-program without a model is not a failure: the time stays 0 and the answer is true.
    return true;
}

bool CBasicElementCalcMotionTime::CalcNcMoves(const CVektor& start)
{
    if (m_pElement == nullptr)
        return true;
    CBasisEintrag& entry = m_pElement->m_BasisEintrag;
    const CVektor offset = entry.GetOffset();
    double feed = 0.0;
    CVektor previous = start;
    CVektor target = start;
    bool mx = false, my = false, mz = false;
    double time = 0.0;
    for (const CParameterEintrag& p : entry.GetNcParameter()) {
        double v = p.m_dWert;
        // Only the axis codes 20, 22 and 24 are shifted by the entry's offset; other values are
        // taken as they stand.
        if (p.m_nAchse / 10 == 2) {
            if (p.m_nAchse == 20)
                v += offset.x;
            else if (p.m_nAchse == 22)
                v += offset.y;
            else if (p.m_nAchse == 24)
                v += offset.z;
        }
        switch (p.m_nQuellIndex) {
        // The feed holds until the next 1001, so it must come before the coordinate that completes
        // the move it applies to.
        case 1001: feed = v / 60.0; break;
        case 1005:
            target.x = v;
            mx = true;
            break;
        case 1006:
            target.y = v;
            my = true;
            break;
        case 1007:
            target.z = v;
            mz = true;
            break;
        default: break;
        }
        // A move counts once all three coordinates have been seen since the last one, in any
        // order. An incomplete set at the end of the list adds no time.
        if (mx && my && mz) {
            if (feed > 0.00001) {
                double move = 0.0;
                // The axis with the longest way sets the time, and ways up to 0.1 are ignored. At
                // 6000 mm/min, which is 100 mm/s, a move by (200, 50, 0.05) takes 2 s, stored as
                // 2.2 s.
                for (double d : {target.x - previous.x, target.y - previous.y, target.z - previous.z})
                    if (std::fabs(d) > 0.1)
                        move = std::max(move, std::fabs(d) / feed);
                time += move;
            }
            // Advances even when no feed is set, so the next move is measured from the right
            // place.
            previous = target;
            mx = my = mz = false;
        }
    }
    m_pElement->m_dZeit = time * 1.1;
    return true;
}

bool CCalcMotion::Prepare(const CElementBasisEintrag& element)
{
    const CBasisEintrag& entry = element.m_BasisEintrag;
    CToolData tool;
    if (!entry.GetToolData().GetToolData(tool))
        return false;
    // The tool place decides which of the tool's two radii the models work with.
    m_dR = entry.GetWerkzeugplatz().m_nZusatz == 2 ? tool.m_dRadius2 : tool.m_dRadius1;
    m_S = entry.GetStartPositionRoh();
    m_E = entry.GetEndPositionRoh();
    m_P0 = entry.m_Bezugspunkt;
    return true;
}

// ---- circles ----

bool CCalcCircleMotion::ReadParameters(const CBasisEintrag& entry, bool only1100)
{
    double f1 = 0.0, f2 = 0.0;
    if (!Parameter(entry, 28, f1) || !Parameter(entry, 29, f2) || !Parameter(entry, 32, m_dD) ||
        !Parameter(entry, 33, m_da) || !Parameter(entry, 44, m_dRc))
        return false;
    m_dF1 = f1 / 60.0;
    m_dF2 = f2 / 60.0;
    // The 1100 model never uses the second feed, so its value is not tested there, though all five
    // parameters must still be present.
    const double product = only1100 ? m_dF1 * m_dD : m_dF2 * m_dF1 * m_da * m_dD * m_dRc;
    // The negated comparisons also refuse NaN, which a plain "<= 0.0" would let through.
    if (product < 0.0 || !(m_dF1 > 0.0) || !(m_da > 0.0) || (!only1100 && !(m_dF2 > 0.0)))
        return false;
    // Rounded up so that the last, thinner infeed counts as a full pass: depth 10 with infeed 3
    // gives 4 passes.
    m_nPasses = static_cast<int>(std::ceil(m_dD / m_da));
    // Needs the tool radius, so Prepare must have run before.
    m_dr = m_dRc - m_dR;
    return true;
}

bool CCalcCircleMotion::CalcTime1100(CElementBasisEintrag& element)
{
    if (!Prepare(element) || !ReadParameters(element.m_BasisEintrag, true))
        return false;
    // Plunge share: the depth and the way between start and reference point, both at the first
    // feed.
    const double tp = m_dD / m_dF1 + Distance(m_S, m_P0) / m_dF1;
    const double approach = element.GetMoveTime(MachineType(element), Stretched(m_E, m_P0, m_dD + m_dr));
    // This model has no path along the circle, hence the length 0.
    return Store(element, approach + tp, 0.0, m_dD);
}

bool CCalcCircleMotion::CalcTime1140(CElementBasisEintrag& element)
{
    if (!Prepare(element) || !ReadParameters(element.m_BasisEintrag, false))
        return false;
    const double n = m_nPasses;
    const double r = m_dr;
    // Both u and b come to half the path radius. With R = 5 and Rc = 25, r is 20, u and b are 10
    // and e1 is 14.14.
    const double u = (m_dR + m_dRc) / 2.0 - m_dR;
    const double b = m_dRc - u - m_dR;
    const double e1 = std::sqrt(u * u + b * b);
    const double tp = m_dD / m_dF1 + Distance(m_S, m_P0) / m_dF1;
    const double approach = element.GetMoveTime(MachineType(element), Stretched(m_E, m_P0, m_dD + e1));
    // Each pass is a full circle of radius r and a half circle of radius u. The straight links e1
    // number two per pass less one, so 3 passes have 5, and they run at the unreduced feed.
    const double feed =
        n * 2.0 * kPi * r / Clamp(m_dF2, r) + n * kPi * u / Clamp(m_dF2, u) + (2.0 * n - 1.0) * e1 / m_dF2;
    // The stored length covers the arcs only; the links count in the time alone.
    return Store(element, approach + tp + feed, n * (2.0 * r + u) * kPi, m_dD);
}

bool CCalcCircleMotion::CalcTime1141(CElementBasisEintrag& element)
{
    // The step width is derived from the tool radius and divides below, so a radius of 0 is
    // refused.
    if (!Prepare(element) || !ReadParameters(element.m_BasisEintrag, false) || !(m_dR > 0.0))
        return false;
    const double n = m_nPasses;
    const double r = m_dr;
    const double w = 2.0 * m_dR / 3.0;
    const int k = static_cast<int>(std::floor(r / w));
    double lSteps = 0.0;
    double tSteps = 0.0;
    // With R = 6 and r = 20, w is 4 and k is 5: ten steps with di from 0 to 36, together 180 times
    // pi. The first step has no length.
    for (int i = 0; i < 2 * k; ++i) {
        const double di = i * w;
        lSteps += kPi * di;
        tSteps += kPi * di / Clamp(m_dF2, di);
    }
    const double dl = (2.0 * k * w + r) / 2.0;
    const double lLast = kPi * dl;
    // tLast already contains the steps' time while lLast does not contain their length, so the
    // return adds lSteps separately and the feed sum must not add tSteps again.
    const double tLast = lLast / Clamp(m_dF2, dl) + tSteps;
    const double lFull = 2.0 * kPi * r;
    const double tFull = lFull / Clamp(m_dF2, r);
    const double tp = m_dD / m_dF1 + Distance(m_S, m_P0) / m_dF1;
    const double approach = element.GetMoveTime(MachineType(element), Stretched(m_E, m_P0, m_dD + r));
    // Between passes the tool crosses by r, so a single pass has no crossing.
    const double feed = n * (tFull + tLast) + (n - 1.0) * r / m_dF2;
    return Store(element, approach + tp + feed, n * (lFull + lLast + lSteps), m_dD);
}

// ---- rectangles ----

bool CCalcRectangleMotion::ReadParameters(const CBasisEintrag& entry, bool secondSet)
{
    // The same seven values sit under different parameter numbers in the two sets; everything
    // after this reads them alike.
    const int f1n = secondSet ? 118 : 28, f2n = secondSet ? 119 : 29, dn = secondSet ? 113 : 32,
              an = secondSet ? 158 : 33, wn = secondSet ? 109 : 37, hn = secondSet ? 110 : 36,
              rn = secondSet ? 111 : 38;
    double f1 = 0.0, f2 = 0.0;
    if (!Parameter(entry, f1n, f1) || !Parameter(entry, f2n, f2) || !Parameter(entry, dn, m_dD) ||
        !Parameter(entry, an, m_da) || !Parameter(entry, wn, m_dW) || !Parameter(entry, hn, m_dH) ||
        !Parameter(entry, rn, m_dRk))
        return false;
    m_dF1 = f1 / 60.0;
    m_dF2 = f2 / 60.0;
    if (m_dF2 * m_dF1 * m_da * m_dD * m_dW * m_dH * m_dRk < 0.0 || !(m_dF1 > 0.0) || !(m_dF2 > 0.0) || !(m_da > 0.0))
        return false;
    m_nPasses = static_cast<int>(std::ceil(m_dD / m_da));
    // From here on W is the longer side, so W - H in the models is never negative.
    if (m_dH > m_dW)
        std::swap(m_dH, m_dW);
    return true;
}

bool CCalcRectangleMotion::CalcTime1120(CElementBasisEintrag& element)
{
    const bool secondSet = element.m_BasisEintrag.GetNcUnterprogramm() == "2120";
    if (!Prepare(element) || !ReadParameters(element.m_BasisEintrag, secondSet))
        return false;
    const double n = m_nPasses;
    const double R = m_dR, W = m_dW, H = m_dH;
    const double u = (R + H / 2.0) / 2.0 - R;
    const double e1 = std::sqrt(u * u + (H / 2.0 - u - R) * (H / 2.0 - u - R));
    // Radius of the tool centre's path in a corner. A corner radius no larger than the tool leaves
    // 0, and the straight sides then meet directly.
    const double h = m_dRk > R ? m_dRk - R : 0.0;
    const double feed = n * kPi * u / Clamp(m_dF2, u) + n * 2.0 * kPi * h / Clamp(m_dF2, h) +
                        n * 2.0 * (W - 2.0 * R - 2.0 * h) / m_dF2 + n * 2.0 * (H - 2.0 * R - 2.0 * h) / m_dF2 +
                        (2.0 * n - 1.0) * e1 / m_dF2;
    // The four corner arcs make one full circle. With W = 100, H = 50, R = 5 and h = 3, the sides
    // give 236, the corners 18.8 and the half circle 31.4, so 286.3 per pass.
    const double length = n * (2.0 * (W - 2.0 * R - 2.0 * h) + 2.0 * kPi * h + 2.0 * (H - 2.0 * R - 2.0 * h) + kPi * u);
    const double tp = m_dD / m_dF1 + Distance(m_S, m_P0) / m_dF1;
    const double approach = element.GetMoveTime(MachineType(element), Stretched(m_E, m_P0, m_dD + e1));
    double time = approach + tp + feed;
    if (h != 0.0)
        time *= 1.1;
    return Store(element, time, length, m_dD);
}

bool CCalcRectangleMotion::CalcTime1121(CElementBasisEintrag& element)
{
    const bool secondSet = element.m_BasisEintrag.GetNcUnterprogramm() == "2121";
    if (!Prepare(element) || !ReadParameters(element.m_BasisEintrag, secondSet) || !(m_dR > 0.0))
        return false;
    const double n = m_nPasses;
    const double R = m_dR, W = m_dW, H = m_dH;
    const double b = H / 2.0;
    const double c = 4.0 * R / 3.0;
    const int k = static_cast<int>(std::floor(b / c));
    const double rest = b - k * c;
    // Start value of the running sum; it stays R when the half side is shorter than one step c.
    double m = R;
    if (k >= 1) {
        double wprev = 0.0;
        // Works outward ring by ring; C takes in the previous m, so m is the path up to ring i.
        // With R = 6, W = 100, H = 50 and no corner radius, c is 8, k is 3, rest is 1 and m goes
        // 6, 114, 294, 538.
        for (int i = 1; i <= k; ++i) {
            // The corner radius shrinks by the ring's distance from the outermost one. With a
            // corner radius of 20 in that example, A is 0, 5 and 13 for rings 1 to 3.
            double A = m_dRk - rest - (k - i) * c;
            A = A > R ? A - R : 0.0;
            const double B = 2.0 * i * c - 2.0 * R - 2.0 * A;
            double C = 2.0 * (i - 1) * c + (W - H) + c - 2.0 * R - wprev - A + B + m;
            if (A > 0.0)
                C += 2.0 * kPi * A;
            m = B + (W - H + 2.0 * i * c - 2.0 * R - 2.0 * A) + C;
            if (i > 1)
                m += c;
            wprev = A;
        }
    }
    const double o = m_dRk > R ? m_dRk - R : 0.0;
    // Adds the closing contour to the rings; the example without corner radius gives 176 + 76 +
    // 538 - 8 + 1 = 783.
    const double perPass = 2.0 * kPi * o + 2.0 * (W - 2.0 * R - 2.0 * o) + 2.0 * (H - 2.0 * R - 2.0 * o) + m - c + rest;
    const double t = n * perPass;
    const CVektor p1(m_S.x + b - W / 2.0, m_S.y + c, m_S.z);
    const CVektor p2(m_S.x + R - W / 2.0 + o + rest, m_S.y + H / 2.0 - R, m_S.z);
    // Travel off the feed path: one return between successive passes, plus the ways from the start
    // and to the end position.
    const double M = Distance(p1, p2) * (n - 1.0) + Distance(m_S, p1) + Distance(m_E, p2);
    const double time =
        (element.GetRapidTime(MachineType(element), M) + t / m_dF2 + m_dD / m_dF1 + Distance(m_S, m_P0) / m_dF1) * 1.1;
    return Store(element, time, t, m_dD);
}

// ---- profile cylinder ----

bool CCalcProfileCylindreMotion::ReadParameters(const CBasisEintrag& entry)
{
    double f1 = 0.0, f2 = 0.0;
    if (!Parameter(entry, 28, f1) || !Parameter(entry, 29, f2) || !Parameter(entry, 32, m_dD) ||
        !Parameter(entry, 33, m_da) || !Parameter(entry, 47, m_dG) || !Parameter(entry, 46, m_dK) ||
        !Parameter(entry, 48, m_dL) || !Parameter(entry, 50, m_dM))
        return false;
    m_dF1 = f1 / 60.0;
    m_dF2 = f2 / 60.0;
    // m_dM is left out because it only acts as a switch. G must be positive and L no larger, since
    // L / G goes into an arc sine.
    if (m_dF2 * m_dF1 * m_da * m_dD * m_dK * m_dG * m_dL < 0.0 || !(m_dF1 > 0.0) || !(m_dF2 > 0.0) || !(m_da > 0.0) ||
        !(m_dG > 0.0) || m_dL > m_dG)
        return false;
    m_nPasses = static_cast<int>(std::ceil(m_dD / m_da));
    return true;
}

bool CCalcProfileCylindreMotion::CalcTime1150(CElementBasisEintrag& element)
{
    if (!Prepare(element) || !ReadParameters(element.m_BasisEintrag))
        return false;
    const double R = m_dR, G = m_dG, K = m_dK, L = m_dL;
    const double g = G / 2.0;
    const double u = (R + g) / 2.0 - R;
    const double E1 = std::sqrt(u * u + (g - u - R) * (g - u - R));
    const double P1 = std::sqrt(g * g + (L / 2.0) * (L / 2.0));
    // With L = 30 and G = 60 the angle is 30 degrees; for R = 5, B is then 20 and arc1 is 150
    // degrees of it, 52.4.
    const double alpha = std::asin(L / G);
    const double A = K - (L + G) / 2.0 - P1 - 2.0 * R;
    const double B = g - 2.0 * R;
    const double arc1 = (kPi - alpha) * B;
    const double arc2 = 2.0 * R * (kPi / 2.0 - alpha);
    const double arc3 = (L - 2.0 * R) * kPi / 2.0;
    double l1150 = u * kPi / 2.0 + arc2 + arc1 + 2.0 * A + arc3 + E1;
    double t1150 = arc1 / Clamp(m_dF2, B) + arc2 / Clamp(m_dF2, R) + arc3 / Clamp(m_dF2, L - 2.0 * R) +
                   2.0 * A / m_dF2 + (u * kPi / 2.0) / Clamp(m_dF2, u) + 2.0 * E1 / m_dF2;
    // Scales one pass only, before the multiplication by n, so approach and plunge stay
    // unaffected.
    if (m_dM > 0.0) {
        l1150 *= 1.1;
        t1150 *= 2.0;
    }
    const double n = m_nPasses;
    const double tp = m_dD / m_dF1 + Distance(m_S, m_P0) / m_dF1;
    // Lengthened by the depth alone, whereas the circle models add a path size as well.
    const double approach = element.GetMoveTime(MachineType(element), Stretched(m_E, m_P0, m_dD));
    return Store(element, approach + n * t1150 + tp, n * l1150, m_dD);
}
