// The swept-area outline of an entry: its graphic elements moved and deepened
// by the kind, drawn as outlines, chained into polygons, united, and
// tessellated with the profile's section.

#include "macros/SweptArea.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <mutex>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "foundation/Polygon.h"
#include "machine/ToolData.h"
#include "machine/ToolStockManager.h"
#include "macros/BasisEintrag.h"
#include "macros/BearbeitungsUmriss.h"
#include "macros/NumberKey.h"
#include "macros/Wandungen.h"
#include "macros/WandungsAchse.h"
#include "profiles/ProfilDaten.h"
#include "profiles/Profile.h"

namespace {

bool IstSonderwerkzeug(int typ)
{
    return typ == 4 || typ == 6 || typ == 7 || typ == 8 || typ == 10;
}

// Where an element type keeps its reference point(s) and its depth.
struct ElementRollen {
    int ref1 = -1;   // first reference point P(ref1)..P(ref1 + 2)
    int ref2 = -1;   // a second point ("Strecke")
    int tiefe = -1;  // depth parameter
};

bool RollenFuer(int typ, ElementRollen& r)
{
    switch (typ) {
    case 1:
    case 3: r = {0, -1, 5}; return true;
    case 2: r = {0, -1, 4}; return true;
    case 5: r = {0, 3, 7}; return true;
    case 6: r = {0, -1, 7}; return true;
    case 8: r = {6, -1, 11}; return true;
    case 14: r = {0, -1, 11}; return true;
    default: return false;
    }
}

struct Modus {
    CVektor vs;      // move of the reference points
    double l = 0.0;  // depth addition
    double d = 0.0;  // depth override
    double f = 0.0;  // fixed depth
    double w = 0.0;  // width growth
};

// Adjusts one graphic element for the mode. A missing parameter ends the
// element's adjustments (the element stays as far as it got).
void ElementAnpassen(CGraphikElement& g, const ElementRollen& r, const Modus& m, const CVektor& v, bool toolGiven,
                     CToolData& tool)
{
    CParameterArray& p = g.m_Parameter.Schreiben();
    auto has = [&](int i) { return i >= 0 && static_cast<size_t>(i) < p.size(); };
    auto val = [&](int i) -> double& { return p[static_cast<size_t>(i)].m_dWert; };
    auto verschieben = [&](int k, const CVektor& d) {
        if (!has(k + 2))
            return false;
        val(k) += d.x;
        val(k + 1) += d.y;
        val(k + 2) += d.z;
        return true;
    };
    auto alleVerschieben = [&](const CVektor& d) {
        if (!verschieben(r.ref1, d))
            return false;
        return r.ref2 < 0 || verschieben(r.ref2, d);
    };
    // Move.
    if (!alleVerschieben(m.vs))
        return;
    // Depth override.
    if (m.d != 0.0) {
        if (!has(r.tiefe))
            return;
        if (!alleVerschieben(v * (val(r.tiefe) + 0.5)))
            return;
        val(r.tiefe) = m.d;
    }
    // Width.
    switch (g.m_nTyp) {
    case 1:
    case 3:
        if (!has(4))
            return;
        val(3) += 2.0 * m.w;
        val(4) += 2.0 * m.w;
        break;
    case 2:
        if (!has(3))
            return;
        val(3) += m.w;
        break;
    case 6:
        if (!has(4))
            return;
        val(4) += 2.0 * m.w;
        break;
    case 8:
        if (!has(9))
            return;
        val(9) += 2.0 * m.w;
        break;
    case 14:
        if (!has(10))
            return;
        for (int i : {9, 10})
            val(i) = val(i) >= 0.0 ? val(i) + 2.0 * m.w - 0.00001 : val(i) + 2.0 * m.w + 0.00001;
        break;
    case 5:
        if (!toolGiven) {
            if (!has(6))
                return;
            tool.m_dRadius1 = val(6);
        }
        break;
    default: break;
    }
    // Depth.
    if (!has(r.tiefe))
        return;
    val(r.tiefe) = (m.f != 0.0 ? m.f : val(r.tiefe)) + m.l;
}

// The polygons of the entry's graphic elements for the mode, with v the
// section's contour direction on the entry's side.
bool PolygoneBauen(const CBasisEintrag& entry, const CToolData* tool, const CVektor& v, int mode, double d, double e,
                   std::vector<CVektorArray>& polygone)
{
    // Only the graphic elements are adjusted: they are copied, the entry is
    // read as it is.
    CToolData wz = tool != nullptr ? *tool : CToolData();
    std::vector<CGraphikElement> elemente = entry.m_GraphikElemente;

    Modus m;
    switch (mode) {
    case 1: break;
    case 3:
        m.vs = v * -d;
        m.f = d;
        break;
    case 4: m.d = d; break;
    case 5:
        m.vs = v * -d;
        m.l = 2.0 * d;
        m.d = 2.0 * d;
        break;
    case 6:
        if (tool == nullptr || IstSonderwerkzeug(wz.m_nWzTyp))
            return false;
        m.vs = v * -500.1;
        m.l = 500.3;
        if (e > wz.m_dRadius1) {
            m.w = e - wz.m_dRadius1;
            wz.m_dRadius1 = e;
        }
        break;
    default: return false;
    }

    for (CGraphikElement& g : elemente) {
        if (g.m_nTyp == 15)
            g.m_nTyp = 2;
        ElementRollen r;
        if (!RollenFuer(g.m_nTyp, r))
            return false;
        ElementAnpassen(g, r, m, v, tool != nullptr, wz);
    }

    double a = 0.0, b = 0.0, c = 0.0;
    if (!KoordinatensystemErmitteln(entry, a, b, c))
        return false;

    std::vector<UmrissLinie> linien;
    std::vector<CVektor> bahn;  // the tool path, not used here
    for (const CGraphikElement& g : elemente) {
        linien.clear();
        int anzahl = 0, anfahrt = 0;
        if (!BearbeitungsUmrissErzeugen(entry, linien, bahn, anzahl, anfahrt, a, b, c, g, &wz))
            return false;
        CPolygon poly;
        for (const UmrissLinie& l : linien)
            poly.SegmentAnhaengen(CVektor(l.x1, l.y1, 0.0), CVektor(l.x2, l.y2, 0.0));
        for (int i = 0; i < poly.GetKonturAnzahl(); ++i) {
            // The polygon is not used after this: its contours are taken over.
            CVektorArray k = std::move(poly.GetKontur(i));
            if (k.GetSize() < 2 || !(k[0] == k[k.GetSize() - 1]))
                continue;
            k.RemoveAt(k.GetSize() - 1);
            polygone.push_back(std::move(k));
        }
    }
    if (polygone.empty() || polygone.front().GetSize() < 3)
        return false;
    return (elemente.size() < 2 && polygone.size() < 2) || SweptAreaVereinigen(polygone);
}

// The polygons built for an entry, kept by their exact inputs: the tool
// search builds them for every tool it tries and every evaluation of an
// entry, and the parts of a job repeat the same machinings. The key holds
// everything the build reads: the mode and its two values; whether a tool
// was given, and its type, radius and cutting width (the only tool measures
// the elements' outlines read); the contour direction v (all the build reads
// of the profile); the entry's direction and reference (its machining axes),
// side and mirroring; the offset entries 10..12 and the table's size; whether
// system parameter 19 is set; and each graphic element's type and parameter
// values. Values are compared by their bytes, so a hit gives the very same
// polygons. One store behind a lock serves every thread (a thread-local store
// with a destructor would keep the module from being unloaded).
struct PolygonSpeicher {
    static constexpr std::size_t kMax = 512;
    struct Ergebnis {
        bool ok = false;
        std::vector<CVektorArray> polygone;
    };
    std::unordered_map<std::vector<double>, Ergebnis, krv::NumberKeyHash, krv::NumberKeyEqual> ergebnisse;

