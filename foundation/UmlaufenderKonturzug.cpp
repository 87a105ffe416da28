#include "foundation/UmlaufenderKonturzug.h"

#include <algorithm>
#include <cmath>

namespace {

struct Rechteck {
    double x0, x1, y0, y1;
};

Rechteck Box(const CLinie& l, double rand = 0.0)
{
    return {std::min(l.m_Start.x, l.m_Ende.x) - rand, std::max(l.m_Start.x, l.m_Ende.x) + rand,
            std::min(l.m_Start.y, l.m_Ende.y) - rand, std::max(l.m_Start.y, l.m_Ende.y) + rand};
}

// Neither box lies wholly left of, right of, below or above the other.
bool Ueberlappen(const Rechteck& a, const Rechteck& b)
{
    return !(b.x1 < a.x0 || b.x0 > a.x1 || b.y1 < a.y0 || b.y0 > a.y1);
}

double Abstand(const CVektor& a, const CVektor& b)
{
    return (a - b).Betrag();
}

double Laenge(const CLinie& l)
{
    return Abstand(l.m_Start, l.m_Ende);
}

bool NaheEinemEnde(const CVektor& p, const CLinie& l, double toleranz)
{
    return Abstand(p, l.m_Start) < toleranz || Abstand(p, l.m_Ende) < toleranz;
}

// The end of the line farther from p: its end point when p is nearer its start.
CVektor FernesEnde(const CLinie& l, const CVektor& p)
{
    return Abstand(l.m_Ende, p) > Abstand(l.m_Start, p) ? l.m_Ende : l.m_Start;
}

// Sorts by CLinie::operator<, whose tolerance compare is no strict weak order:
// an insertion sort stays well-defined for any comparison.
void Sortieren(std::vector<CLinie>& linien)
{
    for (std::size_t i = 1; i < linien.size(); ++i) {
        CLinie l = linien[i];
        std::size_t j = i;
        while (j > 0 && l < linien[j - 1]) {
            linien[j] = linien[j - 1];
            --j;
        }
        linien[j] = l;
    }
}

}  // namespace

CUmlaufenderKonturzug::CUmlaufenderKonturzug(const CLinieArray& linien, const CVektor& start, bool modus)
    : CUmlaufenderKonturzug(linien.Values(), start, modus)
{}

CUmlaufenderKonturzug::CUmlaufenderKonturzug(const std::vector<CLinie>& linien, const CVektor& start, bool modus)
    : m_Linien(linien), m_Start(start), m_Anfangsrichtung(modus ? CVektor(0.0, 1.0, 0.0) : CVektor(-1.0, 0.0, 0.0))
{}

void CUmlaufenderKonturzug::KonturzugErmitteln(CVektorArray& punkte)
{
    PunktTabelleAufbauen();
    punkte.RemoveAll();
    punkte.Add(m_Start);
    CVektor p = m_Start;
    LinienAufbereiten();

    CLinie vorherige;
    bool hatVorherige = false;
    // Every step removes a line from the map; the bound only guards the loop.
    for (std::size_t schritt = 0; schritt <= m_Linien.size(); ++schritt) {
        std::vector<CLinie> kandidaten;
        LinienAmPunkt(p, kandidaten);
        if (kandidaten.empty())
            break;
        const CLinie gewaehlt = kandidaten.size() == 1
                                    ? kandidaten.front()
                                    : NaechsteLinieWaehlen(p, hatVorherige ? &vorherige : nullptr, kandidaten);
        p = FernesEnde(gewaehlt, p);
        punkte.Add(p);
        LinieEntfernen(gewaehlt);
        if (Abstand(p, m_Start) < kKnotenToleranz)
            break;
        vorherige = gewaehlt;
        hatVorherige = true;
    }
}

