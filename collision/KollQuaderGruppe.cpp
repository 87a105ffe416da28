#include "collision/KollQuaderGruppe.h"

#include <algorithm>
#include <atomic>
#include <mutex>

#include "foundation/Flaeche.h"
#include "foundation/VektorArray.h"
#include "machine/Stoerkontur.h"
#include "platform/Errors.h"

IMPLEMENT_DYNCREATE(CKollQuaderGruppe, CObject)

namespace {

// Boxes that owning groups have let go, kept for later groups: the swept
// groups are built and dropped many times per machine entry, and a box
// reused by assignment costs no allocation, construction or destruction.
// A group draws boxes in batches and hands them all back when it goes, so
// the lock is taken rarely. A reused box takes every field of the box it
// copies.
constexpr std::size_t kVorratGrenze = 2048;
constexpr std::size_t kEntnahme = 64;

// Set when the store has gone at the end of the program; plain, so that it
// can still be read by groups that go after it.
bool g_VorratBeendet = false;

struct Vorrat {
    std::mutex mutex;
    std::vector<std::unique_ptr<CKollQuader>> boxen;
    std::atomic<std::size_t> anzahl{0};  // boxen.size(), readable without the lock
    ~Vorrat() { g_VorratBeendet = true; }
};

Vorrat* TheVorrat()
{
    if (g_VorratBeendet)
        return nullptr;
    static Vorrat vorrat;
    return &vorrat;
}

}  // namespace

CKollQuaderGruppe::CKollQuaderGruppe(bool eigentuemer) : m_bEigentuemer(eigentuemer) {}

CKollQuaderGruppe::~CKollQuaderGruppe()
{
    Leeren();
    if (m_Reserve.empty())
        return;
    Vorrat* vorrat = TheVorrat();
    if (vorrat == nullptr)
        return;
    std::lock_guard<std::mutex> lock(vorrat->mutex);
    while (!m_Reserve.empty() && vorrat->boxen.size() < kVorratGrenze) {
        vorrat->boxen.push_back(std::move(m_Reserve.back()));
        m_Reserve.pop_back();
    }
    vorrat->anzahl.store(vorrat->boxen.size(), std::memory_order_relaxed);
}

CKollQuader& CKollQuaderGruppe::operator[](int i)
{
    return *krv::At(m_Quader, i, "box group").quader;
}

const CKollQuader& CKollQuaderGruppe::operator[](int i) const
{
    return *krv::At(m_Quader, i, "box group").quader;
}

CKollQuader& CKollQuaderGruppe::Add(const CKollQuader& quader)
{
    if (!m_bEigentuemer)
        krv::ThrowRange("box group: a referring group cannot own a box");
    Vorrat* vorrat = m_Reserve.empty() ? TheVorrat() : nullptr;
    if (vorrat != nullptr && vorrat->anzahl.load(std::memory_order_relaxed) > 0) {
        std::lock_guard<std::mutex> lock(vorrat->mutex);
        for (std::size_t n = 0; n < kEntnahme && !vorrat->boxen.empty(); ++n) {
            m_Reserve.push_back(std::move(vorrat->boxen.back()));
            vorrat->boxen.pop_back();
        }
        vorrat->anzahl.store(vorrat->boxen.size(), std::memory_order_relaxed);
    }
    Eintrag e;
    if (m_Reserve.empty()) {
        e.besitz = std::make_unique<CKollQuader>(quader);
    } else {
        e.besitz = std::move(m_Reserve.back());
        m_Reserve.pop_back();
        *e.besitz = quader;
    }
    e.quader = e.besitz.get();
    m_Quader.push_back(std::move(e));
    return *m_Quader.back().quader;
}

void CKollQuaderGruppe::AddVerweis(CKollQuader* quader)
{
    if (m_bEigentuemer || quader == nullptr)
        krv::ThrowRange("box group: an owning group takes no borrowed box");
    Eintrag e;
    e.quader = quader;
    m_Quader.push_back(std::move(e));
}

void CKollQuaderGruppe::RemoveAt(int i)
{
    krv::CheckIndex(i, m_Quader.size(), "box group");
    if (auto& besitz = m_Quader[static_cast<std::size_t>(i)].besitz)
        m_Reserve.push_back(std::move(besitz));
    m_Quader.erase(m_Quader.begin() + i);
}