    static double* Vektor(double* k, const CVektor& p)
    {
        *k++ = p.x;
        *k++ = p.y;
        *k++ = p.z;
        return k;
    }
    // The numbers are written in place, into room for the most there can be
    // (and the outline's additions), then the key is cut to those written.
    static void Schluessel(std::vector<double>& key, const CBasisEintrag& entry, const CToolData* tool,
                           const CVektor& v, int mode, double d, double e)
    {
        std::size_t n = 23;
        for (const CGraphikElement& g : entry.m_GraphikElemente)
            n += 2 + g.m_Parameter.size();
        key.reserve(n + 3);
        key.resize(n);
        double* k = key.data();
        *k++ = mode;
        *k++ = d;
        *k++ = e;
        *k++ = tool != nullptr ? 1.0 : 0.0;
        if (tool != nullptr) {
            *k++ = tool->m_nWzTyp;
            *k++ = tool->m_dRadius1;
            *k++ = tool->m_dSchneidenbreite;
        }
        k = Vektor(k, v);
        k = Vektor(k, entry.GetRichtungsvektor());
        k = Vektor(k, entry.GetReferenzvektor());
        *k++ = entry.GetBearbeitungsseite();
        *k++ = entry.IstGespiegelt() ? 1.0 : 0.0;
        const CParameterArray& t7 = entry.m_T[7];
        *k++ = static_cast<double>(t7.size());
        if (t7.size() >= 13)
            for (std::size_t i = 10; i <= 12; ++i)
                *k++ = t7[i].m_dWert;
        const CParameterArray& system = entry.GetSystemparameter();
        *k++ = system.size() > 19 && system[19].m_dWert != 0.0 ? 1.0 : 0.0;
        for (const CGraphikElement& g : entry.m_GraphikElemente) {
            *k++ = g.m_nTyp;
            *k++ = static_cast<double>(g.m_Parameter.size());
            for (const CParameterEintrag& p : g.m_Parameter)
                *k++ = p.m_dWert;
        }
        key.resize(static_cast<std::size_t>(k - key.data()));
    }
};

}  // namespace

