// Walls from section polygons and the tessellation steps of the swept-area
// outline.

#include "macros/Wandungen.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "foundation/Tesselation.h"
#include "frame/GlobalMachineManager.h"
#include "machine/SaveMachine.h"
#include "machine/ToolData.h"
#include "macros/BasisEintrag.h"
#include "macros/BasisEintragRecords.h"
#include "macros/NumberKey.h"
#include "profiles/Profile.h"

bool BuildWallsFromSections(CWandungArray& walls, const std::vector<CVektorArray>& polygons, CVektor origin,
                            double angle1, double angle2, double angle3)
{
    origin = CVektor(-origin.y, origin.z, 0.0);
    CVektor k(0.0, 0.0, -1.0);
    k.Drehung_A(angle1);
    k.Drehung_B(angle2);
    k.Drehung_C(angle3);
    // Every point turns by the same three angles: their cosines and sines
    // are taken once.
    const CDrehwinkel turnB(-angle3), turnA(angle2), turnC(angle1);
    for (const CVektorArray& poly : polygons) {
        if (poly.GetSize() == 0)
            continue;
        double mn = 0.0, mx = 0.0;
        for (int i = 0; i < poly.GetSize(); ++i) {
            CVektor q = poly[i] - origin;
            q.Drehung_B(turnB);
            q.Drehung_A(turnA);
            q.Drehung_C(turnC);
            if (i == 0 || q.y < mn)
                mn = q.y;
            if (i == 0 || q.y > mx)
                mx = q.y;
        }
        const double dicke = mx - mn;
        if (dicke < 0.1)
            continue;
        CVektor g(0.0, mx, 0.0);
        g.Drehung_C(-angle1);
        g.Drehung_A(-angle2);
        g.Drehung_B(angle3);
        const CWandung neu(dicke, CVektor(-g.z, -g.x, g.y));
        const double key = neu.m_Position.Skalarprodukt(k);
        auto it = std::find_if(walls.begin(), walls.end(),
                               [&](const CWandung& w) { return w.m_Position.Skalarprodukt(k) > key; });
        walls.insert(it, neu);
    }
    return true;
}

double WandungsAbstand(const CWandung& i, const CWandung& j, double a, double b, double c)
{
    CVektor pi = i.m_Position, pj = j.m_Position;
    for (CVektor* p : {&pi, &pj}) {
        p->Drehung_C(-c);
        p->Drehung_B(-b);
        p->Drehung_A(-a);
    }
    return pi.z - i.m_dWert - pj.z;
}

void WandungenPaarweiseZusammenfassen(CWandungArray& walls, double grenze, double a, double b, double c)
{
    size_t i = 0;
    while (i + 1 < walls.size()) {
        const double abstand = WandungsAbstand(walls[i], walls[i + 1], a, b, c);
        if (abstand < grenze) {
            if (walls[i + 1].m_dWert + abstand > 0.0)
                walls[i].m_dWert += walls[i + 1].m_dWert + abstand;
            walls.erase(walls.begin() + static_cast<std::ptrdiff_t>(i + 1));
        } else {
            ++i;
        }
    }
}

