/*
 * Keeps collision boxes in groups and tests such groups against each other, against a swept
 * contour and against a single face. A group reaches its boxes through a list of pointers, which
 * point either into its own blocks or to boxes elsewhere. The tests reject by bounds before they
 * run the costly box test, so MinMaxBerechnen has to run after a group changes and before
 * GruppenKollision reads it. QuaderEntlangPfad fills a group with spindle boxes stretched along a
 * path and computes those bounds itself.
 */
#include "collision/KollQuaderGruppe.h"

#include <algorithm>

#include "foundation/Flaeche.h"
#include "foundation/VektorArray.h"
#include "machine/Stoerkontur.h"
#include "platform/Errors.h"

IMPLEMENT_DYNCREATE(CKollQuaderGruppe, CObject)

CKollQuaderGruppe::CKollQuaderGruppe(bool eigentuemer) : m_bEigentuemer(eigentuemer) {}

CKollQuaderGruppe::~CKollQuaderGruppe() = default;

CKollQuader& CKollQuaderGruppe::operator[](int i)
{
    return *krv::At(m_Quader, i, "box group");
}

const CKollQuader& CKollQuaderGruppe::operator[](int i) const
{
    return *krv::At(m_Quader, i, "box group");
}

// n counts the boxes already in the group. With 3 boxes in a block of 8 and n = 10, 5 places are
// free and 2 are missing, so a further block of 2 is reserved. Places of boxes taken out by
// RemoveAt do not count as free.
void CKollQuaderGruppe::Reservieren(int n)
{
    if (n <= 0)
        return;
    const auto anzahl = static_cast<std::size_t>(n);
    m_Quader.reserve(anzahl);
    if (!m_bEigentuemer)
        return;
    // Room for the owned boxes still to come in one block.
    std::size_t frei = 0;
    // Blocks before m_nBlock are full, so counting starts there.
    for (std::size_t k = m_nBlock; k < m_Bloecke.size(); ++k)
        frei += m_Bloecke[k].capacity() - m_Bloecke[k].size();
    const std::size_t fehlt = anzahl > m_Quader.size() + frei ? anzahl - m_Quader.size() - frei : 0;
    if (fehlt == 0)
        return;
    m_Bloecke.emplace_back().reserve(fehlt);
}

CKollQuader& CKollQuaderGruppe::Add(const CKollQuader& quader)
{
    if (!m_bEigentuemer)
        krv::ThrowRange("box group: a referring group cannot own a box");
    // Skips full blocks. After Leeren the search starts again at block 0, so the kept room is used
    // before a new block is made.
    while (m_nBlock < m_Bloecke.size() && m_Bloecke[m_nBlock].size() == m_Bloecke[m_nBlock].capacity())
        ++m_nBlock;
    if (m_nBlock == m_Bloecke.size()) {
        // Without Reservieren the blocks hold 8, 16, 32 boxes and so on; after a reserved block of
        // 2 the next one holds max(8, 4) = 8. Growth of the outer list moves only the block
        // objects, not their boxes, so the stored pointers stay valid.
        const std::size_t zuletzt = m_Bloecke.empty() ? 0 : m_Bloecke.back().capacity();
        m_Bloecke.emplace_back().reserve(std::max(kErsterBlock, 2 * zuletzt));
    }
    // Within its capacity the block does not move its boxes.
    std::vector<CKollQuader>& block = m_Bloecke[m_nBlock];
    block.push_back(quader);
    m_Quader.push_back(&block.back());
    return block.back();
}

void CKollQuaderGruppe::AddVerweis(CKollQuader* quader)
{
    // Refusing null here lets the loops over m_Quader dereference each pointer unchecked.
    if (m_bEigentuemer || quader == nullptr)
        krv::ThrowRange("box group: an owning group takes no borrowed box");
    m_Quader.push_back(quader);
}

void CKollQuaderGruppe::RemoveAt(int i)
{
    krv::CheckIndex(i, m_Quader.size(), "box group");
    // Only the pointer goes. Later boxes move down one index, while references to them stay valid.
    m_Quader.erase(m_Quader.begin() + i);
}

void CKollQuaderGruppe::Leeren()
{
    // In a referring group this merely forgets the boxes, as it has no blocks.
    m_Quader.clear();
    for (std::vector<CKollQuader>& block : m_Bloecke)
        block.clear();
    m_nBlock = 0;
}

// Add, AddVerweis, RemoveAt and Leeren leave the bounds alone, so call this after the last of
// them.
void CKollQuaderGruppe::MinMaxBerechnen()
{
    if (m_Quader.empty())
        return;
    // The first box overwrites the old bounds and the others only widen them; starting with a
    // widening would keep stale limits.
    m_Quader[0]->GetMinMax(m_Min, m_Max);
    for (std::size_t i = 1; i < m_Quader.size(); ++i)
        m_Quader[i]->MinMaxErweitern(m_Min, m_Max);
}