namespace {

// v: the section's contour direction on the entry's side, which the build
// takes; false when the entry has no graphic elements or no such direction.
bool KonturRichtung(const CBasisEintrag& entry, CVektor& v)
{
    if (entry.m_GraphikElemente.empty())
        return false;
    v = entry.GetRichtungsvektor();
    const CProfilDaten* profil = entry.GetProfil();
    return profil != nullptr && profil->GetKonturPunkt(entry.GetBearbeitungsseite(), 0, false, v, true);
}

// The polygons of the key that PolygonSpeicher::Schluessel made for the
// same arguments, from the store or built and kept.
bool PolygoneZumSchluessel(const CBasisEintrag& entry, const CToolData* tool, std::vector<CVektorArray>& out, int mode,
                           double d, double e, const CVektor& v, std::vector<double> key)
{
    static std::mutex speicherSperre;
    static PolygonSpeicher speicher;
    {
        std::lock_guard<std::mutex> lock(speicherSperre);
        auto it = speicher.ergebnisse.find(key);
        if (it != speicher.ergebnisse.end()) {
            if (!it->second.ok)
                return false;
            out.insert(out.end(), it->second.polygone.begin(), it->second.polygone.end());
            return true;
        }
    }
    PolygonSpeicher::Ergebnis neu;
    neu.ok = PolygoneBauen(entry, tool, v, mode, d, e, neu.polygone);
    if (neu.ok)
        out.insert(out.end(), neu.polygone.begin(), neu.polygone.end());
    else
        neu.polygone.clear();
    const bool ok = neu.ok;
    std::lock_guard<std::mutex> lock(speicherSperre);
    if (speicher.ergebnisse.size() >= PolygonSpeicher::kMax)
        speicher.ergebnisse.clear();
    speicher.ergebnisse.emplace(std::move(key), std::move(neu));
    return ok;
}

// The sections by their contours: each section met gets the number of its
// contours, the same for sections whose contours have the same points to the
// bit. A section met before is found by its address: it is kept here, so no
// other section takes that address while its number is known, and a contour
// the profile data hand out is not changed once made. Numbers are not given
// twice, so a number kept in a key below never stands for other contours.
struct SchnittNummern {
    static constexpr std::size_t kMax = 256;
    struct Bekannt {
        std::shared_ptr<const CProfile> schnitt;
        double nummer = 0.0;
    };
    std::unordered_map<const CProfile*, Bekannt> bekannt;
    std::unordered_map<std::vector<double>, double, krv::NumberKeyHash, krv::NumberKeyEqual> inhalte;
    double naechste = 1.0;

