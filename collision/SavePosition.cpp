/*
 * Computes the points through which a unit leaves or approaches one machining entry without
 * touching profile, clamps or the other unit. Berechnen starts at the entry's start or end point
 * and goes outward: safety height, along the tool axis to the interference-free plane, then the
 * side plane and the retract plane. Each step reads members set by the one before, so the order is
 * fixed, and a failed step ends the computation with the error held in m_FehlerInfo. Once two
 * objects are computed, Angleichen and the getters line them up, using m_QuaderOffset to convert
 * between their coordinates.
 */
#include "collision/SavePosition.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

#include "camdata/CoordinateSystem.h"
#include "collision/ContourSpindel.h"
#include "frame/GlobalMachineManager.h"
#include "machine/AxisBoundaries.h"
#include "machine/Machine.h"
#include "machine/MachineData_Krv.h"
#include "machine/Machine_Krv.h"
#include "machine/Magazinplatz.h"
#include "machine/ServingUnit.h"
#include "machine/ToolData.h"
#include "macros/BasisEintrag.h"
#include "platform/Errors.h"
#include "profiles/ProfilDaten.h"

namespace {

// Stands in a masked position for a coordinate that is not to be used.
constexpr double kUnsetKoordinate = -9999999.0;

// Maps a side to its axis, 0 for X, 1 for Y and 2 for Z. Sides 1 and 3 face along Z, 2 and 4 along
// Y; every other value falls to X, so callers have to check the range themselves.
int Achse(int s)
{
    return s == 1 || s == 3 ? 2 : (s == 2 || s == 4 ? 1 : 0);
}

// Outward means a growing coordinate on sides 1, 4 and 6 and a falling one on 2, 3 and 5.
bool NachOben(int s)
{
    return s == 1 || s == 4 || s == 6;
}

double& Koordinate(CVektor& v, int achse)
{
    return achse == 0 ? v.x : (achse == 1 ? v.y : v.z);
}

double Koordinate(const CVektor& v, int achse)
{
    return achse == 0 ? v.x : (achse == 1 ? v.y : v.z);
}

// The outward value of a and b for side s.
double Aussen(int s, double a, double b)
{
    // For 80 and 100, side 1 gives 100 and side 2 gives 80.
    return NachOben(s) ? std::max(a, b) : std::min(a, b);
}

int Gegenseite(int s)
{
    // Pairs 1 with 3, 2 with 4 and 5 with 6. The unused entry 0 and sides out of range give 0,
    // which SonderwerkzeugSeite treats as a failure.
    static constexpr int kGegen[7] = {0, 3, 4, 1, 2, 6, 5};
    return s >= 1 && s <= 6 ? kGegen[s] : 0;
}

const CMachineData_Krv* Maschinendaten(const CBasisEintrag& e)
{
    return g_pGlobalMachineManager != nullptr ? g_pGlobalMachineManager->GetMachineData(e.GetMachineKey()) : nullptr;
}

// The profile length that the planes use: the length of the part's profile.
double Laenge(const CBasisEintrag& e)
{
    return e.m_dProfilLaenge;
}

}  // namespace

// A later call replaces the number and group set by an earlier one.
void CSavePosition::Fehler(krv::ErrorNumber nummer, int art)
{
    m_FehlerInfo.m_FehlerDaten.m_nFehlerNr = nummer;
    m_FehlerInfo.m_FehlerDaten.m_nGruppe = art;
}

bool CSavePosition::StoerfreieEbene(int s, double d, const CVektor& o, const CVektor& a, const CVektor& b,
                                    const CProfilDaten& p, double laenge, double& ebene)
{
    switch (s) {
    case 1: ebene = p.GetMaxZ() + o.z + d + a.z; return true;
    case 2: ebene = o.y - p.GetMaxY() - d - b.y; return true;
    case 3: ebene = p.GetMinZ() + o.z - d - b.z; return true;
    case 4: ebene = o.y - p.GetMinY() + d + a.y; return true;
    case 5: ebene = o.x - d - b.x; return true;
    case 6: ebene = o.x + laenge + d + a.x; return true;
    default: return false;
    }
}