void CKollQuaderGruppe::Leeren()
{
    for (Eintrag& e : m_Quader)
        if (e.besitz)
            m_Reserve.push_back(std::move(e.besitz));
    m_Quader.clear();
}

void CKollQuaderGruppe::MinMaxBerechnen()
{
    if (m_Quader.empty())
        return;
    m_Quader[0].quader->GetMinMax(m_Min, m_Max);
    for (std::size_t i = 1; i < m_Quader.size(); ++i)
        m_Quader[i].quader->MinMaxErweitern(m_Min, m_Max);
}

// ---- Group routines -------------------------------------------------------

namespace {

bool Enthaelt(const std::vector<CObject*>& liste, CObject* o)
{
    return std::find(liste.begin(), liste.end(), o) != liste.end();
}

bool Ausgeschlossen(const std::vector<int>* ausgeschlossen, int id)
{
    return ausgeschlossen != nullptr && !ausgeschlossen->empty() &&
           std::find(ausgeschlossen->begin(), ausgeschlossen->end(), id) != ausgeschlossen->end();
}

}  // namespace

namespace {

// Both list kinds hold pointers to groups (owning or not).
template <class Liste1, class Liste2>
bool GruppenKollisionIn(const Liste1& list1, const Liste2& list2, bool nurErster)
{
    bool ergebnis = false;
    std::vector<CObject*> besitzer1;
    std::vector<CObject*> besitzer2;
    CKollQuader q, p;
    for (const auto& g1 : list1) {
        for (const auto& g2 : list2) {
            if (!g1 || !g2 || g1->IsEmpty() || g2->IsEmpty())
                continue;
            if (GrenzenDisjunkt(g1->m_Min, g1->m_Max, g2->m_Min, g2->m_Max))
                continue;
            for (int i = 0; i < g1->GetSize(); ++i) {
                CKollQuader& b1 = (*g1)[i];
                CVektor min1, max1;
                b1.GetMinMax(min1, max1);
                if (GrenzenDisjunkt(min1, max1, g2->m_Min, g2->m_Max))
                    continue;
                for (int j = 0; j < g2->GetSize(); ++j) {
                    CKollQuader& b2 = (*g2)[j];
                    CVektor min2, max2;
                    b2.GetMinMax(min2, max2);
                    if (GrenzenDisjunkt(min2, max2, g1->m_Min, g1->m_Max))
                        continue;
                    if (!nurErster && b1.Bezugsobjekt != nullptr && b2.Bezugsobjekt != nullptr &&
                        Enthaelt(besitzer1, b1.Bezugsobjekt) && Enthaelt(besitzer2, b2.Bezugsobjekt))
                        continue;
                    for (int pass = 0; pass < 2; ++pass) {
                        if (b1.Kollidiert && b2.Kollidiert)
                            continue;
                        if (pass == 0 && GrenzenDisjunkt(min1, max1, min2, max2))
                            break;
                        q.GeometrieKopieren(pass == 0 ? b1 : b2);
                        p.GeometrieKopieren(pass == 0 ? b2 : b1);
                        CVektor mq, mp;
                        int fq = 0, fp = 0;
                        QuaderPaarAusrichten(q, p, mq, fq, mp, fp);
                        if (!AusgerichtetesPaarSchneidet(q, p, mq, fq, mp, fp, true))
                            continue;
                        ergebnis = true;
                        b1.Kollidiert = 1;
                        b2.Kollidiert = 1;
                        if (nurErster)
                            return true;
                        if (b1.Bezugsobjekt != nullptr && !Enthaelt(besitzer1, b1.Bezugsobjekt))
                            besitzer1.push_back(b1.Bezugsobjekt);
                        if (b2.Bezugsobjekt != nullptr && !Enthaelt(besitzer2, b2.Bezugsobjekt))
                            besitzer2.push_back(b2.Bezugsobjekt);
                    }
                }
            }
        }
    }
    return ergebnis;
}

}  // namespace

bool GruppenKollision(const CKollQuaderGruppePtrArray& list1, const CKollQuaderGruppePtrArray& list2, bool nurErster)
{
    return GruppenKollisionIn(list1, list2, nurErster);
}

