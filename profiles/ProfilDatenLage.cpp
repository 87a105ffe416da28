// CProfilDaten: fix positions and orientation.

#include <array>

#include "foundation/Helpers.h"
#include "platform/Text.h"
#include "profiles/FixPosition.h"
#include "profiles/ProfilDaten.h"
#include "profiles/Profile.h"

// Checks the name, finds the new orientation in the fix-position table, then re-orients copies of
// the contours and both curves and stores them. The name needs a point after at least one
// character and a position from 0 to 8 other than 4. A layout extension is refused unless
// auchMitAnlage is set. Each return of false comes before the first member is written.
bool CProfilDaten::SetzeLageAusName(const std::string& name, bool ohneVerschiebung, bool auchMitAnlage)
{
    const auto punkt = name.rfind('.');
    if (punkt == std::string::npos || punkt == 0)
        return false;
    std::string artikel;
    int n = -1;
    ProfilNameZerlegen(name, artikel, n);
    if (n < 0 || n > 8 || n == 4)
        return false;
    if (!auchMitAnlage && IsAnlageAlsErweiterung())
        return false;

    // The orientation that the table gives for the requested position.
    const int o = DxfOrientierungsIndex(m_Common.DxfRotation, m_Common.DxfMirror);
    // The current position; a common row valid for every position (-1)
    // leaves the one that the profile's own name gives.
    int aktuell = m_Common.FixPos;
    if (aktuell < 0 || aktuell > 8 || aktuell == 4) {
        std::string eigenerArtikel;
        ProfilNameZerlegen(m_strName, eigenerArtikel, aktuell);
        if (aktuell < 0 || aktuell > 8 || aktuell == 4)
            return false;
    }
    // Row c is the one where the present orientation o yields the present position; column e of
    // that same row yields the requested position. The new orientation is thus found relative to
    // how the drawing stands now.
    const int c = SpannlagenTabelleZeileSuchen(o, aktuell);
    if (c < 0)
        return false;
    const int e = SpannlagenTabelleSpalteSuchen(c, n);
    if (e < 0)
        return false;
    // A column from 4 on means mirrored, and the remainder counts quarter turns: e = 6 gives
    // mirrored and (6 % 4) * 90 = 180 degrees.
    const bool neuerSpiegel = e >= 4;
    const int neueRotation = (e % 4) * 90;

    CVektorArray kollision;
    CVektorArray huelle;
    CVektor versatz;
    GetKollisionskurve(kollision);
    GetHuellkurve(huelle);
    GetAnlagenVersatz(versatz);
    // The shift below reads point 0, so an empty collision curve has to end the call here.
    if (kollision.IsEmpty())
        return false;
    if (!ohneVerschiebung) {
        // Both curves move by the same vector and keep their distance to each other. With a first
        // collision point of (0, 10, 5) everything moves by (0, -10, -5), which puts that point at
        // the origin.
        const CVektor erste = kollision.GetAt(0);
        const CVektor d(-erste.x, -erste.y, -erste.z);
        kollision.Verschieben(d);
        huelle.Verschieben(d);
    }

    // Re-orient a copy first: a profile that cannot be re-oriented stays as it was.
    CContourPolygons konturen = m_Konturen;
    double breite = m_Common.DxfWidth;
    double hoehe = m_Common.DxfHeight;
    if (KonturenNeuAusrichten(konturen, m_Common.DxfRotation, m_Common.DxfMirror, neueRotation, neuerSpiegel, versatz,
                              &kollision, &huelle, &breite, &hoehe) != 0)
        return false;

    SetAnlagenBez("00.0");
    // Only these three parts come from the re-oriented copy; the rest of m_Konturen stays. The
    // cursor is reset afterwards because the polygons it walks have been replaced.
    m_Konturen.m_HuellPolygon = konturen.m_HuellPolygon;
    m_Konturen.m_KonturPolygone = konturen.m_KonturPolygone;
    m_Konturen.m_WindingTypes = konturen.m_WindingTypes;
    KonturCursorZuruecksetzen();
    m_Common.DxfWidth = breite;
    m_Common.DxfHeight = hoehe;
    SetKollisionskurve(kollision);
    SetHuellkurve(huelle);

    m_strName = krv::Format("%s.%02d", artikel.c_str(), n);
    m_Common.FixPos = SpannlagenTabelleLesen(e, c);
    m_Common.DxfRotation = neueRotation;
    m_Common.DxfMirror = neuerSpiegel;
    UebertrageKenndaten();
    return true;
}