// Tells where p lies against the rectangle of face c. Code 0 is well inside, 2 and 6 are the upper
// and lower edge of the second direction (s), 4 and 8 those of the first (f). l1 receives the
// leading edge and l2 the other one, or -1 when there is none.
bool CSavePosition::WorkSideFaceIntersection(int c, const CVektor& p, const CBasisEintrag& e, bool g, int& l1, int& l2)
{
    const CParameterArray* pd = e.m_Umgebung.Tabelle(ParameterTabellen::P);
    if (pd == nullptr)
        return false;
    // The highest index read below is 12, and the lambda does not check its index.
    if (pd->size() < 13)
        throw krv::RangeError("profile dimensions: fewer than 13 entries");
    auto w = [&](int i) { return (*pd)[static_cast<std::size_t>(i)].m_dWert; };
    const double y0 = w(8), z0 = w(9), dy = w(11), dz = w(12);
    double f0, f1, s0, s1, pf, ps;
    // Picks the two directions of the face: X and Z for sides 2 and 4, Z and Y for 5 and 6, X and
    // Y for 1 and 3.
    switch (c) {
    case 2:
    case 4:
        f0 = 0.0;
        f1 = Laenge(e);
        s0 = z0;
        s1 = z0 + dz;
        pf = p.x;
        ps = p.z;
        break;
    case 5:
    case 6:
        f0 = z0;
        f1 = z0 + dz;
        s0 = y0;
        s1 = y0 + dy;
        pf = p.z;
        ps = p.y;
        break;
    case 1:
    case 3:
        f0 = 0.0;
        f1 = Laenge(e);
        s0 = y0;
        s1 = y0 + dy;
        pf = p.x;
        ps = p.y;
        break;
    default: return false;
    }
    // How far beyond each edge the point lies (0 on or inside).
    const double ueberS = ps > s1 ? ps - s1 : (ps < s0 ? s0 - ps : 0.0);
    const double ueberF = pf > f1 ? pf - f1 : (pf < f0 ? f0 - pf : 0.0);
    // Where the point is not beyond an edge these codes are mere defaults; they are used only
    // together with an overshoot above 0.
    const int codeS = ps > s1 ? 2 : 6;
    const int codeF = pf > f1 ? 4 : 8;
    if (ueberS > 0.0 || ueberF > 0.0) {
        // Past a corner the larger overshoot leads, and a tie goes to s: 30 above s1 and 10 below
        // f0 give l1 = 2 and l2 = 8.
        if (ueberS > 0.0 && ueberF > 0.0) {
            l1 = ueberS >= ueberF ? codeS : codeF;
            l2 = ueberS >= ueberF ? codeF : codeS;
        } else {
            l1 = ueberS > 0.0 ? codeS : codeF;
            l2 = -1;
        }
        return true;
    }
    // Code 0 needs g and more than 5 to each of the four edges; with g false a point on the face
    // still gets an edge.
    if (g && pf - f0 > 5.0 && f1 - pf > 5.0 && ps - s0 > 5.0 && s1 - ps > 5.0) {
        l1 = 0;
        l2 = -1;
        return true;
    }
    // On the face the offset from the centre decides, not the distance to the edge. On a face of
    // 2000 by 100, the point f 1300, s 60 is off by 300 and 10, so l1 = 4 and l2 = 2.
    const double of = pf - (f0 + f1) / 2.0, os = ps - (s0 + s1) / 2.0;
    const int cf = of >= 0.0 ? 4 : 8, cs = os >= 0.0 ? 2 : 6;
    l1 = std::fabs(os) >= std::fabs(of) ? cs : cf;
    l2 = std::fabs(os) >= std::fabs(of) ? cf : cs;
    return true;
}

// Turns an edge code of WorkSideFaceIntersection into the neighbouring side of the profile; code 0
// keeps the machining side c.
bool CSavePosition::SeiteAusLage(int c, int code, int& seite)
{
    if (c < 1 || c > 6) {
        Fehler(krv::kErrSaveSide, 19);
        return false;
    }
    int spalte;
    switch (code) {
    case 0: seite = c; return true;
    case 2: spalte = 0; break;
    case 4: spalte = 1; break;
    case 6: spalte = 2; break;
    case 8: spalte = 3; break;
    default: return false;
    }
    // The columns stand for codes 2, 4, 6 and 8. For c = 2, code 2 lies above the face in Z and
    // gives side 1, while code 4 lies past the far X end and gives side 6.
    static constexpr int kQuer[4] = {1, 6, 3, 5};  // c 2, 4
    static constexpr int kEnde[4] = {4, 1, 2, 3};  // c 5, 6
    static constexpr int kOben[4] = {4, 6, 2, 5};  // c 1, 3
    seite = (c == 2 || c == 4) ? kQuer[spalte] : (c == 5 || c == 6) ? kEnde[spalte] : kOben[spalte];
    return true;  // this machine accepts every side 1 to 6
}