namespace {

// The walls of the outlines that the outline store shares, kept by the
// outline's address (the store's outlines are not changed once made, and the
// kept outline is held here, so no other takes its address) with the origin
// and the angles by their bits: the walls are made of nothing else.
struct WandSpeicher {
    static constexpr std::size_t kMax = 256;
    struct Schluessel {
        const std::vector<CVektorArray>* polygone = nullptr;
        std::array<std::uint64_t, 6> zahlen{};
        bool operator==(const Schluessel&) const = default;
    };
    struct Hash {
        std::size_t operator()(const Schluessel& k) const
        {
            std::size_t h = std::hash<const void*>{}(k.polygone);
            for (std::uint64_t z : k.zahlen)
                h = (h ^ static_cast<std::size_t>(z)) * 0x100000001b3ull + (h >> 29);
            return h;
        }
    };
    struct Ergebnis {
        std::shared_ptr<const std::vector<CVektorArray>> polygone;
        CWandungArray walls;
    };
    std::mutex sperre;
    std::unordered_map<Schluessel, Ergebnis, Hash> ergebnisse;
};

// Hands the walls of the shared outline, as BuildWallsFromSections makes
// them, to nutzen (once, with the walls at hand only during the call).
template <class Nutzen>
void GeteilteWaende(const std::shared_ptr<const std::vector<CVektorArray>>& polygone, const CVektor& origin, double a,
                    double b, double c, Nutzen nutzen)
{
    static WandSpeicher speicher;
    WandSpeicher::Schluessel key;
    key.polygone = polygone.get();
    key.zahlen = {std::bit_cast<std::uint64_t>(origin.x), std::bit_cast<std::uint64_t>(origin.y),
                  std::bit_cast<std::uint64_t>(origin.z), std::bit_cast<std::uint64_t>(a),
                  std::bit_cast<std::uint64_t>(b),        std::bit_cast<std::uint64_t>(c)};
    {
        std::lock_guard<std::mutex> lock(speicher.sperre);
        auto it = speicher.ergebnisse.find(key);
        if (it != speicher.ergebnisse.end()) {
            nutzen(it->second.walls);
            return;
        }
    }
    CWandungArray walls;
    BuildWallsFromSections(walls, *polygone, origin, a, b, c);
    nutzen(walls);
    std::lock_guard<std::mutex> lock(speicher.sperre);
    if (speicher.ergebnisse.size() >= WandSpeicher::kMax)
        speicher.ergebnisse.clear();
    speicher.ergebnisse.emplace(key, WandSpeicher::Ergebnis{polygone, std::move(walls)});
}

// The origin of the entry's walls by its side from P11/P12 and the element's
// P1/P2; false for sides 5, 6 or a missing parameter.
bool WandUrsprung(const CBasisEintrag& e, const CGraphikElement* element, CVektor& origin)
{
    const CParameterArray& p = e.m_T[7];
    auto wert = [](const CParameterArray& arr, size_t i, double& out) {
        if (arr.size() <= i)
            return false;
        out = arr[i].m_dWert;
        return true;
    };
    double e1 = 0, e2 = 0, p11 = 0, p12 = 0;
    if (element == nullptr || !wert(element->m_Parameter, 1, e1) || !wert(element->m_Parameter, 2, e2))
        return false;
    switch (e.m_nSeite) {
    case 1:
        if (!wert(p, 11, p11) || !wert(p, 12, p12))
            return false;
        origin = CVektor(0.0, e1 - p11, e2 + p12);
        return true;
    case 2:
        if (!wert(p, 11, p11))
            return false;
        origin = CVektor(0.0, -p11 - e2, e1);
        return true;
    case 3: origin = CVektor(0.0, -e1, -e2); return true;
    case 4:
        if (!wert(p, 12, p12))
            return false;
        origin = CVektor(0.0, e2, p12 - e1);
        return true;
    default: return false;
    }
}

// The walls of the entry from the section polygons that bauen turns into
// walls for an origin.
template <class Bauen>
bool WaendeAusSchnittflaechen(const CBasisEintrag& e, double a, double b, double c, const CGraphikElement* element,
                              CWandungArray& walls, Bauen bauen)
{
    CVektor origin;
    if (!WandUrsprung(e, element, origin))
        return false;
    walls.clear();
    bauen(walls, origin);
    if (walls.size() < 2)
        return true;
    // Machinings that make one cut through everything keep one wall from the
    // first to the last.
    auto einfach = [](const CBasisEintrag& x) {
        const int nr = x.GetBasiselementNummer();
        const int typ = x.m_ToolData.GetToolType();
        return nr != 6 && nr != 14 && nr != 39 && nr != 76 && typ != 4 && typ != 5 && typ != 6 && typ != 7 &&
               typ != 8 && typ != 12;
    };
    bool paarweise = einfach(e);
    int schritte = 0;
    for (const CBasisEintrag* n = e.m_pNachfolger; paarweise && n != nullptr && schritte < 100000;
         n = n->m_pNachfolger, ++schritte)
        paarweise = einfach(*n);
    if (paarweise) {
        WandungenPaarweiseZusammenfassen(walls, 1.0, a, b, c);
    } else {
        const double abstand = WandungsAbstand(walls.front(), walls.back(), a, b, c);
        if (walls.back().m_dWert + abstand > 0.0)
            walls.front().m_dWert += walls.back().m_dWert + abstand;
        walls.resize(1);
    }
    return true;
}

}  // namespace