bool GruppenKollision(const std::vector<CKollQuaderGruppe*>& list1, const std::vector<CKollQuaderGruppe*>& list2,
                      bool nurErster)
{
    return GruppenKollisionIn(list1, list2, nurErster);
}

bool KonturSchneidetGruppe(CKollQuaderGruppe& gruppe, const CVektorArray& polygon, CVektor& punkt, CVektor ort,
                           double laenge, const std::vector<int>* ausgeschlossen)
{
    bool ergebnis = false;
    const int n = polygon.GetSize();
    if (n < 2)
        return false;
    for (int i = 0; i < gruppe.GetSize(); ++i) {
        CKollQuader& quader = gruppe[i];
        if (Ausgeschlossen(ausgeschlossen, quader.QuaderNummer))
            continue;
        CVektor qmin, qmax;
        quader.GetMinMax(qmin, qmax);
        for (int j = 0; j < n; ++j) {
            const CVektor& a = polygon[j];
            const CVektor& b = polygon[(j + 1) % n];
            const CVektor P(ort.x, ort.y - a.y, a.z + ort.z);
            const CVektor Q(ort.x, ort.y - b.y, b.z + ort.z);
            if ((Q - P).Betrag() < 0.001)
                continue;
            const CVektor dx(laenge, 0.0, 0.0);
            // The face's bounds first: most boxes lie away from most faces,
            // and building the face (its plane) costs more than the test.
            const CVektor fmin(std::min(ort.x, ort.x + laenge), std::min(P.y, Q.y), std::min(P.z, Q.z));
            const CVektor fmax(std::max(ort.x, ort.x + laenge), std::max(P.y, Q.y), std::max(P.z, Q.z));
            if (GrenzenDisjunkt(fmin, fmax, qmin, qmax))
                continue;
            CFlaeche flaeche;
            flaeche.SetEckpunkte(P, Q, Q + dx, P + dx);
            if (quader.SchnittpunkteMitGerade(flaeche, punkt))
                ergebnis = true;
        }
    }
    return ergebnis;
}

bool FlaecheSchneidetGruppe(CKollQuaderGruppe& gruppe, CVektorArray* ecken, CVektor& punkt, CVektor /*ort*/, double x,
                            const std::vector<int>* ausgeschlossen)
{
    if (ecken == nullptr || ecken->GetSize() != 4)
        return false;
    for (int k = 0; k < 4; ++k)
        (*ecken)[k].x = x;
    const CVektor& c0 = (*ecken)[0];
    const CVektor& c2 = (*ecken)[2];
    bool ergebnis = false;
    for (int i = 0; i < gruppe.GetSize(); ++i) {
        CKollQuader& quader = gruppe[i];
        if (Ausgeschlossen(ausgeschlossen, quader.QuaderNummer))
            continue;
        CVektor qmin, qmax;
        quader.GetMinMax(qmin, qmax);
        if (c0.x > qmax.x || c0.y > qmax.y || c0.z > qmax.z || qmin.x > c2.x || qmin.y > c2.y || qmin.z > c2.z)
            continue;
        CFlaeche flaeche;
        flaeche.SetEckpunkte((*ecken)[0], (*ecken)[1], (*ecken)[2], (*ecken)[3]);
        if (quader.SchnittpunkteMitGerade(flaeche, punkt))
            ergebnis = true;
    }
    return ergebnis;
}

void QuaderEntlangPfad(const std::vector<CKollQuader>& quader, CKollQuaderGruppe& gruppe, const CVektorArray* pfad,
                       double abstand)
{
    if (pfad == nullptr)
        return;
    for (int j = 0; j + 1 < pfad->GetSize(); ++j) {
        const CVektor start = (*pfad)[j];
        const CVektor weg = (*pfad)[j + 1] - start;
        for (const CKollQuader& q : quader) {
            if (q.QuaderTyp != kQuaderSpindel)
                continue;
            CKollQuader kopie(q);
            kopie.Positionieren(static_cast<float>(abstand), 1);
            kopie.QuaderNummer = -1;
            kopie.Bezugsobjekt = nullptr;
            kopie.VerschiebenAchsweise(start, true);
            kopie.InBewegungsrichtungVerlaengern(weg);
            gruppe.Add(kopie);
        }
    }
    gruppe.MinMaxBerechnen();
}