// Sets m_nSeite from the place of the entry's point on its face instead of from the machining side
// alone.
bool CSavePosition::SonderwerkzeugSeite(CBasisEintrag& e, bool r)
{
    int c = e.GetBearbeitungsseite();
    const CParameterArray& g = e.GetSystemparameter();
    if (g.size() < 20)
        throw krv::RangeError("general parameters: fewer than 20 entries");
    // A value other than 0 in this entry moves the test to the opposite face.
    if (g[19].m_dWert != 0.0) {
        c = Gegenseite(c);
        if (c == 0)
            return false;
    }
    CVektor p = r ? e.GetEndPositionRoh() : e.GetStartPositionRoh();
    int l1 = 0, l2 = -1;
    // If the first point lies well inside the face, the entry's other end point is tried. The
    // second answer stands whatever it is, so two inner points yield the machining side.
    for (int runde = 0; runde < 2; ++runde) {
        if (!WorkSideFaceIntersection(c, p, e, true, l1, l2))
            return false;
        if (l1 != 0 || runde == 1)
            break;
        p = r ? e.GetStartPositionRoh() : e.GetEndPositionRoh();
    }
    int seite = 0;
    if (!SeiteAusLage(c, l1, seite))
        return false;
    m_nSeite = seite;
    // m_nSeite2 is written only when a second edge was found.
    if (l2 != -1) {
        if (!SeiteAusLage(c, l2, seite))
            return false;
        m_nSeite2 = seite;
    }
    return true;
}

// Settles everything the planes depend on: the axis mask, the work side, the retract side and the
// side mode. s reports whether the tool is one whose side comes from SonderwerkzeugSeite;
// Ebenenpunkt needs the same flag later.
bool CSavePosition::Vorbereiten(CMachine& m, CBasisEintrag& e, bool r, bool& s)
{
    const CMachineData_Krv* data = Maschinendaten(e);
    if (data == nullptr)
        return false;
    // The entry's unit index is its magazine place; the unit serving that
    // place gives the axis-boundaries record.
    const int unit = krv::ServingUnitIndex(m, e.GetBearbeitungseinheit());
    if (unit < 0 || unit >= static_cast<int>(data->m_AxisBoundariesArray.size())) {
        Fehler(krv::kErrSaveUnitNoAxisLimits, 107);
        return false;
    }
    CToolData tool;
    if (!e.GetToolData().GetToolData(tool)) {
        Fehler(krv::kErrSaveEntryNotPrepared, 107);
        return false;
    }
    s = tool.m_nWzTyp == 4 || tool.m_nWzTyp == 6 || tool.m_nWzTyp == 7;
    // This machine's safety plane is the top (mode 1).
    m_nSicherheitsModus = 1;
    int maske = 0xFFFF;
    if (!m.GetUnitAxisMask(maske, m_nSicherheitsModus, unit)) {
        // All bits set makes GetSicherheitsPositionMaskiert blank X, Y and Z.
        m_nAchsmaske = 0xFFFF;
        Fehler(krv::kErrSaveAxisMask, 101);
        return false;
    }
    m_nAchsmaske = static_cast<unsigned short>(maske);
    m_nSeite = 0;
    if (s) {
        if (!SonderwerkzeugSeite(e, r))
            return false;
    } else {
        m_nSeite = e.GetBearbeitungsseite();
    }
    // Retract side: the work side, except below the profile, where the
    // point's place against the machining face decides.
    const CVektor p = r ? e.GetEndPositionRoh() : e.GetStartPositionRoh();
    m_nRueckzugSeite = m_nSeite;
    // g is passed as false, so the answer is an edge code and never 0. The switch follows the same
    // mapping as kOben in SeiteAusLage, for example 4 (past the far X end) to side 6.
    if (m_nSeite == 3) {
        int l1 = 0, l2 = -1;
        if (!WorkSideFaceIntersection(3, p, e, false, l1, l2)) {
            Fehler(krv::kErrSaveSidePlane, 101);
            return false;
        }
        switch (l1) {
        case 2: m_nRueckzugSeite = 4; break;
        case 4: m_nRueckzugSeite = 6; break;
        case 6: m_nRueckzugSeite = 2; break;
        case 8: m_nRueckzugSeite = 5; break;
        default: break;
        }
    }
    // While mode and side are equal, Seitenpunkt takes over the plane point unchanged.
    m_nSeitenModus = m_nSeite;
    return true;
}