    double Nummer(const std::shared_ptr<const CProfile>& schnitt)
    {
        if (schnitt == nullptr)
            return 0.0;
        auto it = bekannt.find(schnitt.get());
        if (it != bekannt.end())
            return it->second.nummer;
        // The numbers are counted first: the key is made in one piece.
        std::size_t anzahl = 1;
        for (int i = 0; i < schnitt->GetKonturAnzahl(); ++i)
            anzahl += 1 + 3 * static_cast<std::size_t>(schnitt->GetKontur(i).GetSize());
        std::vector<double> punkte;
        punkte.reserve(anzahl);
        punkte.push_back(schnitt->GetKonturAnzahl());
        for (int i = 0; i < schnitt->GetKonturAnzahl(); ++i) {
            const CVektorArray& k = schnitt->GetKontur(i);
            punkte.push_back(k.GetSize());
            for (int j = 0; j < k.GetSize(); ++j) {
                punkte.push_back(k[j].x);
                punkte.push_back(k[j].y);
                punkte.push_back(k[j].z);
            }
        }
        // Contours with a NaN get a NaN, so that no outline against them is
        // kept, as the tessellated areas keep no such input.
        if (std::any_of(punkte.begin(), punkte.end(), [](double w) { return std::isnan(w); }))
            return std::numeric_limits<double>::quiet_NaN();
        if (bekannt.size() >= kMax) {
            bekannt.clear();
            inhalte.clear();
        }
        auto [inhalt, neu] = inhalte.emplace(std::move(punkte), naechste);
        if (neu)
            naechste += 1.0;
        bekannt.emplace(schnitt.get(), Bekannt{schnitt, inhalt->second});
        return inhalt->second;
    }
};

// The hash of the outlines' keys, which are long. The table keeps each key's
// hash code with its entry for a hash function that is not noexcept (as
// libstdc++ does), so a look-up passes the other keys of a bucket by their
// codes instead of hashing each of them again and reading their numbers.
struct UmrissSchluesselHash {
    std::size_t operator()(const std::vector<double>& key) const { return krv::NumberKeyHash()(key); }
};

// The outlines, kept by the polygons' key with the kind, the minimum area
// and the number of the section's contours: the tool search asks for the
// outline of the same elements and tool shape again and again, for an entry,
// for its wall copies and for every part that repeats a machining, and the
// outline reads no more of the section than its contours.
// The outline is shared with the callers as it is kept (it is not changed
// once made), so a hit copies no points.
struct UmrissSpeicher {
    static constexpr std::size_t kMax = 512;
    // The numbers the key adds to the polygons' key, at its end.
    static constexpr std::size_t kZusatz = 3;
    struct Ergebnis {
        bool ok = false;
        std::shared_ptr<const std::vector<CVektorArray>> umriss;
    };
    std::unordered_map<std::vector<double>, Ergebnis, UmrissSchluesselHash, krv::NumberKeyEqual> ergebnisse;
    SchnittNummern schnitte;
    // The room the key of a request is made in (behind the store's lock).
    std::vector<double> suchSchluessel;

    // Makes the polygons' key in key the outline's key.
    static void Schluessel(std::vector<double>& key, double schnitt, int kind, double b)
    {
        key.push_back(kind);
        key.push_back(b);
        key.push_back(schnitt);
    }
};

}  // namespace

bool BuildSweptAreaPolygons(const CBasisEintrag& entry, const CToolData* tool, std::vector<CVektorArray>& out, int mode,
                            double d, double e)
{
    CVektor v;
    if (!KonturRichtung(entry, v))
        return false;
    std::vector<double> key;
    PolygonSpeicher::Schluessel(key, entry, tool, v, mode, d, e);
    return PolygoneZumSchluessel(entry, tool, out, mode, d, e, v, std::move(key));
}

bool OutlineTakesUndrawnEntry(const CBasisEintrag& entry)
{
    const int typ = entry.GetToolData().GetToolType();
    return typ >= 1 && typ <= 12 && !IstSonderwerkzeug(typ);
}

