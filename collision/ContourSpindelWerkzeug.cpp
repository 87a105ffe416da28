// The tool boxes of the spindle contour: holder parts, shank and cutting part
// of the mounted tool, each a cylinder body along Z chained below the box
// before it, starting at the holder box of the spindle box file.

#include <algorithm>

#include "collision/ContourSpindel.h"
#include "frame/GlobalMachineManager.h"
#include "machine/MachineData_Krv.h"
#include "machine/ToolData.h"
#include "platform/Errors.h"

namespace {

constexpr int kAusrichtungZ = 3;
constexpr int kKoerperWerkzeugHalter3D = 6;    // holder drawn from the tool's 3-D data
constexpr int kKoerperWerkzeugSchneide3D = 7;  // cutting part drawn from the tool's 3-D data

// Rounds to single precision and back, so 0.1 becomes about 0.1000000015. The angles of the
// insertion rotation pass through here.
double Einfach(double v)
{
    return static_cast<double>(static_cast<float>(v));
}

void Grau(CKollQuader& q)
{
    q.FarbanteilRot = q.FarbanteilGruen = q.FarbanteilBlau = 0.75f;
}

void Rot(CKollQuader& q)
{
    q.FarbanteilRot = 1.0f;
    q.FarbanteilGruen = 0.0f;
    q.FarbanteilBlau = 0.0f;
}

}  // namespace

// Answers -1 and appends nothing when there is no tool; otherwise the result is the index of the
// last box appended.
int CContourSpindel::WerkzeugQuaderAnhaengen(CMachine* /*machine*/, const CToolData* tool, int holder,
                                             const CStoerkonturVariableArray* variables, double a, double b, double c,
                                             const ToolDisplayInfo* display)
{
    if (tool == nullptr)
        return -1;
    return WerkzeugQuaderErzeugen(*tool, holder, variables, a, b, c, display);
}