// What the planes of one entry are computed from.
struct CSavePosition::Ebenen {
    explicit Ebenen(const CProfilDaten& p) : profil(p) {}
    // Only a reference: the profile has to outlive this struct, which Berechnen keeps on its
    // stack.
    const CProfilDaten& profil;
    double D = 0.0;          // the distance of the interference-free plane
    CVektor O;               // the entry's unit offset
    double L = 0.0;          // the profile length
    CVektor E1, E2, E3, E4;  // the spindle contour's safe corner points
};

krv::Outcome CSavePosition::Fehlschlag(krv::ErrorNumber nummer, int art)
{
    Fehler(nummer, art);
    return krv::Outcome(m_FehlerInfo.m_FehlerDaten);
}

bool CSavePosition::Sicherheitsebene(CMachine& m, CBasisEintrag* n, CBasisEintrag& e, bool f, double S,
                                     const Ebenen& ebenen)
{
    double h = 0.0;
    // A CMachine_Krv derives the height from both entries; any other machine answers from e alone.
    auto* krv = dynamic_cast<CMachine_Krv*>(&m);
    const bool ok =
        krv != nullptr ? krv->GetHoldDownHeight(h, &e, n, f, 0) : m.GetSafeValueFirst(h, &e, f ? 1 : 0, 0, 0);
    if (!ok) {
        Fehler(krv::kErrSaveSafetyPlane, 101);
        return false;
    }
    // Offset, demanded height and contour reach add up: 50 + 180 + 30 gives 260. Only z is set,
    // because GetSicherheitsPosition takes the other axes from the retract point.
    m_SicherheitsPosition.z = S + h + ebenen.E3.z;
    return true;
}

bool CSavePosition::Ebenenpunkt(const CBasisEintrag& e, bool sonder, const Ebenen& ebenen)
{
    // The entry's own direction fits its machining side. For a special tool m_nSeite may be
    // another side, so the direction is taken from that side instead.
    CVektor d = e.GetRichtungsvektor();
    if (sonder)
        d = CCoordinateSystem::GetDirectionvectorFromIndexWorkSide(m_nSeite);
    const double betrag = d.Betrag();
    double ebene = 0.0;
    // A zero direction is refused before the division by its length below.
    if (betrag < 1e-12 ||
        !StoerfreieEbene(m_nSeite, ebenen.D, ebenen.O, ebenen.E1, ebenen.E2, ebenen.profil, ebenen.L, ebene)) {
        Fehler(krv::kErrSavePlanePoint, 101);
        return false;
    }
    d = d * (1.0 / betrag);
    m_EbenenPosition = m_Position;
    const int a = Achse(m_nSeite);
    const double c = Koordinate(m_Position, a);
    // A point already on or beyond the plane stays where it is.
    const bool innen = NachOben(m_nSeite) ? c < ebene : c > ebene;
    if (innen) {
        // A tool axis parallel to the plane never reaches it.
        if (std::fabs(Koordinate(d, a)) < 1e-9) {
            Fehler(krv::kErrSavePlanePoint, 101);
            return false;
        }
        // Moves back against the tool direction until the plane is reached, so d has to point
        // inward. On side 1 with z 40, plane 100 and d (0, 0.6, -0.8) the way is 60 / 0.8 = 75,
        // which shifts y by -45 and z by +60.
        m_EbenenPosition = m_Position - d * (std::fabs(ebene - c) / std::fabs(Koordinate(d, a)));
    }
    return true;
}

