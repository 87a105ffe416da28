/*
 * Joins saw cuts that two neighbouring parts share, working directly on the two entry lists.
 * BasisEintraegeAbgleichen first compares the profiles, then shifts the offsets of both lists by
 * the distance between the places, and then looks in list B for a partner to each cut of list A. A
 * matching pair goes to Merge, which builds stretched copies along the successor chain and erases
 * the originals. The copies wait in Merge and reach list B only if no saw cut is left in either
 * list.
 */
#include "jobs/BasisEintraegeAbgleichen.h"

#include <algorithm>
#include <cmath>

#include "frame/GlobalMachineManager.h"
#include "jobs/Teilabschnitt.h"
#include "machine/Magazinplatz.h"
#include "machine/SaveMachine.h"
#include "macros/BasisEintrag.h"
#include "profiles/ProfilDaten.h"

namespace {

constexpr const char* kSaegeschnitt = "B000024";
constexpr int kMaxTiefe = 256;

// Parameter k of the entry's base-element parameters; entries whose tables
// are too short take no part in the matching.
bool Param(const CBasisEintrag& e, std::size_t k, double& value)
{
    // On a short table value keeps what the caller put in it, which is how P comes to return 0.0
    // for a missing parameter.
    if (k >= e.m_T[5].size())
        return false;
    value = e.m_T[5][k].m_dWert;
    return true;
}

double P(const CBasisEintrag& e, std::size_t k)
{
    double v = 0.0;
    Param(e, k, v);
    return v;
}

// Compares by address, not by content. Erasing destroys the entry, so the pointer passed in must
// not be used afterwards.
bool Entfernen(CBasisEintragListe& list, const CBasisEintrag* entry)
{
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == entry; });
    if (it == list.end())
        return false;
    list.erase(it);
    return true;
}

bool Enthaelt(const CBasisEintragListe& list, const CBasisEintrag* entry)
{
    return std::any_of(list.begin(), list.end(), [&](const auto& p) { return p.get() == entry; });
}

// A copy with its own parameter tables, evaluated again; its state tells
// the result.
std::unique_ptr<CBasisEintrag> KopieNeuAuswerten(const CBasisEintrag& e)
{
    auto copy = std::make_unique<CBasisEintrag>(e);
    // The four tables are local copies and satz only points at them, so they must outlive the
    // Auswerten call. Without a first table in the entry's environment, a fresh one of 24
    // parameters stands in.
    CParameterArray arbeit = e.m_Umgebung.m_pTabellen[0] ? *e.m_Umgebung.m_pTabellen[0] : CParameterArray(24);
    CParameterArray system = copy->GetSystemparameter();
    CParameterArray offset = copy->m_T[7];
    CParameterArray basis = copy->m_T[5];
    const BasisParameterSatz satz{&arbeit, &system, &offset, &basis};
    // A failed evaluation still returns the copy, marked with state 3.
    if (!copy->Auswerten(satz, nullptr, false, false))
        copy->m_nStatus = 3;
    return copy;
}

struct Merge {
    CBasisEintragListe& a;
    CBasisEintragListe& b;
    // Owns the stretched entries until the caller takes them over; if it never does, they are
    // freed together with this object.
    CBasisEintragListe merged;
    double distance;