// Appends the tool from top to tip, each box placed relative to the one before it through `p`. The
// steps must keep this order, since each one uses the length the earlier ones have taken up. The
// index returned is that of the cutting part, or of the marker.
int CContourSpindel::WerkzeugQuaderErzeugen(const CToolData& t, int holder,
                                            const CStoerkonturVariableArray* /*variables*/, double A, double B,
                                            double C, const ToolDisplayInfo* display)
{
    // Missing machine data is no error here; it just rules out the detailed 3-D view.
    const CMachineData_Krv* data = g_pGlobalMachineManager ? g_pGlobalMachineManager->GetMachineData(-1) : nullptr;
    krv::CheckIndex(holder, m_Quader.size(), "tool holder box");
    if (m_nId < 0)
        m_nId = 0;

    // Appends a box chained to box p; answers its index.
    auto anhaengen = [this](int p, int typ, double einfZ, const CVektor& ausdehnung, double offsetZ, int koerper,
                            bool anzeige) {
        // A reference into m_Quader, valid until push_back may move the array. The new box is
        // therefore completed aside first, and callers hold indices instead of pointers.
        const CKollQuader& bezug = Quader(p);
        CKollQuader q;
        q.Ausrichtung3DKoerper = kAusrichtungZ;
        // The new box takes over axes and group from its reference box, so that it follows the
        // same machine movements.
        q.ADrehenAktiv = bezug.ADrehenAktiv;
        q.BDrehenAktiv = bezug.BDrehenAktiv;
        q.CDrehenAktiv = bezug.CDrehenAktiv;
        q.XVerschiebenAktiv = bezug.XVerschiebenAktiv;
        q.YVerschiebenAktiv = bezug.YVerschiebenAktiv;
        q.ZVerschiebenAktiv = bezug.ZVerschiebenAktiv;
        q.IndexQuadergruppe = bezug.IndexQuadergruppe;
        q.IndexBezugsquader = p;
        q.QuaderTyp = typ;
        q.Einfuegvektor = CVektor(0.0, 0.0, einfZ);
        q.Ausdehnvektor = ausdehnung;
        q.Offsetvektor = CVektor(0.0, 0.0, offsetZ);
        q.Koerper3D = koerper;
        q.AnzeigeAktiv = anzeige ? 1 : 0;
        // The corners follow from the insertion, extent and offset vectors, so these have to be
        // set first.
        q.EckpunkteBerechnen();
        q.MinMaxUngueltig();
        m_Quader.push_back(std::move(q));
        ++m_nId;
        return static_cast<int>(m_Quader.size()) - 1;
    };
    auto identitaet = [&t](CKollQuader& q) {
        // Stores the six numbers of the tool place as two points, which ties the drawn body to its
        // tool.
        const std::array<double, 6> r = t.m_ToolPlace.GetIdentRecord();
        q.SetPolygonpunkte({CVektor(r[0], r[1], r[2]), CVektor(r[3], r[4], r[5])});
    };

    // A tool that is shown as a marker only.
    if (t.m_ToolPlace.m_bLeer) {
        // The marker is a neutral box, so IstNeutral sorts it out of tests that ask for it. It
        // ends the chain, with no holder or cutting part.
        const int i =
            anhaengen(holder, kQuaderNeutralSpindel, -1.0, CVektor(2.0, 2.0, 1.0), 0.5, kKoerperZylinder3D, true);
        Rot(m_Quader[static_cast<std::size_t>(i)]);
        return i;
    }

    const double Lg = t.m_dLaenge1;
    const double R = t.m_dRadius1;
    const double Ls = t.m_dSchneidenbreite;
    double S = t.m_dLaenge2;
    const double Rs = t.m_dRadius2;
    double H = t.m_dHalterLaenge;
    const double Rh = t.m_dHalterRadius;
    const double Hu = t.m_dExtra10;
    const double Ru = t.m_dRadius4;
    const int typ = t.m_nWzTyp;
    // For these two types the shank is what cutting part and holder leave over: 120 - 30 - 50
    // gives 40. Negative remainders become 0, and the shank step is then skipped.
    if (typ == CToolData::kFormfraeserAK || typ == CToolData::kFormfraeser)
        S = std::max(0.0, Lg - Ls - H);

    int k = 2;
    bool halter3D = false;
    double H3 = 0.0, R3 = 0.0;
    if (data != nullptr && data->m_bDetailierte_3D_Werkzeugansicht && display != nullptr) {
        // `k` selects the body of the cutting part, with 2 meaning a plain cylinder; a display
        // kind of 0 is treated as 2.
        k = display->kind == 0 ? 2 : display->kind;
        if (display->hasData) {
            halter3D = true;
            H3 = H;
            R3 = std::max(Ru, Rh);
        }
    }
    // Leaves at least 0.2 between holder and disc where the length permits: with Lg 100, Ls 5 and
    // H 100 the holder is cut to 94.8.
    if (typ == CToolData::kScheibenfraeser && R > 20.0)
        H = std::max(0.0, std::min(H, Lg - Ls - 0.2));

    int p = holder;
    // The next box hangs below the 3-D holder, so it must first climb back by that holder's
    // length. With H3 80 and Hu 30 it is inserted at +50, which is 30 below the original holder
    // box.
    const double z0 = halter3D ? H3 : 0.0;
    bool rotationGesetzt = false;
    auto rotation = [&](int i) {
        // The angles go onto one box of the chain. Setting them on later boxes as well would turn
        // those twice.
        if (rotationGesetzt)
            return;
        m_Quader[static_cast<std::size_t>(i)].Einfuegdrehung = CSchwenkwinkel(Einfach(A), Einfach(B), Einfach(C));
        rotationGesetzt = true;
    };

    // a: the holder drawn from the tool's 3-D data.
    if (halter3D) {
        // Neutral, so it serves the display; the cylinders of steps b and c stand for the holder
        // in the tests and are hidden when this body is shown.
        p = anhaengen(p, kQuaderNeutralSpindel, -H3, CVektor(2 * R3, 2 * R3, H3), H3 / 2, kKoerperWerkzeugHalter3D,
                      true);
        Grau(m_Quader[static_cast<std::size_t>(p)]);
        identitaet(m_Quader[static_cast<std::size_t>(p)]);
        rotation(p);
    }
    // b: the upper holder.
    double HuS = 0.0, z0S = z0;
    // Needs a holder longer than its upper part, so that step c has a length left.
    if (Hu > 1.0 && Ru > 1.0 && H > Hu) {
        p = anhaengen(p, kQuaderSpindel, z0 - Hu, CVektor(2 * Ru, 2 * Ru, Hu), Hu / 2, kKoerperZylinder3D, !halter3D);
        Grau(m_Quader[static_cast<std::size_t>(p)]);
        rotation(p);
        HuS = Hu;
        z0S = 0.0;
    }
    // c: the holder (a holder without radius is kept as a small hidden box).
    double HS = H;
    if (H > 0.0) {
        double RhS = Rh;
        bool anzeige = !halter3D;
        if (Rh <= 0.0) {
            RhS = 1.0;
            HS = 1.0;
            anzeige = false;
        }
        // Only the rest below the upper holder: H 80 with Hu 30 leaves 50, and both together reach
        // 80 again.
        const double hz = HS - HuS;
        p = anhaengen(p, kQuaderSpindel, z0S - hz, CVektor(2 * RhS, 2 * RhS, hz), hz / 2, kKoerperZylinder3D, anzeige);
        Grau(m_Quader[static_cast<std::size_t>(p)]);
        rotation(p);
    }
    if (!rotationGesetzt && !m_Quader.empty())
        rotation(0);

    // d, e, e': shank or arbor.
    double U = HS;
    const bool scheibe = typ == CToolData::kScheibenfraeser;
    if (!scheibe && Rs > 1.0 && S > 1.0 && Lg > HS + S) {
        p = anhaengen(p, kQuaderSpindel, -S, CVektor(2 * Rs, 2 * Rs, S), S / 2, kKoerperZylinder3D, true);
        k == 8 ? Grau(m_Quader[static_cast<std::size_t>(p)]) : Rot(m_Quader[static_cast<std::size_t>(p)]);
        U = HS + S;
    } else if (scheibe && Rs > 0.0 && S > 0.0 && R > 20.0) {
        // The arbor lies below the disc. With Lg 100, HS 60 and S 20 it is inserted at -60 and
        // spans 100 to 120 below the holder box. U becomes 120, so the disc is then inserted at
        // +20, back at depth 100.
        p = anhaengen(p, kQuaderSpindel, -(Lg - HS) - S, CVektor(2 * Rs, 2 * Rs, S), S / 2, kKoerperZylinder3D, true);
        Rot(m_Quader[static_cast<std::size_t>(p)]);
        U = S + Lg;
    } else if (scheibe && Rs > 0.0 && S > 0.0) {
        p = anhaengen(p, kQuaderSpindel, -S, CVektor(2 * Rs, 2 * Rs, S), S / 2, kKoerperZylinder3D, true);
        k == 8 ? Grau(m_Quader[static_cast<std::size_t>(p)]) : Rot(m_Quader[static_cast<std::size_t>(p)]);
        U = HS + S;
    }

    // f: the cutting part.
    const double fz = scheibe ? Ls : Lg - U;
    // A tool of type kDorn gets a neutral box, so tests for the plain spindle type pass it over.
    const int f =
        anhaengen(p, typ == CToolData::kDorn ? kQuaderNeutralSpindel : kQuaderSpindel, -(Lg - U),
                  CVektor(2 * R, 2 * R, fz), fz / 2, k != 2 ? kKoerperWerkzeugSchneide3D : kKoerperZylinder3D, true);
    Rot(m_Quader[static_cast<std::size_t>(f)]);
    if (k != 2)
        identitaet(m_Quader[static_cast<std::size_t>(f)]);
    return f;
}