bool CSavePosition::Seitenpunkt(const Ebenen& ebenen)
{
    m_SeitenPosition = m_EbenenPosition;
    if (m_nSeitenModus != m_nSeite) {
        double ebene = 0.0;
        if (!StoerfreieEbene(m_nSeitenModus, ebenen.D, ebenen.O, ebenen.E1, ebenen.E2, ebenen.profil, ebenen.L,
                             ebene)) {
            Fehler(krv::kErrSaveSidePlane, 101);
            return false;
        }
        double& k = Koordinate(m_SeitenPosition, Achse(m_nSeitenModus));
        // Moves outward only; a coordinate already beyond the plane is kept.
        k = Aussen(m_nSeitenModus, k, ebene);
    }
    return true;
}

// Keeps the retract point at least D away from the Y limit in u, reckoned with the contour's
// reach. Unit 0 stays below its limit and unit 1 above it. u is read at the unit's own index.
bool CSavePosition::EinheitenAbstand(int unit, const CAxisBoundaries& B, const Ebenen& ebenen, const CVektor* u)
{
    if (unit != 0 && unit != 1) {
        Fehler(krv::kErrSaveRetractPoint, 101);
        return false;
    }
    const double D = ebenen.D;
    const CVektor& T = unit == 0 ? ebenen.E4 : ebenen.E3;
    const double yu = u[unit].y;
    double& y0 = m_RueckzugPosition.y;
    double y = y0;
    if (unit == 0) {
        // Side 4 would lead unit 0 toward growing Y, against its limit, so it is refused; side 2
        // is the mirror case for unit 1.
        if (m_nRueckzugSeite == 4) {
            Fehler(krv::kErrSaveRetractPoint, 101);
            return false;
        }
        // With yu 1000, D 20, T.y 50 and y 960 the reach of 1010 exceeds 980, so y becomes 930.
        if (T.y + y > yu - D)
            y = yu - T.y - D;
        // Stays 1 inside the axis range, which applies to the position less m_QuaderOffset.
        if (B.m_Y_Min_Pos > y - m_QuaderOffset.y - 1.0)
            y = B.m_Y_Min_Pos + m_QuaderOffset.y + 1.0;
        // Gives way only toward lower Y, even if the axis limit has raised y above its starting
        // value.
        y0 = std::min(y0, y);
    } else {
        if (m_nRueckzugSeite == 2) {
            Fehler(krv::kErrSaveRetractPoint, 101);
            return false;
        }
        // Mirror of unit 0: with yu 1000, D 20, T.y 50 and y 1030 the edge at 980 is below 1020,
        // so y becomes 1070.
        if (D + yu > y - T.y)
            y = T.y + yu + D;
        if (y - m_QuaderOffset.y + 1.0 > B.m_Y_Max_Pos)
            y = B.m_Y_Max_Pos + m_QuaderOffset.y - 1.0;
        y0 = std::max(y0, y);
    }
    return true;
}

bool CSavePosition::Rueckzugspunkt(int unit, const CAxisBoundaries& B, const Ebenen& ebenen, const CVektor* u)
{
    m_RueckzugPosition = m_SeitenPosition;
    CVektor A = ebenen.E1, Z = ebenen.E2;
    // For a retract side other than the work side, the component that StoerfreieEbene reads for it
    // comes from the second pair of corners: E3 for sides 1, 4 and 6, E4 for 2, 3 and 5.
    if (m_nRueckzugSeite != m_nSeite) {
        switch (m_nRueckzugSeite) {
        case 1: A.z = ebenen.E3.z; break;
        case 2: Z.y = ebenen.E4.y; break;
        case 3: Z.z = ebenen.E4.z; break;
        case 4: A.y = ebenen.E3.y; break;
        case 5: Z.x = ebenen.E4.x; break;
        case 6: A.x = ebenen.E3.x; break;
        default: break;
        }
    }
    double ebene = 0.0;
    if (!StoerfreieEbene(m_nRueckzugSeite, ebenen.D, ebenen.O, A, Z, ebenen.profil, ebenen.L, ebene)) {
        Fehler(krv::kErrSaveRetractPoint, 101);
        return false;
    }
    double v = ebene;
    if (m_nRueckzugSeite == 2 && ebene - m_QuaderOffset.y < B.m_Y_Min_Pos + 1.0)
        v = ebene - std::max(0.0, ebene - m_QuaderOffset.y - (B.m_Y_Min_Pos + 1.0));
    if (m_nRueckzugSeite == 4 && ebene - m_QuaderOffset.y > B.m_Y_Max_Pos - 1.0)
        v = ebene + std::max(0.0, (B.m_Y_Max_Pos - 1.0) - (ebene - m_QuaderOffset.y));
    // The two units keep their distance in Y.
    if (u != nullptr && !EinheitenAbstand(unit, B, ebenen, u))
        return false;
    // Read after EinheitenAbstand, which may have changed y; the value further out wins.
    double& k = Koordinate(m_RueckzugPosition, Achse(m_nRueckzugSeite));
    k = Aussen(m_nRueckzugSeite, k, v);
    return true;
}

