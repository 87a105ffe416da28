// Geometry of a BG: the boxes of the material that mitre cuts remove at the
// profile ends, the rectangle that stands for a missing profile contour, and
// the entry point of a line through the BG's side planes.

#include <algorithm>
#include <cmath>
#include <mutex>
#include <vector>

#include "foundation/Ebene.h"
#include "jobs/BgDaten.h"

namespace {

constexpr double kGradZuRad = 3.14159265358979323846 / 180.0;

CVektor Kreuz(const CVektor& a, const CVektor& b)
{
    return CVektor(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

double Punkt(const CVektor& a, const CVektor& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

bool Schraeg(double winkel)
{
    return std::fabs(winkel - 90.0) > 0.01;
}

// The rectangle of a profile's outline (layer "PROFIL", width along X,
// height along Y) added to the drawing, its contours made anew.
void UmrissZeichnen(CDxfDaten& drawing, double height, double width)
{
    CDxfLayerElement layer("PROFIL");
    auto linie = [&](double x1, double y1, double x2, double y2) {
        CDxfLineElement l;
        l.m_dStartX = x1;
        l.m_dStartY = y1;
        l.m_dEndX = x2;
        l.m_dEndY = y2;
        l.m_strLayer = "PROFIL";
        layer.AppendLine(l);
    };
    linie(0.0, 0.0, width, 0.0);
    linie(width, 0.0, width, height);
    linie(0.0, 0.0, 0.0, height);
    linie(0.0, height, width, height);
    layer.m_dMinX = 0.0;
    layer.m_dMinY = 0.0;
    layer.m_dMaxX = width;
    layer.m_dMaxY = height;
    drawing.m_Layers.push_back(std::move(layer));
    drawing.KonturenErzeugen();
    drawing.m_nChanged = 1;
}

// The outlines drawn last, a few sizes: the parts of a bar share their
// profile, a job has a few profiles, and each part's outline is drawn at
// every read. The oldest size gives way to a new one.
struct Umriss {
    double hoehe;
    double breite;
    CDxfLayerElement layer;
    CPolygon konturen;
};
constexpr std::size_t kUmrisse = 8;
std::mutex g_UmrissLock;
std::vector<Umriss> g_Umrisse;
std::size_t g_NaechsterUmriss = 0;

// The kept outline of that size, drawn and kept first when there is none.
const Umriss& GezeichneterUmriss(double height, double width)
{
    for (const Umriss& u : g_Umrisse)
        if (u.hoehe == height && u.breite == width)
            return u;
    CDxfDaten allein;
    UmrissZeichnen(allein, height, width);
    Umriss neu{height, width, allein.m_Layers.front(), allein.m_Konturen};
    if (g_Umrisse.size() < kUmrisse) {
        g_Umrisse.push_back(std::move(neu));
        return g_Umrisse.back();
    }
    Umriss& platz = g_Umrisse[g_NaechsterUmriss];
    g_NaechsterUmriss = (g_NaechsterUmriss + 1) % kUmrisse;
    platz = std::move(neu);
    return platz;
}

// Scales v to half its length plus 0.2.
CVektor HalbMitZugabe(const CVektor& v)
{
    const double l = v.Betrag();
    if (l <= 0.0)
        return v;
    return v * ((l * 0.5 + 0.2) / l);
}

}  // namespace

// The box of the material a cut with front-view angle a and top-view angle b
// removes at the start (ende false) or the end of the profile; false when the
// cut removes nothing of the outline (the box would have no depth).
static bool SchnittEndeQuader(const CProfilDaten& profil, double a, double b, bool ende, CKollQuader& quader)
{
    const CVektor& bmin = profil.m_Kenndaten.m_KollisionskurveMin;
    const CVektor& bmax = profil.m_Kenndaten.m_KollisionskurveMax;
    const double h = bmax.z - bmin.z;
    const double w = bmax.y - bmin.y;

    CVektor e1 = Schraeg(a) ? CVektor(-h / std::tan(a * kGradZuRad), 0.0, h) : CVektor(0.0, 0.0, h);
    CVektor e2 = Schraeg(b) ? CVektor(-w / std::tan(b * kGradZuRad), w, 0.0) : CVektor(0.0, w, 0.0);
    CVektor o(std::max(0.0, -e1.x) + std::max(0.0, -e2.x), 0.0, 0.0);

    std::vector<CVektor> punkte{o, o + e1, o + e1 + e2, o + e2};

    CVektor n = Kreuz(e1, e2);
    const double nl = n.Betrag();
    if (nl <= 0.0)
        return false;
    n = n * (1.0 / nl);
    if (n.x > 0.0)
        n = n * -1.0;

    const CVektor m = Kreuz(n, e1);
    const double mm = Punkt(m, m);
    if (mm <= 0.0)
        return false;
    e2 = m * (Punkt(m, e2) / mm);

    double tiefe = 0.0;
    const CVektor ecken[4] = {CVektor(0.0, bmin.y, bmin.z), CVektor(0.0, bmax.y, bmin.z), CVektor(0.0, bmax.y, bmax.z),
                              CVektor(0.0, bmin.y, bmax.z)};
    for (const CVektor& ecke : ecken) {
        const double d = Punkt(ecke - o, n);
        if (d >= 0.0) {
            tiefe = std::max(tiefe, d);
            punkte.push_back(ecke - n * d);
        }
    }
    // No outline corner lies on the removed side: the cut removes nothing.
    if (tiefe <= 0.0)
        return false;
    const CVektor wv = n * tiefe;

    for (const CVektor& p : punkte) {
        const CVektor r = p - o;
        for (CVektor* e : {&e1, &e2}) {
            const double s = Punkt(*e, *e);
            if (s <= 0.0)
                continue;
            const double t = Punkt(r, *e);
            if (t < 0.0) {
                const CVektor verschiebung = *e * (t / s);
                o = o + verschiebung;
                *e = *e - verschiebung;
            } else if (t > s) {
                *e = *e * (t / s);
            }
        }
    }

    CVektor c = o + e1 * 0.5 + wv * 0.5 + e2 * 0.5;
    c.y -= bmax.y;
    CVektor h1 = HalbMitZugabe(e1);
    CVektor hw = HalbMitZugabe(wv);
    CVektor h2 = HalbMitZugabe(e2);
    if (ende) {
        h1.x = -h1.x;
        hw.x = -hw.x;
        h2.x = -h2.x;
        c.x = profil.m_Kenndaten.m_dProfilLaenge - c.x;
    }
    quader.AusPunktenErzeugen(c, h1, hw, h2);
    return true;
}

bool CBgDaten::GetCutEndBoxes(std::vector<CKollQuader>& boxes) const
{
    const CProfilDaten* profil = GetProfilDaten();
    if (profil == nullptr)
        return true;
    const CBgKopfdaten& k = m_Kopfdaten;
    if (Schraeg(k.m_dWinkelAnfangAnsicht) || Schraeg(k.m_dWinkelAnfangDraufsicht)) {
        CKollQuader q;
        if (SchnittEndeQuader(*profil, k.m_dWinkelAnfangAnsicht, k.m_dWinkelAnfangDraufsicht, false, q))
            boxes.push_back(q);
    }
    if (Schraeg(k.m_dWinkelEndeAnsicht) || Schraeg(k.m_dWinkelEndeDraufsicht)) {
        CKollQuader q;
        if (SchnittEndeQuader(*profil, k.m_dWinkelEndeAnsicht, k.m_dWinkelEndeDraufsicht, true, q))
            boxes.push_back(q);
    }
    return true;
}

void CBgDaten::CreateProfileDxfLayer(CDxfDaten& drawing, double height, double width)
{
    if (height < 1.0 || width < 1.0)
        return;
    // Into a drawing without layers and blocks the outline's contours are
    // those of the outline alone: they are taken from the last one drawn
    // when it has the same size, the extents are computed for the drawing.
    if (drawing.m_Layers.empty() && drawing.m_Blocks.empty()) {
        std::lock_guard lock(g_UmrissLock);
        const Umriss& umriss = GezeichneterUmriss(height, width);
        drawing.m_Layers.push_back(umriss.layer);
        drawing.AusdehnungBerechnen();
        drawing.m_Konturen = umriss.konturen;
        drawing.m_nChanged = 1;
        return;
    }
    UmrissZeichnen(drawing, height, width);
}

bool CBgDaten::FindPlaneHitByLine(const CVektor& a, const CVektor& b, CVektor& out) const
{
    const CCoordinateSystem* ebene = nullptr;
    return FindPlaneHitByLine(a, b, ebene, out);
}

bool CBgDaten::FindPlaneHitByLine(const CVektor& a, const CVektor& b, const CCoordinateSystem*& getroffen,
                                  CVektor& out) const
{
    getroffen = nullptr;
    const CProfilDaten* profil = GetProfilDaten();
    if (profil == nullptr || !profil->IsPunktInHuelle(a, 0.0)) {
        out = a;
        return false;
    }
    CVektor best(-9999999.0, -9999999.0, -9999999.0);
    bool gefunden = false;
    for (const auto& ebene : m_ProgrammingPlanes) {
        if (!ebene || ebene->GetIdentifer().Type != CCoordinateSystemIdentifer::kSidePlane)
            continue;
        CEbene flaeche;
        ebene->GetPlane(flaeche);
        CVektor s;
        if (!flaeche.SchnittpunktMitGerade(a, b, s))
            continue;
        const CVektor v = s - a;
        if (v.Betrag() < 1e-5) {
            out = a;
            getroffen = ebene.get();
            return true;
        }
        if (Punkt(v, b) <= 0.0 && v.Betrag() < best.Betrag()) {
            best = v;
            out = s;
            getroffen = ebene.get();
            gefunden = true;
        }
    }
    return gefunden;
}