void CUmlaufenderKonturzug::PunktTabelleAufbauen()
{
    m_Punkte.clear();
    for (std::size_t i = 0; i < m_Linien.size(); ++i) {
        m_Punkte.emplace(CUmlaufenderKonturzugKey(m_Linien[i].m_Start), i);
        m_Punkte.emplace(CUmlaufenderKonturzugKey(m_Linien[i].m_Ende), i);
    }
}

void CUmlaufenderKonturzug::LinienAmPunkt(const CVektor& punkt, std::vector<CLinie>& linien) const
{
    linien.clear();
    const CUmlaufenderKonturzugKey schluessel(punkt);
    for (const auto& [key, index] : m_Punkte)
        if (key.Entspricht(schluessel, kKnotenToleranz))
            linien.push_back(m_Linien[index]);
    Sortieren(linien);
    std::vector<CLinie> einmal;
    for (const CLinie& l : linien)
        if (einmal.empty() || !(einmal.back() == l))
            einmal.push_back(l);
    linien = std::move(einmal);
}

CLinie CUmlaufenderKonturzug::NaechsteLinieWaehlen(const CVektor& punkt, const CLinie* vorherige,
                                                   const std::vector<CLinie>& kandidaten) const
{
    // The reference points back along the way the walk came.
    CVektor r = vorherige != nullptr ? FernesEnde(*vorherige, punkt) - punkt : m_Anfangsrichtung;
    r.Normalize();

    int beste = -1;
    double besterWinkel = 0.0;
    for (std::size_t i = 0; i < kandidaten.size(); ++i) {
        const CLinie& k = kandidaten[i];
        if (Laenge(k) < 1e-5)
            continue;
        const CVektor b = FernesEnde(k, punkt) - punkt;
        const double w = b.Winkel(r);
        // Counterclockwise angle from b to r.
        CVektor gedreht = b;
        gedreht.Drehung_C(w);
        gedreht.Normalize();
        double winkel = gedreht == r ? w : -w;
        if (winkel < 0.0)
            winkel += 360.0;
        if (winkel > kKleinsteDrehung && (beste < 0 || winkel < besterWinkel)) {
            beste = static_cast<int>(i);
            besterWinkel = winkel;
        }
    }
    return kandidaten[beste < 0 ? 0 : static_cast<std::size_t>(beste)];
}

void CUmlaufenderKonturzug::LinieEntfernen(const CLinie& linie)
{
    for (const CVektor& ende : {linie.m_Start, linie.m_Ende}) {
        auto [von, bis] = m_Punkte.equal_range(CUmlaufenderKonturzugKey(ende));
        for (auto it = von; it != bis; ++it) {
            if (m_Linien[it->second] == linie) {
                m_Punkte.erase(it);
                break;
            }
        }
    }
}

void CUmlaufenderKonturzug::LinienAufbereiten()
{
    EndpunkteFangen();
    std::vector<CLinie> arbeit;
    for (const CLinie& l : m_Linien)
        if (Laenge(l) >= kKuerzesteLinie)
            arbeit.push_back(l);
    m_Linien = std::move(arbeit);
    UeberlappungenVerschmelzen();
    AnTStellenSchneiden();
    LoseEndenAnbinden();
    AnKreuzungenSchneiden();
    PunktTabelleAufbauen();
}

// End points of one junction take the coordinates of the last-listed of them.
void CUmlaufenderKonturzug::EndpunkteFangen()
{
    std::vector<CVektor*> offen;
    offen.reserve(2 * m_Linien.size());
    for (CLinie& l : m_Linien) {
        offen.push_back(&l.m_Start);
        offen.push_back(&l.m_Ende);
    }
    while (!offen.empty()) {
        // The seed always leaves the list, also when its distance to itself
        // is no number (a coordinate that is not finite).
        const CVektor saat = *offen.back();
        offen.pop_back();
        std::vector<CVektor*> rest;
        rest.reserve(offen.size());
        for (CVektor* p : offen) {
            if (Abstand(*p, saat) < kKnotenToleranz)
                *p = saat;
            else
                rest.push_back(p);
        }
        offen = std::move(rest);
    }
}