// r selects the entry's end point instead of its start, here and in Vorbereiten alike. On a range
// failure t receives the message of the axis check.
krv::Outcome CSavePosition::Berechnen(CMachine& m, CBasisEintrag* n, CBasisEintrag& e, bool f, bool r, const CVektor* u,
                                      std::string& t)
{
    try {
        bool sonder = false;
        if (!Vorbereiten(m, e, r, sonder))
            return Fehlschlag(krv::kErrSaveEntryNotPrepared, 101);
        const CMachineData_Krv* data = Maschinendaten(e);
        const CProfilDaten* profil = e.GetProfil();
        if (data == nullptr || profil == nullptr)
            return Fehlschlag(krv::kErrSaveEntryNotPrepared, 101);
        const CContourSpindel* kontur = krv::SpindleContour(std::as_const(e).GetSpindelkontur());
        if (kontur == nullptr || !kontur->GetQuaderOffset(m_QuaderOffset))
            return Fehlschlag(krv::kErrSaveAxisMask, 101);
        Ebenen ebenen(*profil);
        // The corner points are computed on a copy, so the entry's own contour is left as it is.
        std::unique_ptr<CContourSpindel> kopie = CContourSpindel::CreateCopyForRebuild(*kontur, e);
        if (!kopie || !kopie->ComputeSafePositions(r ? 2 : 1, e, ebenen.E1, ebenen.E2, ebenen.E3, ebenen.E4, false))
            return Fehlschlag(krv::kErrSavePlanePoint, 101);
        // The sides were chosen from the raw points; the planes start from this position instead.
        m_Position = r ? e.GetEndPosition() : e.GetStartPosition();
        const double S = data->m_OffsetSicherheitsebene;
        ebenen.D = data->m_OffsetStoerfreieEbene;
        ebenen.O = e.GetOffset();
        ebenen.L = Laenge(e);

        // The safety plane: the height the hold-downs and the profile
        // demand; along the tool axis onto the interference-free plane; out
        // to the plane of the side mode; out to the retract side's plane
        // (this machine's retract offset is 0).
        if (!Sicherheitsebene(m, n, e, f, S, ebenen) || !Ebenenpunkt(e, sonder, ebenen) || !Seitenpunkt(ebenen))
            return krv::Outcome(m_FehlerInfo.m_FehlerDaten);
        const int unit = krv::ServingUnitIndex(m, e.GetBearbeitungseinheit());
        // Vorbereiten has already checked this index; at() still guards the access and ends in the
        // handler below.
        const CAxisBoundaries& B = data->m_AxisBoundariesArray.at(static_cast<std::size_t>(unit));
        if (!Rueckzugspunkt(unit, B, ebenen, u))
            return krv::Outcome(m_FehlerInfo.m_FehlerDaten);

        // Can the axes reach the point? Z alone is checked (the code of no
        // place): the plane position's X and Y are not checked here.
        const int code = CMachine_Krv::kCodeNoPlace;
        // The offset is taken off because the axis limits apply to the unit's position, not to the
        // tool point.
        if (!B.CheckPosition(m_EbenenPosition - m_QuaderOffset, code, t)) {
            // A point out of reach is told by its kind and the range
            // message; a number already given stays, else the point is
            // named as out of reach.
            if (m_FehlerInfo.m_FehlerDaten.m_nFehlerNr == 0)
                m_FehlerInfo.m_FehlerDaten.m_nFehlerNr = krv::kErrSaveOutOfReach;
            m_FehlerInfo.m_FehlerDaten.m_nGruppe = 5;
            m_FehlerInfo.m_FehlerDaten.m_strMeldung = t;
            return krv::Outcome(m_FehlerInfo.m_FehlerDaten);
        }
        return {};
    } catch (const krv::RangeError&) {
        // A parameter table shorter than an index read: the computation ends.
        return Fehlschlag(krv::kErrSaveEntryNotPrepared, 101);
    } catch (const std::out_of_range&) {
        return Fehlschlag(krv::kErrSaveRetractPoint, 101);
    }
}