    // Merges the pair (x, y) and, recursively, their chain successors; the
    // merged entry, or null on failure.
    CBasisEintrag* Pair(int depth, CBasisEintrag* x, CBasisEintrag* y)
    {
        // Originals are erased only after the recursion returns, so successors linked in a ring
        // would never end it. Depths 0 to 255 are allowed, hence at most 256 entries in a chain.
        if (depth >= kMaxTiefe)
            return nullptr;
        // Both chains must end at the same depth: a cut with a successor never pairs with one
        // without.
        if ((x->m_pNachfolger != nullptr) != (y->m_pNachfolger != nullptr) || !BasisEintraegeGleich(*x, *y))
            return nullptr;
        // The merged entry is built from y alone; x only has to match it.
        std::unique_ptr<CBasisEintrag> joined = BasisEintragVerlaengern(*y, distance);
        if (!joined)
            return nullptr;
        // No link may lead to an original, since those are about to be erased; the links between
        // merged entries are set below.
        joined->m_pVorgaenger = nullptr;
        joined->m_pNachfolger = nullptr;
        CBasisEintrag* result = joined.get();
        merged.push_back(std::move(joined));
        if (x->m_pNachfolger != nullptr) {
            CBasisEintrag* next = Pair(depth + 1, x->m_pNachfolger, y->m_pNachfolger);
            if (next == nullptr)
                return nullptr;
            result->m_pNachfolger = next;
            next->m_pVorgaenger = result;
        }
        // A successor is reached through a raw pointer and may lie outside these lists. This is
        // tested before any link of this pair is changed.
        if (!Enthaelt(a, x) || !Enthaelt(b, y))
            return nullptr;
        // The neighbours of the removed entries forget them.
        for (CBasisEintrag* gone : {x, y}) {
            if (gone->m_pVorgaenger && gone->m_pVorgaenger->m_pNachfolger == gone)
                gone->m_pVorgaenger->m_pNachfolger = nullptr;
            if (gone->m_pNachfolger && gone->m_pNachfolger->m_pVorgaenger == gone)
                gone->m_pNachfolger->m_pVorgaenger = nullptr;
        }
        Entfernen(a, x);
        Entfernen(b, y);
        return result;
    }
};

bool HatSaegeschnitt(const CBasisEintragListe& list)
{
    return std::any_of(list.begin(), list.end(),
                       [](const auto& e) { return e && e->GetBasiselementName() == kSaegeschnitt; });
}

// Any missing step, from the section to its BG data, gives null, which ProfileGleich answers with
// false.
const CProfilDaten* ProfilVonPlatz(const CMagazinplatz& place)
{
    const CTeilabschnitt* section = place.GetTeilabschnitt();
    const CBgDaten* bg = section ? section->GetBgDaten() : nullptr;
    return bg ? bg->GetProfilDaten() : nullptr;
}

}  // namespace

bool ProfileGleich(const CProfilDaten* a, const CProfilDaten* b)
{
    if (a == nullptr || b == nullptr)
        return false;
    return std::abs(a->GetMinY() - b->GetMinY()) <= 0.05 && std::abs(a->GetMinZ() - b->GetMinZ()) <= 0.05 &&
           std::abs(a->GetMaxY() - b->GetMaxY()) <= 0.05 && std::abs(a->GetMaxZ() - b->GetMaxZ()) <= 0.05;
}

bool BasisEintraegeGleich(const CBasisEintrag& a, const CBasisEintrag& b)
{
    if (a.GetBasiselementName() != kSaegeschnitt || b.GetBasiselementName() != kSaegeschnitt)
        return false;
    for (const CBasisEintrag* e : {&a, &b}) {
        if (e->GetBearbeitungsseite() != 1 && e->GetBearbeitungsseite() != 3)
            return false;
        // With more than 10 parameters, the indices read below (0 to 8) all exist, so P never
        // supplies its 0.0 for a missing one.
        if (e->m_T[5].size() <= 10)
            return false;
        for (std::size_t k : {4u, 5u, 6u, 8u})
            if (std::abs(P(*e, k)) > 0.05)
                return false;
    }
    // Only x and z of the reference point are compared; a difference in y does not prevent a
    // match.
    if (std::abs(a.m_Bezugspunkt.x - b.m_Bezugspunkt.x) > 0.05 ||
        std::abs(a.m_Bezugspunkt.z - b.m_Bezugspunkt.z) > 0.05)
        return false;
    if (std::abs(P(a, 0) - P(b, 0)) > 0.05 || std::abs(P(a, 2) - P(b, 2)) > 0.05 ||
        std::abs(P(a, 3) - P(b, 3)) > 0.0001)
        return false;
    return std::abs(P(a, 7)) - std::abs(P(b, 7)) <= 0.0001;
}