// A line and a parallel one that overlaps it with exactly one end are merged
// into the longest segment between their ends.
void CUmlaufenderKonturzug::UeberlappungenVerschmelzen()
{
    std::vector<CLinie>& w = m_Linien;
    std::size_t ai = 0;
    while (ai < w.size()) {
        bool verschmolzen = false;
        for (std::size_t bi = 0; bi < w.size(); ++bi) {
            if (bi == ai)
                continue;
            const CLinie& a = w[ai];
            const CLinie& b = w[bi];
            if (!Ueberlappen(Box(a), Box(b)))
                continue;
            const bool startNahe = AbstandPunktStrecke(b.m_Start, a.m_Start, a.m_Ende) < kVerschmelzBand;
            const bool endeNahe = AbstandPunktStrecke(b.m_Ende, a.m_Start, a.m_Ende) < kVerschmelzBand;
            if (startNahe == endeNahe || !a.IstParallel(b))
                continue;
            const CVektor paare[4][2] = {
                {a.m_Start, b.m_Start}, {a.m_Ende, b.m_Start}, {a.m_Start, b.m_Ende}, {a.m_Ende, b.m_Ende}};
            CLinie neu = a;
            double laengste = 0.0;
            for (const auto& paar : paare) {
                const double l = Abstand(paar[0], paar[1]);
                if (l > laengste) {
                    laengste = l;
                    neu = CLinie(paar[0], paar[1]);
                }
            }
            w[ai] = neu;
            w.erase(w.begin() + static_cast<std::ptrdiff_t>(bi));
            if (bi < ai)
                --ai;
            verschmolzen = true;
            break;
        }
        if (!verschmolzen)
            ++ai;
    }
}

// A line on which another line's end touches (within 0.25) is cut there.
void CUmlaufenderKonturzug::AnTStellenSchneiden()
{
    std::vector<CLinie>& w = m_Linien;
    std::vector<CLinie> stuecke;
    std::size_t ai = 0;
    while (ai < w.size()) {
        const CLinie a = w[ai];
        const Rechteck gross = Box(a, kTRand);
        std::vector<CVektor> teilpunkte;
        for (std::size_t bi = 0; bi < w.size(); ++bi) {
            if (bi == ai)
                continue;
            const CLinie& b = w[bi];
            if (!Ueberlappen(gross, Box(b)) || a.IstParallel(b))
                continue;
            if (NaheEinemEnde(b.m_Start, a, kKnotenToleranz))
                continue;
            if (AbstandPunktStrecke(b.m_Start, a.m_Start, a.m_Ende) < kKnotenToleranz)
                teilpunkte.push_back(b.m_Start);
            if (AbstandPunktStrecke(b.m_Ende, a.m_Start, a.m_Ende) < kKnotenToleranz &&
                !NaheEinemEnde(b.m_Ende, a, kKnotenToleranz))
                teilpunkte.push_back(b.m_Ende);
        }
        if (teilpunkte.empty()) {
            ++ai;
            continue;
        }

        std::vector<CLinie> genommen;
        CVektor c = a.m_Start;
        while (!teilpunkte.empty()) {
            std::size_t naechster = 0;
            for (std::size_t k = 1; k < teilpunkte.size(); ++k)
                if (Abstand(teilpunkte[k], c) < Abstand(teilpunkte[naechster], c))
                    naechster = k;
            const CVektor t = teilpunkte[naechster];
            if (Abstand(t, c) > kKuerzesteLinie) {
                genommen.emplace_back(c, t);
                c = t;
            }
            teilpunkte.erase(teilpunkte.begin() + static_cast<std::ptrdiff_t>(naechster));
        }
        if (Abstand(a.m_Ende, c) > kKuerzesteLinie)
            genommen.emplace_back(c, a.m_Ende);
        else if (!genommen.empty())
            genommen.back().m_Ende = a.m_Ende;
        else
            genommen.push_back(a);  // nothing to cut off: the line stays whole
        w.erase(w.begin() + static_cast<std::ptrdiff_t>(ai));
        stuecke.insert(stuecke.end(), genommen.begin(), genommen.end());
    }
    w.insert(w.end(), stuecke.begin(), stuecke.end());
}