// ---- Group routines -------------------------------------------------------

namespace {

bool Enthaelt(const std::vector<CObject*>& liste, CObject* o)
{
    return std::find(liste.begin(), liste.end(), o) != liste.end();
}

bool Ausgeschlossen(const std::vector<int>* ausgeschlossen, int id)
{
    // A null or empty list excludes nothing.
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
    // Owners that already have a hit, one list for each side; a null owner is never entered.
    std::vector<CObject*> besitzer1;
    std::vector<CObject*> besitzer2;
    // Working boxes for the alignment, so the boxes in the groups keep their own geometry.
    CKollQuader q, p;
    for (const auto& g1 : list1) {
        for (const auto& g2 : list2) {
            // Empty groups must be skipped before the bounds test, because their bounds may be
            // left from earlier contents.
            if (!g1 || !g2 || g1->IsEmpty() || g2->IsEmpty())
                continue;
            // The rejection goes from coarse to fine: group against group, box against the other
            // group, then box against box.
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
                    // The pair is tested in both roles, first b1 against b2 and then b2 against
                    // b1. A hit in the first pass marks both boxes, which makes the second pass
                    // skip.
                    for (int pass = 0; pass < 2; ++pass) {
                        // Marks from an earlier call count here too: a pair with both boxes marked
                        // is not tested and adds nothing to the result. Clear Kollidiert first
                        // when a fresh answer is needed.
                        if (b1.Kollidiert && b2.Kollidiert)
                            continue;
                        // Disjoint bounds rule out both roles, hence the break instead of
                        // continue.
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
                        // Leaves at once, so boxes that would collide later stay unmarked.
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

// One template serves both overloads because it uses the list elements only through their truth
// value and the arrow, which owning and plain pointers share.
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
            // The modulo closes the polygon: with 4 points, j = 3 joins point 3 to point 0.
            const CVektor& b = polygon[(j + 1) % n];
            // Y is mirrored and Z is not: with ort (0, 100, 50) the point y 30, z 10 lands at y
            // 70, z 60.
            const CVektor P(ort.x, ort.y - a.y, a.z + ort.z);
            const CVektor Q(ort.x, ort.y - b.y, b.z + ort.z);
            // An edge without length spans no face; this also covers a polygon that repeats its
            // first point at the end.
            if ((Q - P).Betrag() < 0.001)
                continue;
            // laenge may be negative, so the bounds below take min and max: ort.x 500 and laenge
            // -200 cover X 300 to 500.
            const CVektor dx(laenge, 0.0, 0.0);
            // The face's bounds first: most boxes lie away from most faces,
            // and building the face (its plane) costs more than the test.
            const CVektor fmin(std::min(ort.x, ort.x + laenge), std::min(P.y, Q.y), std::min(P.z, Q.z));
            const CVektor fmax(std::max(ort.x, ort.x + laenge), std::max(P.y, Q.y), std::max(P.z, Q.z));
            if (GrenzenDisjunkt(fmin, fmax, qmin, qmax))
                continue;
            CFlaeche flaeche;
            flaeche.SetEckpunkte(P, Q, Q + dx, P + dx);
            // The search goes on after a hit and hands the same punkt to later tests, so its value
            // need not belong to the first hit.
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
    // Corners 0 and 2 serve as the lower and upper bounds of the face, so the list has to start at
    // the smallest y and z and have the largest at index 2. With corner 2 at y 60, a box from y 70
    // to 90 is passed over.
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
    // A path of n points gives n - 1 segments, each with its own copies of the spindle boxes.
    for (int j = 0; j + 1 < pfad->GetSize(); ++j) {
        const CVektor start = (*pfad)[j];
        const CVektor weg = (*pfad)[j + 1] - start;
        for (const CKollQuader& q : quader) {
            if (q.QuaderTyp != kQuaderSpindel)
                continue;
            CKollQuader kopie(q);
            kopie.Positionieren(static_cast<float>(abstand), 1);
            // The copies stand for no numbered box and no owner, so GruppenKollision never skips
            // them for an owner already hit.
            kopie.QuaderNummer = -1;
            kopie.Bezugsobjekt = nullptr;
            // The copy is placed at the segment's start before it is stretched by the relative
            // way: from X 100 to X 400 it is put at 100 and lengthened by 300.
            kopie.VerschiebenAchsweise(start, true);
            kopie.InBewegungsrichtungVerlaengern(weg);
            // Needs an owning group; a referring one makes Add throw.
            gruppe.Add(kopie);
        }
    }
    gruppe.MinMaxBerechnen();
}
