/*
 * Computes mirrored and turned fix positions and brings a profile's polygons into a new
 * orientation. The re-orientation works on a CProfile filled from the contours: it undoes the old
 * rotation, then the old mirroring, applies the new mirroring and then the new rotation, and
 * writes the result back. Given rectangles pass through the same steps as drawing points, so that
 * they stay aligned with the polygons.
 */
#include "profiles/FixPosition.h"

#include "platform/Text.h"
#include "profiles/ContourPolygons.h"
#include "profiles/ProfilDaten.h"
#include "profiles/Profile.h"

int GespiegelteFixPos(int fixPos)
{
    switch (fixPos) {
    case 0: return 5;
    case 1: return 8;
    case 2: return 7;
    case 3: return 6;
    case 5: return 0;
    case 6: return 3;
    case 7: return 2;
    case 8: return 1;
    default: return -1;
    }
}

bool GetGespiegelteProfilLage(const std::string& name, std::string& out)
{
    // The last point separates the fix position, so the article may hold points itself: "A.12.03"
    // gives "A.12.06" and false, "A.04" gives "A" and true.
    const auto punkt = name.rfind('.');
    if (punkt == std::string::npos)
        return true;
    std::string artikel;
    int fix = -1;
    ProfilNameZerlegen(name, artikel, fix);
    const int gespiegelt = GespiegelteFixPos(fix);
    if (gespiegelt < 0) {
        out = artikel;
        return true;
    }
    out = krv::Format("%s.%02d", artikel.c_str(), gespiegelt);
    return false;
}

int UmrechnungLageTyp(int quarterTurns, bool mirrored, int t)
{
    // Agrees with GespiegelteFixPos for its eight positions: 1/8 and 3/6 are exchanged, the others
    // move by 5, as 0 to 5 or 7 to 2.
    if (mirrored) {
        if (t == 1 || t == 8 || t == 3 || t == 6)
            t = (t == 1) ? 8 : (t == 8) ? 1 : (t == 3) ? 6 : 3;
        else
            t = t <= 4 ? t + 5 : t - 5;
    }
    // Brings negative turns into 0..3, as % keeps the sign. One turn back, mirrored, from t = 1: t
    // becomes 8, a is 3, and the result is 5 + (3 + 3) % 4 = 7.
    const int a = ((quarterTurns % 4) + 4) % 4;
    if (t < 4)
        return (t + a) % 4;
    return 5 + ((t - 5 + a) % 4 + 4) % 4;
}

int DxfOrientierungsIndex(int rotation, bool mirror)
{
    const int viertel = rotation < 0 ? 0 : (rotation / 90) % 4;
    return viertel + (mirror ? 4 : 0);
}

namespace {

int Viertel(int rotation)
{
    return rotation < 0 ? 0 : (rotation / 90) % 4;
}

void DrehenViertel(CProfile& p, int n)
{
    for (int i = 0; i < ((n % 4) + 4) % 4; ++i)
        p.Drehen(1);
}

void PunkteDrehenViertel(CVektorArray& punkte, int n)
{
    for (int i = 0; i < ((n % 4) + 4) % 4; ++i)
        CProfile::PunkteTransformieren(1, punkte);
}

// Profile points (0, y, z) <-> drawing points (y, z, 0).
CVektorArray ZuZeichnung(const CVektorArray& profil)
{
    CVektorArray z;
    z.AchsenZyklischZurueckKopieren(profil);
    return z;
}

CVektorArray ZuProfil(const CVektorArray& zeichnung)
{
    CVektorArray p;
    p.AchsenZyklischKopieren(zeichnung);
    return p;
}

// The same four steps as for the profile, on a bare point list.
void Ausrichten(CVektorArray& punkte, int r0, bool m0, bool m1, int r1)
{
    // 4 - r0 turns complete the circle and so undo the old rotation: r0 = 1 takes three more
    // turns, r0 = 0 none.
    PunkteDrehenViertel(punkte, 4 - r0);
    if (m0)
        CProfile::PunkteSpiegeln(false, true, false, true, punkte);
    if (m1)
        CProfile::PunkteSpiegeln(false, true, false, true, punkte);
    PunkteDrehenViertel(punkte, r1);
}

// The rectangle of the bounds: (min, min), (min, max), (max, max), (max, min).
void ZuRechteck(CVektorArray& punkte)
{
    CVectorArrayWithType t(punkte);
    t.HuellrechteckBilden();
    punkte = t;
}

}  // namespace

int KonturenNeuAusrichten(CContourPolygons& konturen, int alteRotation, bool alterSpiegel, int neueRotation,
                          bool neuerSpiegel, const CVektor& referenz, CVektorArray* kollision, CVektorArray* huelle,
                          double* breite, double* hoehe)
{
    CProfile p;
    p.PolygonUebernehmen(konturen.m_HuellPolygon, CProfile::kTypHuelle);
    p.KonturenUebernehmen(konturen.m_KonturPolygone, konturen.m_WindingTypes);
    CVektorArray dummy;
    if (p.GetPolygonVomTyp(CProfile::kTypAussen, dummy) < 0)
        return 1;

    const int r0 = Viertel(alteRotation);
    const int r1 = Viertel(neueRotation);
    DrehenViertel(p, 4 - r0);
    if (alterSpiegel)
        p.Transformieren(false, true, false, true);
    if (neuerSpiegel)
        p.Transformieren(false, true, false, true);
    DrehenViertel(p, r1);

    if (kollision != nullptr && huelle != nullptr) {
        CVektorArray c = ZuZeichnung(*kollision);
        CVektorArray h = ZuZeichnung(*huelle);
        Ausrichten(c, r0, alterSpiegel, neuerSpiegel, r1);
        Ausrichten(h, r0, alterSpiegel, neuerSpiegel, r1);
        ZuRechteck(c);
        ZuRechteck(h);
        // Compared with 0 because the remainder may be negative: from 270 to 0 degrees r1 - r0 is
        // -3 and the remainder -1.
        if (breite != nullptr && hoehe != nullptr && ((r1 - r0) % 2) != 0)
            std::swap(*breite, *hoehe);
        if (c.GetSize() > 0) {
            // After ZuRechteck the first point is the least corner. It is copied out before the
            // lists move, so the profile and both rectangles shift by the same amount; an empty
            // collision list shifts nothing.
            const CVektor erste = c.GetAt(0);
            p.SetTyp(CProfile::kAlleTypen);
            p.Verschieben(-erste.x, -erste.y);
            const CVektor d(-erste.x, -erste.y, 0.0);
            c.Verschieben(d);
            h.Verschieben(d);
        }
        *kollision = ZuProfil(c);
        *huelle = ZuProfil(h);
    } else {
        p.SetTyp(CProfile::kAlleTypen);
        p.VerschiebenAufPunkt(referenz.y, referenz.z, false);
    }

    // Back into the contours, in the profile's point convention.
    CVektorArray huellPunkte;
    if (p.GetPolygonVomTyp(CProfile::kTypHuelle, huellPunkte) >= 0) {
        static_cast<CVektorArray&>(konturen.m_HuellPolygon) = ZuProfil(huellPunkte);
        // The assignment above replaced the points, so the bounds are computed anew from them.
        konturen.m_HuellPolygon.BoundsBerechnen();
    }
    p.KonturenZurueckgeben(konturen.m_KonturPolygone, konturen.m_WindingTypes);
    return 0;
}