// An end that meets no other end but lies on another line (within 0.25, with
// a perpendicular foot on it) is moved onto that line, which is cut there.
void CUmlaufenderKonturzug::LoseEndenAnbinden()
{
    std::vector<CLinie>& w = m_Linien;
    auto andereEndenNahe = [&](std::size_t li, const CVektor& p) {
        for (std::size_t oi = 0; oi < w.size(); ++oi)
            if (oi != li && NaheEinemEnde(p, w[oi], kKnotenToleranz))
                return true;
        return false;
    };
    auto anbinden = [&](std::size_t li, bool amStart) {
        const CVektor p = amStart ? w[li].m_Start : w[li].m_Ende;
        for (std::size_t oi = 0; oi < w.size(); ++oi) {
            if (oi == li)
                continue;
            const CLinie o = w[oi];
            CVektor f;
            if (AbstandPunktStrecke(p, o.m_Start, o.m_Ende) < kKnotenToleranz &&
                p.LotfusspunktAufStrecke(f, o.m_Start, o.m_Ende)) {
                if (amStart)
                    w[li].m_Start = f;
                else
                    w[li].m_Ende = f;
                w[oi].m_Ende = f;
                w.emplace_back(f, o.m_Ende);
                return;
            }
        }
    };
    // Every attachment ends one dangling end, so at most two pieces per line
    // come in; the bound only guards against rounding.
    const std::size_t hoechstens = 3 * w.size() + 16;
    for (std::size_t li = 0; li < w.size() && w.size() < hoechstens; ++li) {
        const bool startFrei = !andereEndenNahe(li, w[li].m_Start);
        const bool endeFrei = !andereEndenNahe(li, w[li].m_Ende);
        if (startFrei)
            anbinden(li, true);
        if (endeFrei)
            anbinden(li, false);
    }
}

// Two lines that cross away from their ends are both cut at the crossing.
void CUmlaufenderKonturzug::AnKreuzungenSchneiden()
{
    std::vector<CLinie>& w = m_Linien;
    // n lines cross at most n(n-1)/2 times, each cut adding one line: a bound
    // that stops rounding from cutting forever.
    const std::size_t n = w.size();
    const std::size_t hoechstens = n + n * n + 16;
    std::size_t ai = 0;
    while (ai < w.size()) {
        bool weiterMitNaechstemA = true;
        for (std::size_t bi = ai + 1; bi < w.size();) {
            CVektor p;
            if (w.size() >= hoechstens || !w[ai].SchneidetLinie(w[bi], p)) {
                ++bi;
                continue;
            }
            const CLinie a = w[ai];
            const CLinie b = w[bi];
            const bool bGeschnitten = Abstand(p, b.m_Start) > kKnotenToleranz && Abstand(p, b.m_Ende) > kKnotenToleranz;
            if (bGeschnitten) {
                w.erase(w.begin() + static_cast<std::ptrdiff_t>(bi));
                w.emplace_back(b.m_Start, p);
                w.emplace_back(p, b.m_Ende);
            }
            if (Abstand(p, a.m_Start) > kKnotenToleranz && Abstand(p, a.m_Ende) > kKnotenToleranz) {
                w.erase(w.begin() + static_cast<std::ptrdiff_t>(ai));
                w.emplace_back(a.m_Start, p);
                w.emplace_back(p, a.m_Ende);
                // Go on with the line that now stands at A's place.
                weiterMitNaechstemA = false;
                break;
            }
            if (bGeschnitten)
                break;
            ++bi;
        }
        if (weiterMitNaechstemA)
            ++ai;
    }
}