std::unique_ptr<CBasisEintrag> BasisEintragVerlaengern(const CBasisEintrag& b, double distance)
{
    CBasisEintrag stretched(b);
    CParameterArray& u = stretched.m_T[5].Schreiben();
    if (u.size() <= 7)
        return nullptr;
    // A cut running backwards is turned to run forwards.
    if (u[7].m_dWert < -0.05) {
        u[1].m_dWert += u[7].m_dWert;
        u[7].m_dWert = -u[7].m_dWert;
    }
    // Decides which end stays fixed. From start 60, length 40 and distance 500, side 3 with
    // rotation 0 gives start -440 and length 540, so the end stays at 100. Side 1 with rotation 0
    // keeps start 60 and ends at 600.
    if ((stretched.m_nDrehung >= 2) != (stretched.GetBearbeitungsseite() == 3))
        u[1].m_dWert -= distance;
    u[7].m_dWert += distance;
    CSaveMachine* proxy =
        g_pGlobalMachineManager ? g_pGlobalMachineManager->GetSaveMachinePointer(b.GetMachineKey()) : nullptr;
    if (proxy)
        proxy->Unlock();
    std::unique_ptr<CBasisEintrag> copy = KopieNeuAuswerten(stretched);
    if (proxy)
        proxy->Lock();
    return copy;
}

bool BasisEintraegeAbgleichen(CBasisEintragListe& entriesA, CBasisEintragListe& entriesB, const CMagazinplatz& placeA,
                              const CMagazinplatz& placeB, bool checkOnly)
{
    if (!ProfileGleich(ProfilVonPlatz(placeA), ProfilVonPlatz(placeB)))
        return false;
    if (checkOnly) {
        // A check changes nothing: it runs on copies of both lists.
        CBasisEintragListe copyA, copyB;
        copyA.DeepCopy(entriesA);
        copyB.DeepCopy(entriesB);
        return BasisEintraegeAbgleichen(copyA, copyB, placeA, placeB, false);
    }
    // Signed, so swapping the places changes its sign: x of 3000 for A and 1000 for B gives 2000.
    const double distance = placeA.m_Position.x - placeB.m_Position.x;
    // Must come before the matching, because a merged entry is evaluated with the offset table it
    // copies from its B entry. Entries that find no partner are shifted as well.
    for (CBasisEintragListe* list : {&entriesB, &entriesA})
        for (auto& e : *list)
            if (e && e->m_T[7].size() > 11)
                e->m_T[7][11].m_dWert += distance;
    Merge merge{entriesA, entriesB, {}, distance};
    for (std::size_t i = 0; i < entriesA.size();) {
        CBasisEintrag* a = entriesA[static_cast<int>(i)];
        if (a == nullptr || a->GetBasiselementName() != kSaegeschnitt) {
            ++i;
            continue;
        }
        CBasisEintrag* partner = nullptr;
        for (auto& b : entriesB)
            if (b && BasisEintraegeGleich(*a, *b)) {
                partner = b.get();
                break;
            }
        if (partner == nullptr) {
            ++i;
            continue;
        }
        // On success the entry at i has been erased from the list, so i is not advanced and a must
        // not be used again.
        if (merge.Pair(0, a, partner) == nullptr)
            return false;  // the merged entries built so far go with merge
    }
    // Other elements may remain. Two lists without any saw cut also count as matched, with nothing
    // to append.
    const bool allMatched = !HatSaegeschnitt(entriesA) && !HatSaegeschnitt(entriesB);
    // Moving the owning pointers leaves the entries at their addresses, so the chain links between
    // them stay valid.
    if (allMatched)
        for (auto& e : merge.merged)
            entriesB.push_back(std::move(e));
    return allMatched;
}