bool CBasisEintrag::WandungenAusSchnittflaechen(const std::vector<CVektorArray>& polygone, double a, double b, double c,
                                                const CGraphikElement* element, CWandungArray& walls)
{
    return WaendeAusSchnittflaechen(*this, a, b, c, element, walls, [&](CWandungArray& w, const CVektor& origin) {
        BuildWallsFromSections(w, polygone, origin, a, b, c);
    });
}

bool CBasisEintrag::WandungenAusSchnittflaechen(const std::shared_ptr<const std::vector<CVektorArray>>& polygone,
                                                double a, double b, double c, const CGraphikElement* element,
                                                CWandungArray& walls)
{
    if (polygone == nullptr)
        return false;
    return WaendeAusSchnittflaechen(*this, a, b, c, element, walls, [&](CWandungArray& w, const CVektor& origin) {
        GeteilteWaende(polygone, origin, a, b, c, [&w](const CWandungArray& gefunden) { w = gefunden; });
    });
}

bool ErsteWandungsPosition(const CBasisEintrag& e, const std::shared_ptr<const std::vector<CVektorArray>>& polygone,
                           double a, double b, double c, const CGraphikElement* element, bool& hatWand,
                           CVektor& position)
{
    CVektor origin;
    if (polygone == nullptr || !WandUrsprung(e, element, origin))
        return false;
    // Merging the walls changes only their values and drops walls after the
    // first: the first one's position is that of the first wall found.
    GeteilteWaende(polygone, origin, a, b, c, [&](const CWandungArray& walls) {
        hatWand = !walls.empty();
        if (hatWand)
            position = walls.front().m_Position;
    });
    return true;
}

bool CBasisEintrag::WandungenZusammenfassen(CWandungArray& walls, const CToolPlace& place, double a, double b, double c)
{
    CGlobalMachineManager* m = g_pGlobalMachineManager;
    CSaveMachine* proxy = m ? m->GetSaveMachinePointer(m_nMaschinenTyp) : nullptr;
    CToolData tool;
    if (m == nullptr || m->GetMachineData(m_nMaschinenTyp) == nullptr || proxy == nullptr ||
        !proxy->GetToolData(place, tool))
        return false;
    WandungenPaarweiseZusammenfassen(walls, 3.0, a, b, c);
    return true;
}

namespace {

// The tessellated swept areas, kept by their exact inputs (kind, minimum
// area, the polygons' and the section's points): the tool search and the
// wall checks of a part machining meet the same areas again and again, and
// the tessellator gives the same outlines for the same input. The inputs are
// kept as numbers whose bytes are equal exactly when the numbers are (a zero
// is kept as +0), so that a key is found by the hash of its start and one
// comparison of its bytes. One store behind a lock serves every thread (a thread-local
// store with a destructor would keep the module from being unloaded).
struct FlaechenSpeicher {
    static constexpr std::size_t kMax = 256;
    // The kind, the area and the first points, where the keys of a part
    // differ; the rest is compared on a match.
    struct Hash {
        std::size_t operator()(const std::vector<double>& key) const
        {
            const std::string_view bytes = krv::NumberKeyBytes(key);
            return std::hash<std::string_view>{}(bytes.substr(0, 32 * sizeof(double))) ^ key.size();
        }
    };
    std::unordered_map<std::vector<double>, std::vector<CVektorArray>, Hash, krv::NumberKeyEqual> ergebnisse;