namespace {

// The outline for the tool found (null: none).
bool UmrissBauen(const std::shared_ptr<const CProfile>& section, const CBasisEintrag& entry, const CToolData* tool,
                 std::shared_ptr<const std::vector<CVektorArray>>& out, int kind, double a, double b)
{
    // Without graphic elements they are drawn first by a trial run of the
    // graphic pass on a copy (the entry itself is not changed).
    std::unique_ptr<CBasisEintrag> probe;
    const CBasisEintrag* quelle = &entry;
    if (entry.m_GraphikElemente.empty()) {
        if (!OutlineTakesUndrawnEntry(entry))
            return false;
        probe = entry.ProbeKopie();
        if (!probe || !probe->GraphikNeuAuswerten())
            return false;
        quelle = probe.get();
    }

    int mode = 0;
    double d = 0.0, e = 0.0;
    switch (kind) {
    case 1:
    case 7: mode = 1; break;
    case 2:
    case 8:
        mode = 3;
        d = 500.0;
        break;
    case 3:
    case 9:
        // The usable depth is the tool's; without a tool there is none to go by.
        if (tool == nullptr)
            return false;
        mode = 4;
        d = tool->m_dSpitzenlaenge + 1.0;
        break;
    case 4:
        mode = 5;
        d = 500.0;
        break;
    case 5:
    case 10:
        mode = 4;
        d = 500.0;
        break;
    case 6:
    case 11:
        mode = 6;
        e = a;
        break;
    default: return false;
    }

    CVektor v;
    if (!KonturRichtung(*quelle, v))
        return false;
    static std::mutex speicherSperre;
    static UmrissSpeicher speicher;
    bool merken = false;
    std::vector<double> key;
    {
        std::lock_guard<std::mutex> lock(speicherSperre);
        // The polygons' key, made the outline's key by its additions. It is
        // made in the store's own room, and taken out of it only when it is
        // not found there.
        std::vector<double>& suche = speicher.suchSchluessel;
        PolygonSpeicher::Schluessel(suche, *quelle, tool, v, mode, d, e);
        UmrissSpeicher::Schluessel(suche, speicher.schnitte.Nummer(section), kind, b);
        // A key with a NaN is not kept, as the tessellated areas are not. The
        // keys are compared by their bytes, so a key found is one kept, and
        // holds none: only a key not found is looked through.
        auto it = speicher.ergebnisse.find(suche);
        if (it != speicher.ergebnisse.end()) {
            if (!it->second.ok)
                return false;
            out = it->second.umriss;
            return true;
        }
        merken = std::none_of(suche.begin(), suche.end(), [](double w) { return std::isnan(w); });
        key = suche;
    }
    UmrissSpeicher::Ergebnis neu;
    std::vector<CVektorArray> polygone;
    std::vector<CVektorArray> umriss;
    std::vector<double> polygonSchluessel(key.begin(), key.end() - UmrissSpeicher::kZusatz);
    neu.ok = PolygoneZumSchluessel(*quelle, tool, polygone, mode, d, e, v, std::move(polygonSchluessel)) &&
             SweptAreaAusPolygonen(section.get(), std::move(polygone), kind, b, umriss);
    if (neu.ok)
        neu.umriss = std::make_shared<const std::vector<CVektorArray>>(std::move(umriss));
    out = neu.umriss;
    if (!merken)
        return neu.ok;
    const bool ok = neu.ok;
    std::lock_guard<std::mutex> lock(speicherSperre);
    if (speicher.ergebnisse.size() >= UmrissSpeicher::kMax)
        speicher.ergebnisse.clear();
    speicher.ergebnisse.emplace(std::move(key), std::move(neu));
    return ok;
}

}  // namespace

bool BuildSweptAreaOutline(const std::shared_ptr<const CProfile>& section, const CBasisEintrag& entry,
                           const CToolData* tool, std::shared_ptr<const std::vector<CVektorArray>>& out, int kind,
                           double a, double b)
{
    out.reset();
    if (tool != nullptr)
        return UmrissBauen(section, entry, tool, out, kind, a, b);
    // Without a tool given, the record of the entry's assigned place is read
    // where the machine keeps it (the room for a copy is made only here).
    std::shared_ptr<const CToolStockManager> bestand;
    CToolData eigenes;
    return UmrissBauen(section, entry, entry.GetToolData().FindToolData(bestand, eigenes), out, kind, a, b);
}

bool BuildSweptAreaOutline(const std::shared_ptr<const CProfile>& section, const CBasisEintrag& entry,
                           const CToolData* tool, std::vector<CVektorArray>& out, int kind, double a, double b)
{
    std::shared_ptr<const std::vector<CVektorArray>> umriss;
    if (!BuildSweptAreaOutline(section, entry, tool, umriss, kind, a, b))
        return false;
    out.insert(out.end(), umriss->begin(), umriss->end());
    return true;
}