// Brings both objects to the same safety height and changes both. With z 500 and offset 100
// against z 550 and offset 120, the axis values are 400 and 430; the outer one, 430, gives 530
// here and leaves 550 there. Differing modes change nothing and return false.
bool CSavePosition::Angleichen(CSavePosition& o)
{
    if (m_nSicherheitsModus != o.m_nSicherheitsModus || m_nSicherheitsModus < 1 || m_nSicherheitsModus > 6)
        return false;
    CVektor a = m_SicherheitsPosition - m_QuaderOffset;
    CVektor b = o.m_SicherheitsPosition - o.m_QuaderOffset;
    const int achse = Achse(m_nSicherheitsModus);
    const double wert = Aussen(m_nSicherheitsModus, Koordinate(a, achse), Koordinate(b, achse));
    Koordinate(a, achse) = wert;
    Koordinate(b, achse) = wert;
    m_SicherheitsPosition = a + m_QuaderOffset;
    o.m_SicherheitsPosition = b + o.m_QuaderOffset;
    return true;
}

CVektor CSavePosition::AusgerichtetAuf(const CVektor& eigen, int seite, const CSavePosition* o,
                                       const CVektor& anderes) const
{
    CVektor ergebnis = eigen;
    if (o != nullptr && seite >= 1 && seite <= 6) {
        // Removes the other object's offset and adds this one's, so that both points are compared
        // in the same coordinates.
        const CVektor verschoben = anderes - o->m_QuaderOffset + m_QuaderOffset;
        double& k = Koordinate(ergebnis, Achse(seite));
        k = Aussen(seite, Koordinate(verschoben, Achse(seite)), k);
    }
    return ergebnis;
}

CVektor CSavePosition::GetEbenenPosition(const CSavePosition* o) const
{
    // Planes of different sides are not comparable, so null is passed and the own position comes
    // back unchanged.
    const bool gleich = o != nullptr && o->m_nSeite == m_nSeite;
    return AusgerichtetAuf(m_EbenenPosition, m_nSeite, gleich ? o : nullptr, gleich ? o->m_EbenenPosition : CVektor());
}

CVektor CSavePosition::GetRueckzugPosition(const CSavePosition* o) const
{
    const bool gleich = o != nullptr && o->m_nRueckzugSeite == m_nRueckzugSeite;
    return AusgerichtetAuf(m_RueckzugPosition, m_nRueckzugSeite, gleich ? o : nullptr,
                           gleich ? o->m_RueckzugPosition : CVektor());
}

CVektor CSavePosition::GetSicherheitsPosition(const CSavePosition* o) const
{
    // Starts from the retract point and replaces only the coordinate of the safety axis, so the
    // way to the safety plane is a straight line along that axis.
    CVektor ziel = m_RueckzugPosition;
    if (m_nSicherheitsModus < 1 || m_nSicherheitsModus > 6)
        return ziel;
    CVektor t = m_SicherheitsPosition;
    // Without a partner of the same mode t stays the own position, and the comparison below yields
    // the own value.
    if (o != nullptr && o->m_nSicherheitsModus == m_nSicherheitsModus)
        t = o->m_SicherheitsPosition - o->m_QuaderOffset + m_QuaderOffset;
    const int achse = Achse(m_nSicherheitsModus);
    Koordinate(ziel, achse) =
        Aussen(m_nSicherheitsModus, Koordinate(t, achse), Koordinate(m_SicherheitsPosition, achse));
    return ziel;
}

CVektor CSavePosition::GetSicherheitsPositionMaskiert(const CSavePosition* o) const
{
    CVektor p = GetSicherheitsPosition(o);
    // Bits 1, 2 and 4 stand for X, Y and Z: a mask of 3 leaves only z.
    if (m_nAchsmaske & 1)
        p.x = kUnsetKoordinate;
    if (m_nAchsmaske & 2)
        p.y = kUnsetKoordinate;
    if (m_nAchsmaske & 4)
        p.z = kUnsetKoordinate;
    return p;
}