    static double Zahl(double w) { return w == 0.0 ? 0.0 : w; }
    static std::size_t Laenge(const CVektorArray& k) { return 1 + 3 * static_cast<std::size_t>(k.GetSize()); }
    static double* Anhaengen(double* key, const CVektorArray& k)
    {
        *key++ = static_cast<double>(k.GetSize());
        for (int i = 0; i < k.GetSize(); ++i) {
            const CVektor& p = k[i];
            *key++ = Zahl(p.x);
            *key++ = Zahl(p.y);
            *key++ = Zahl(p.z);
        }
        return key;
    }
    // False when the key holds a NaN, which equals nothing: such input is
    // never kept.
    static bool Schluessel(std::vector<double>& key, const CProfile* schnitt, const std::vector<CVektorArray>& polygone,
                           int kind, double minArea)
    {
        const bool mitSchnitt = kind <= 6 && schnitt != nullptr;
        std::size_t n = 3;
        for (const CVektorArray& p : polygone)
            n += Laenge(p);
        if (mitSchnitt)
            for (int i = 0; i < schnitt->GetKonturAnzahl(); ++i)
                n += Laenge(schnitt->GetKontur(i));
        key.resize(n);
        double* ziel = key.data();
        *ziel++ = static_cast<double>(kind);
        *ziel++ = Zahl(minArea);
        *ziel++ = static_cast<double>(polygone.size());
        for (const CVektorArray& p : polygone)
            ziel = Anhaengen(ziel, p);
        if (mitSchnitt)
            for (int i = 0; i < schnitt->GetKonturAnzahl(); ++i)
                ziel = Anhaengen(ziel, schnitt->GetKontur(i));
        return std::none_of(key.begin(), key.end(), [](double w) { return std::isnan(w); });
    }
};

}  // namespace

bool SweptAreaAusPolygonen(const CProfile* profilSchnitt, std::vector<CVektorArray> polygone, int kind, double minArea,
                           std::vector<CVektorArray>& out)
{
    if (kind < 1 || kind > 11 || polygone.empty() || polygone.front().GetSize() < 3)
        return false;
    static std::mutex speicherSperre;
    static FlaechenSpeicher speicher;
    std::vector<double> key;
    const bool merken = FlaechenSpeicher::Schluessel(key, profilSchnitt, polygone, kind, minArea);
    if (merken) {
        std::lock_guard<std::mutex> lock(speicherSperre);
        auto it = speicher.ergebnisse.find(key);
        if (it != speicher.ergebnisse.end()) {
            out.insert(out.end(), it->second.begin(), it->second.end());
            return true;
        }
    }
    std::vector<CVektorArray> neu;
    auto sperre = CTesselation::ErgebnisSperren();
    CTesselation tess;
    tess.KonturenLoeschen();
    for (CVektorArray& p : polygone) {
        if (p.GetUmlaufsinn() != 1)
            p.Umkehren();
        tess.KonturAnhaengen(p);
    }
    int regel = CTesselation::kWindingNegative;
    if (kind <= 6) {
        regel = CTesselation::kWindingAbsGeqTwo;
        if (profilSchnitt != nullptr)
            for (int i = 0; i < profilSchnitt->GetKonturAnzahl(); ++i)
                tess.SetKontur(i, profilSchnitt->GetKontur(i));
    }
    tess.Tesselieren(true, regel, 0.05);
    for (int i = 0; i < tess.GetErgebnisAnzahl(); ++i) {
        CVektorArray k = tess.GetErgebnisKontur(i);
        if (k.GetSize() == 0)
            continue;
        if (minArea > 0.0 && minArea > k.Flaeche())
            continue;
        k.Add(k[0]);
        neu.push_back(std::move(k));
    }
    CTesselation::ErgebnisFreigeben();
    out.insert(out.end(), neu.begin(), neu.end());
    if (merken) {
        std::lock_guard<std::mutex> lock(speicherSperre);
        if (speicher.ergebnisse.size() >= FlaechenSpeicher::kMax)
            speicher.ergebnisse.clear();
        speicher.ergebnisse.emplace(std::move(key), std::move(neu));
    }
    return true;
}

bool SweptAreaVereinigen(std::vector<CVektorArray>& polygone)
{
    auto sperre = CTesselation::ErgebnisSperren();
    CTesselation tess;
    tess.KonturenLoeschen();
    for (CVektorArray p : polygone) {
        if (p.GetUmlaufsinn() != 2)
            p.Umkehren();
        tess.KonturAnhaengen(p);
    }
    if (!tess.Tesselieren(true, CTesselation::kWindingPositive, 0.2))
        return false;
    std::vector<CVektorArray> ergebnis;
    for (int i = 0; i < tess.GetErgebnisAnzahl(); ++i)
        ergebnis.push_back(tess.GetErgebnisKontur(i));
    CTesselation::ErgebnisFreigeben();
    if (ergebnis.empty())
        return false;
    polygone = std::move(ergebnis);
    return true;
}