// Keeps the pointer and permutes the axes of the four corner points in place. The pointer is
// stored before the range check, so a side of 0 or an index outside 0 to 3 still changes m_pLage
// but leaves the points alone. The record must outlive its use here, as it is not copied.
void CProfilDaten::SetLage(const CProfilLage* lage)
{
    m_pLage = lage;
    if (lage == nullptr)
        return;
    const int s = lage->m_nSeite;
    const int i = lage->m_nLageIndex;
    if (s <= 0 || s > 6 || i < 0 || i > 3)
        return;
    const bool ungerade = (i % 2) != 0;
    // Target axis (0 x, 1 y, 2 z) of the old x, old y and old z.
    std::array<int, 3> ziel{0, 1, 2};
    // Sides 1 and 3, 2 and 4, and 5 and 6 share a permutation; an odd index picks the second one.
    // For a point (0, 50, 80), side 2 with index 0 gives (0, 80, 50), and with index 1 gives (50,
    // 80, 0).
    switch (s) {
    case 1:
    case 3: ziel = ungerade ? std::array<int, 3>{1, 0, 2} : std::array<int, 3>{0, 1, 2}; break;
    case 2:
    case 4: ziel = ungerade ? std::array<int, 3>{2, 0, 1} : std::array<int, 3>{0, 2, 1}; break;
    default: ziel = ungerade ? std::array<int, 3>{1, 2, 0} : std::array<int, 3>{2, 1, 0}; break;
    }
    for (CVektor* p : {&m_Kenndaten.m_HuellkurveMin, &m_Kenndaten.m_HuellkurveMax, &m_Kenndaten.m_KollisionskurveMin,
                       &m_Kenndaten.m_KollisionskurveMax}) {
        // The old values are copied first, since writing one axis directly would destroy a value
        // still needed for another.
        const std::array<double, 3> alt{p->x, p->y, p->z};
        std::array<double, 3> neu{};
        for (int k = 0; k < 3; ++k)
            neu[static_cast<size_t>(ziel[static_cast<size_t>(k)])] = alt[static_cast<size_t>(k)];
        p->x = neu[0];
        p->y = neu[1];
        p->z = neu[2];
    }
}

// Widens the collision rectangle to fit the contour and takes width and height from its outline; a
// null contour skips both. The answer is true in every case.
bool CProfilDaten::UebernehmeKontur(CProfile* kontur, bool)
{
    if (kontur != nullptr) {
        double min1, max1, min2, max2;
        kontur->SetTyp(CProfile::kTypAussen | CProfile::kTypInnen);
        if (kontur->GetMinMax(min1, max1, min2, max2)) {
            CVektorArray k;
            GetKollisionskurve(k);
            // Corners 0 and 2 are read as the lowest and highest corner of the rectangle, so at
            // least three points are needed.
            if (k.GetSize() >= 3) {
                CVektor lo = k.GetAt(0);
                CVektor hi = k.GetAt(2);
                // A side moves only when the contour passes it by more than 2 mm, and then goes to
                // the contour's own limit. With lo.y = 0, a minimum of -1.5 changes nothing, while
                // -2.5 makes lo.y = -2.5.
                if (min1 < lo.y - 2.0)
                    lo.y = min1;
                if (min2 < lo.z - 2.0)
                    lo.z = min2;
                if (max1 > hi.y + 2.0)
                    hi.y = max1;
                if (max2 > hi.z + 2.0)
                    hi.z = max2;
                // This point order puts the low corner at index 0 and the high corner at index 2
                // again, as the next call expects.
                CVektorArray neu{CVektor(0, lo.y, lo.z), CVektor(0, lo.y, hi.z), CVektor(0, hi.y, hi.z),
                                 CVektor(0, hi.y, lo.z)};
                SetKollisionskurve(neu);
            }
        }
        kontur->SetTyp(CProfile::kTypUmriss);
        if (kontur->GetMinMax(min1, max1, min2, max2)) {
            m_Common.DxfWidth = DoubleRound(max1 - min1, 1, 5);
            m_Common.DxfHeight = DoubleRound(max2 - min2, 1, 5);
        }
        // The type selection is state of the caller's contour, so it is set back to all types
        // before returning.
        kontur->SetTyp(CProfile::kAlleTypen);
    }
    if (!IsAnlageAlsErweiterung()) {
        KonturenNeuAusrichten(m_Konturen, m_Common.DxfRotation, m_Common.DxfMirror, 0, false, CVektor(0, 0, 0));
        KonturCursorZuruecksetzen();
    }
    return true;
}
