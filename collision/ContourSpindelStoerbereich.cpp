// The interference region of a machine entry: the spindle swept over the
// entry's region, tested against the profile, the machine boxes and the clamp
// contours, with one clamp-position record per clamp contour; and the spindle
// envelopes from which the safe positions follow.

#include <algorithm>
#include <cmath>
#include <memory>

#include "collision/BgClampContourCache.h"
#include "collision/BoxPairFrame.h"
#include "collision/ContourSpindel.h"
#include "collision/KollQuaderGruppe.h"
#include "frame/GlobalMachineManager.h"
#include "frame/StoerkonturVariable.h"
#include "jobs/BgDaten.h"
#include "machine/ContourClamp.h"
#include "machine/MachineData_Krv.h"
#include "machine/Machine_Krv.h"
#include "machine/PointerSaveMachine.h"
#include "machine/SaveMachine.h"
#include "machine/Stoerkontur.h"
#include "machine/ToolData.h"
#include "macros/BasisEintrag.h"
#include "macros/BasisStoerbereich.h"
#include "platform/Errors.h"
#include "profiles/ProfilDaten.h"

namespace {

// kKeine is the status of a region without interference; kKeinBereich says that no region could be
// evaluated. Callers must keep the two apart, because a missing region proves nothing about
// collisions.
constexpr int kKeine = CBasisStoerbereich::kKeineStoerung;
constexpr int kKeinBereich = CBasisStoerbereich::kKeinBereich;
constexpr int kSpindel = CBasisStoerbereich::kKollisionSpindel;

// A status of 2 or more, once reached, stays.
int Zusammenfassen(int bisher, int neu)
{
    // Below 2 the newer status replaces the older one even when it is smaller: 1 followed by 0
    // gives 0, while 2 followed by 0 stays 2. The order of the tests therefore matters.
    return bisher >= 2 ? bisher : neu;
}

// Start values for gathering bounds, inverted so that the first box replaces both. A pair that no
// box has touched can be recognised by its minimum being greater than its maximum.
const CVektor kGrossMin(99999.0, 99999.0, 99999.0);
const CVektor kGrossMax(-99999.0, -99999.0, -99999.0);

// Tests the type as a set of flags, so one neutral bit among others is enough. The spindle and
// machine tests further down compare the whole type for equality instead.
bool IstNeutral(int typ)
{
    return (typ & (kQuaderNeutral | kQuaderNeutralSpindel | kQuaderNeutralMaschine | kQuaderNeutralSpannbock)) != 0;
}

// Stores the region in the entry and answers the status, or 2 when it cannot
// be found again.
int Speichern(CBasisEintrag& e, std::unique_ptr<CBasisStoerbereich> region, CBasisStoerbereich*& r, int t)
{
    // The move leaves `region` empty, so the status has to be read through the pointer that the
    // entry hands back. The entry owns the region from here on, and `r` merely points to it.
    e.StoerbereichHinzufuegen(std::move(region));
    r = e.FindStoerbereich(t);
    return r != nullptr ? r->m_nStatus : kKeinBereich;
}

}  // namespace

// Answers true when the question is settled without a calculation, either by a stored region or
// because the entry's kind is 3. On false, `r` is null and `status` is untouched, and the caller
// has to calculate.
bool CContourSpindel::GespeicherterStoerbereich(CBasisEintrag& e, int t, CBasisStoerbereich*& r, int& status)
{
    r = nullptr;
    if (e.m_nStoerbereichArt == 3) {
        status = kKeinBereich;
        return true;
    }
    if (CBasisStoerbereich* found = e.FindStoerbereich(t)) {
        r = found;
        status = found->m_nStatus;
        return true;
    }
    return false;
}

// Gathers what the calculation needs in a fixed order: stored region, machine proxy, profile,
// clamp zero point, clamp contours. Each step that fails ends the call with kKeinBereich and `r`
// still null, and nothing is stored, so a later call tries again.
int CContourSpindel::GetStoerbereich(CBasisEintrag& e, CBasisStoerbereich*& r, const std::vector<CVektor>* p,
                                     const std::vector<CVektor>* q, int t)
{
    // A stored region is answered as it stands, whatever `p` and `q` this call brings.
    if (int status = kKeinBereich; GespeicherterStoerbereich(e, t, r, status))
        return status;
    CGlobalMachineManager* manager = g_pGlobalMachineManager;
    if (manager == nullptr)
        return kKeinBereich;
    CSaveMachine* proxy = manager->GetSaveMachinePointer(t);
    if (proxy == nullptr)
        return kKeinBereich;
    // Without a profile nothing can be tested: no region (never "no interference").
    const CProfilDaten* profil = e.GetProfil();
    if (profil == nullptr)
        return kKeinBereich;

    // The clamp zero point of the entry's clamping table; a zero point that
    // cannot be evaluated leaves the clamps unknown: no region.
    if (manager->m_RealMachine.IsKRV()) {
        const CMachineData_Krv* data = manager->GetMachineData(t);
        if (data == nullptr)
            return kKeinBereich;
        const auto& tische = data->m_VektorTischpositionen;
        const int index = e.m_nTischposition;
        // The index comes from the entry and the table from the machine data, so the two may
        // disagree. It is checked before the cast to an unsigned type, which would turn -1 into a
        // huge index.
        if (index < 0 || index >= static_cast<int>(tische.size()))
            return kKeinBereich;
        const double tischY = tische[static_cast<std::size_t>(index)].y;
        // Read, change and write back, so that x and z of the reference vector survive and y alone
        // takes the table position. The new y stays set on the proxy after this call.
        CVektor ref = proxy->GetReferenceVector();
        ref.y = tischY;
        proxy->SetReferenceVector(ref);
        CStoerkonturVariableArray* variablen = nullptr;
        // Missing machine variables are no failure: the entry then keeps the zero point it had. If
        // the variables exist but the value cannot be read, the call ends without a region.
        if (manager->GetMachineVariables(variablen, t) && variablen != nullptr) {
            double nullpunkt = 0.0;
            if (!variablen->GetWert(&nullpunkt, "SpannbockNullpunkt_Y", 0))
                return kKeinBereich;
            // The variable is relative to the clamping table, so the table's y is added: a zero
            // point of 120 on a table at 35 gives 155.
            e.m_SpannbockNullpunkt.y = nullpunkt + tischY;
        }
    }

    // The clamp contours for the profiles at the clamps: the entry's own, or
    // those of the places at the stop of its magazine place.
    std::vector<std::unique_ptr<CContourClamp>> konturen;
    {
        // The machine is used only inside this block, between locking and releasing the handle.
        // `kopien` owns the profiles that `profile` may point to, so it has to outlive the
        // building of the contours.
        CPointerSaveMachine handle;
        if (!proxy->LockMachine(handle, "ContourSpindel.cpp", 0))
            return kKeinBereich;
        auto* maschine = dynamic_cast<CMachine_Krv*>(handle.GetPointerMachine());
        std::vector<std::unique_ptr<CProfilDaten>> kopien;
        std::vector<const CProfilDaten*> profile;
        int index = -1;
        // A contour built once for a clamp, position and profiles serves the
        // other entries of the part.
        CContourClampCache* cache = e.GetBgDaten() != nullptr ? &krv::ClampContourCacheOf(*e.GetBgDaten()) : nullptr;
        // The outcome is kept in `ok` instead of returning at once, because the handle must be
        // released on failure too. The chain stops at its first false part, so a machine of
        // another class, which the cast turns into null, is not dereferenced.
        const bool ok = maschine != nullptr && StoerbereichProfile(*maschine, e, kopien, profile) &&
                        maschine->GetClampContour(konturen, index, profile, 0, cache);
        proxy->ReleasePointer(handle);
        if (!ok)
            return kKeinBereich;
    }
    // Plain pointers into `konturen`, which keeps ownership until the calculation below has
    // returned. Null contours are dropped, so the list may be empty, which the calculation treats
    // as a machine entry without clamps.
    std::vector<const CContourClamp*> c2;
    for (const auto& k : konturen)
        if (k)
            c2.push_back(k.get());
    return StoerbereichBerechnen(e, r, p, q, t, c2);
}

// Fills a new region and hands it to the entry at the very end. Kind 2 takes its bounds from the
// entry alone; the other kinds sweep the spindle contour, with or without clamps. An early return
// discards the unfinished region, so the entry does not receive a half-filled one.
int CContourSpindel::StoerbereichBerechnen(CBasisEintrag& e, CBasisStoerbereich*& r, const std::vector<CVektor>* p,
                                           const std::vector<CVektor>* q, int t,
                                           const std::vector<const CContourClamp*>& C2)
{
    r = nullptr;
    if (e.m_nStoerbereichArt == 3)
        return kKeinBereich;
    try {
        auto region = std::make_unique<CBasisStoerbereich>();
        if (!region->Initialisieren(&e, nullptr))
            return kKeinBereich;
        // The region carries the same machine key `t` by which Speichern looks it up after
        // storing.
        region->m_Ident.m_nMaschine = t;
        region->m_bSpannbockFrei = false;
        region->m_Offsets.resize(CBasisStoerbereich::kArtAnzahl);
        // `v` widens the finished region along x on both sides. The offset carries the entry's own
        // coordinates to its place on the bar.
        const double v = e.GetBearbeitungseinheitWert();
        const CVektor off = e.GetOffset();

        // Bounds and width of the clamps as the machine gave them.
        CVektor m = kGrossMin, h = kGrossMax;
        for (const CContourClamp* k : C2)
            for (const CKollQuader& box : k->m_Quader)
                box.GrenzenErweitern(m, h);
        // Without contours, or with contours that hold no boxes, the bounds are still inverted.
        // They are set to zero so that the width W becomes 0 and not a large negative number.
        if (C2.empty() || m.x > h.x)
            m = h = CVektor(0.0, 0.0, 0.0);
        const double W = h.x - m.x;

        // The first contour's boxes stretched to reach along the whole bar:
        // only they are swept against and marked. The box-file object and
        // the further contours are not needed for that.
        std::unique_ptr<CContourClamp> erste;
        if (!C2.empty()) {
            erste = std::make_unique<CContourClamp>();
            erste->m_Quader = C2.front()->m_Quader;
            for (CKollQuader& box : erste->m_Quader) {
                // The marks record which boxes the sweep touches. They were copied along with the
                // boxes and must start at zero, or old hits would count as new ones.
                box.Seitenmarke1 = box.Seitenmarke2 = 0;
                // Stretches along x by moving corners 0 to 3 down and 4 to 7 up: a box from 10 to
                // 60 then reaches from -99989 to 100059. This relies on the first four corners
                // forming the low end.
                for (int i = 0; i < 4; ++i)
                    box.Eckpunkte[i].x -= 99999.0;
                for (int i = 4; i < 8; ++i)
                    box.Eckpunkte[i].x += 99999.0;
                // The corners were written directly, so the bounds kept with the box no longer fit
                // and have to be worked out anew.
                box.MinMaxUngueltig();
            }
        }

        // Kind 2 needs no sweep, but it does need a clamp, whose width enters the positions. With
        // lower.x 1000, upper.x 1200 and W 100 the record runs from 1000 - 100 - 1 + 70 = 969 to
        // 1200 - 70 = 1130.
        if (e.m_nStoerbereichArt == 2) {
            if (C2.empty())
                return kKeinBereich;
            const CVektor lower = e.GetBereichMin() + off - CVektor(v, 0.0, 0.0);
            const CVektor upper = e.GetBereichMax() + off + CVektor(v, 0.0, 0.0);
            const CStoerDaten_SpannbockPos rec(lower.x - W - 1.0 + 70.0, upper.x - 70.0, W, 0.0, 0.0);
            // Three equal records, whatever the number of contours.
            region->m_SpannbockPos.assign(3, rec);
            region->m_PunktUnten = lower;
            region->m_PunktOben = upper;
            region->m_nStatus = kKeine;
            return Speichern(e, std::move(region), r, t);
        }

        // The contour must be brought up to date for this entry before the tool box index is read,
        // since the index refers to the boxes built for the mounted tool.
        if (!KonturAktualisieren(nullptr, &e, 1, CVektor()) || m_nWerkzeugQuader < 0 ||
            m_nWerkzeugQuader >= static_cast<int>(m_Quader.size()))
            return kKeinBereich;
        // Shifts the contour by the negated insertion vector of the tool box, so that the tests
        // below measure from that point.
        Verschieben(CVektor() - Quader(m_nWerkzeugQuader).Einfuegvektor);
        // SpannbockStoerbereich reads these marks to see which spindle boxes have already hit a
        // clamp, so hits from an earlier entry must be cleared.
        for (CKollQuader& box : m_Quader)
            box.Seitenmarke1 = box.Seitenmarke2 = 0;

        std::vector<CKollQuader> Q;
        if (!GetEntryCollisionBoxes(e, Q, true))
            return kKeinBereich;

        // Profile, machine boxes and clamps are tested in this order and merged by Zusammenfassen.
        // The later tests still run once the status is settled, because the clamp sweep also
        // delivers the bounds of the region.
        int status = ProfilStoerbereich(e, Q, e.m_bEigenlaenge, e.m_EigenlaengeStart, e.m_dEigenlaenge, p, q);
        status = Zusammenfassen(status, MaschinenquaderPruefen(e));

        CVektor lo = kGrossMin, hi = kGrossMax;
        // Without clamps the bounds enclose the whole swept spindle. The record list stays empty
        // and m_bSpannbockFrei stays false.
        if (erste == nullptr) {
            status = Zusammenfassen(status, SpannbockStoerbereich(e, nullptr, lo, hi));
            lo.x -= v;
            hi.x += v;
            region->m_SpannbockPos.clear();
            region->m_PunktUnten = lo;
            region->m_PunktOben = hi;
        } else {
            // Record 0 sums up the contours and record k + 1 belongs to contour k, hence one
            // record more than there are contours.
            region->m_SpannbockPos.assign(C2.size() + 1, CStoerDaten_SpannbockPos());
            region->m_bSpannbockFrei = true;
            status = Zusammenfassen(status, SpannbockStoerbereich(e, erste.get(), lo, hi));
            lo.x -= v;
            hi.x += v;
            region->m_PunktUnten = lo;
            region->m_PunktOben = hi;
            const CVektor lower = lo, upper = hi;
            for (std::size_t k = 0; k < C2.size(); ++k) {
                CVektor t1 = kGrossMin, t2 = kGrossMax;
                bool markiert = false;
                // Box i of each contour is taken as the counterpart of stretched box i of the
                // first one. The smaller count keeps the index inside both lists when their
                // lengths differ.
                const std::size_t n = std::min(erste->m_Quader.size(), C2[k]->m_Quader.size());
                for (std::size_t i = 0; i < n; ++i) {
                    const CKollQuader& gestreckt = erste->m_Quader[i];
                    if (gestreckt.Seitenmarke1 == 0 && gestreckt.Seitenmarke2 == 0)
                        continue;
                    region->m_bSpannbockFrei = false;
                    markiert = true;
                    // The stretched box only tells that this part of the clamp can be hit; the
                    // true width comes from the unstretched box of the contour itself.
                    C2[k]->m_Quader[i].GrenzenErweitern(t1, t2);
                }
                // No part of the clamp is touched: its middle stands in as a part of width zero,
                // so the record still gets usable numbers.
                if (!markiert)
                    t1 = t2 = (m + h) * 0.5;
                // The terms reduce to lower.x - t2.x - 1 and upper.x - t1.x + 1, the shifts that
                // put the touched part one unit outside the region. For a clamp from 0 to 100,
                // touched from 20 to 60, and a region from 500 to 600, this gives 439 and 581: the
                // part then ends at 499 or starts at 601.
                region->m_SpannbockPos[k + 1] =
                    CStoerDaten_SpannbockPos((lower.x - m.x) - W + (h.x - t2.x) - 1.0,
                                             (upper.x - m.x) - (t1.x - m.x) + 1.0, t2.x - t1.x, t1.x - m.x, h.x - t2.x);
            }
            CStoerDaten_SpannbockPos& r0 = region->m_SpannbockPos[0];
            // Record 1 exists because this branch needs at least one contour. Starting from it,
            // the range widens to the smallest minimum and the largest maximum: 439 to 581 and 429
            // to 570 give 429 to 581.
            r0 = region->m_SpannbockPos[1];
            for (std::size_t j = 2; j < region->m_SpannbockPos.size(); ++j) {
                const CStoerDaten_SpannbockPos& rj = region->m_SpannbockPos[j];
                if (rj.m_dMin < r0.m_dMin) {
                    r0.m_dMin = rj.m_dMin;
                    r0.m_dWert4 = rj.m_dWert4;
                    r0.m_dBreite = W - r0.m_dWert4 - r0.m_dWert5;
                }
                if (rj.m_dMax > r0.m_dMax) {
                    r0.m_dMax = rj.m_dMax;
                    r0.m_dWert5 = rj.m_dWert5;
                    r0.m_dBreite = W - r0.m_dWert4 - r0.m_dWert5;
                }
            }
        }
        region->m_nStatus = status;
        // A region with a collision status is stored as well, so the next request for this machine
        // finds it and skips the calculation.
        return Speichern(e, std::move(region), r, t);
    } catch (const krv::RangeError&) {
        // A contour or record index outside its array: the region cannot be
        // evaluated, which is never "no interference".
        r = nullptr;
        return kKeinBereich;
    }
}

// Collects the boxes already free of material: cut ends, then the boxes of the successors, then
// the entry's own. With `f` each box goes to the offset of the entry it belongs to, otherwise to
// the profile's greatest y. It returns false when the entry is its own successor.
bool CContourSpindel::GetEntryCollisionBoxes(const CBasisEintrag& e, std::vector<CKollQuader>& A, bool f) const
{
    A.clear();
    const double w = e.GetProfil() != nullptr ? e.GetProfil()->GetMaxY() : 0.0;
    auto platzieren = [&](const CBasisEintrag& l, CKollQuader box) {
        // `box` is a copy, so the box kept in the entry stays where it is.
        box.Verschieben(f ? l.GetOffset() : CVektor(0.0, w, 0.0), 1);
        A.push_back(box);
    };
    // Saws and the other special tools cut through the part's mitred ends:
    // the boxes beyond those cuts are free to them.
    CToolData tool;
    // If the tool data cannot be read, the cut ends are simply left out; the call does not fail
    // for that.
    if (e.GetBgDaten() != nullptr && e.GetToolData().GetToolData(tool) &&
        (tool.m_nWzTyp == 4 || tool.m_nWzTyp == 6 || tool.m_nWzTyp == 7)) {
        std::vector<CKollQuader> enden;
        e.GetBgDaten()->GetCutEndBoxes(enden);
        for (const CKollQuader& box : enden)
            platzieren(e, box);
    }
    const CBasisEintrag* l = e.m_pNachfolger;
    if (l == &e)
        return false;
    // Ends at the end of the chain, on coming back to the entry, or after 100000 steps, which also
    // stops a ring that does not contain the entry. The box left after machining takes precedence
    // over the free-cut box, and an entry with neither adds nothing.
    for (int guard = 0; l != nullptr && l != &e && guard < 100000; l = l->m_pNachfolger, ++guard) {
        if (l->HatFreiQuaderNachBearbeitung())
            platzieren(*l, l->GetFreiQuaderNachBearbeitung());
        else if (l->HatFreischnittquader())
            platzieren(*l, l->GetFreischnittquader());
    }
    if (e.HatFreischnittquader())
        platzieren(e, e.GetFreischnittquader());
    return true;
}

// Makes a box of the entry's raw travel range, widened by 2 on each side: x from 100 to 300 with
// an offset of 50 gives 148 to 352. Corners 0 to 3 lie at low z and 4 to 7 at high z.
// MaschinenquaderPruefen uses the corners as target positions.
bool CContourSpindel::VerfahrbereichQuader(const CBasisEintrag& e, CKollQuader& b)
{
    b.Seitenmarke1 = b.Seitenmarke2 = 0;
    const CVektor lo = e.GetVerfahrbereichMinRoh() + e.GetOffset() - CVektor(2.0, 2.0, 2.0);
    const CVektor hi = e.GetVerfahrbereichMaxRoh() + e.GetOffset() + CVektor(2.0, 2.0, 2.0);
    b.Eckpunkte[0] = CVektor(lo.x, lo.y, lo.z);
    b.Eckpunkte[1] = CVektor(lo.x, hi.y, lo.z);
    b.Eckpunkte[2] = CVektor(hi.x, hi.y, lo.z);
    b.Eckpunkte[3] = CVektor(hi.x, lo.y, lo.z);
    b.Eckpunkte[4] = CVektor(lo.x, lo.y, hi.z);
    b.Eckpunkte[5] = CVektor(lo.x, hi.y, hi.z);
    b.Eckpunkte[6] = CVektor(hi.x, hi.y, hi.z);
    b.Eckpunkte[7] = CVektor(hi.x, lo.y, hi.z);
    b.MinMaxUngueltig();
    return true;
}

namespace {

// One order of the machine-box test: both copies turned into the first box's
// frame by the entry's swivel angles and by the first box's insertion
// rotation, moved so that the first box's minimum lies at the origin, and the
// edges of the second tested against it. False in `gedreht` when a swivel
// angle is unset.
bool MaschinenPaarSchneidet(const CBasisEintrag& e, const CKollQuader& erster, const CKollQuader& zweiter,
                            bool& gedreht)
{
    // Works on copies, because the caller tests the same pair again with the roles swapped.
    CKollQuader a = erster, b = zweiter;
    gedreht = e.StoerbereichDrehen(a, b);
    if (!gedreht)
        return false;
    InsertionFrame(a, b);
    // A one-sided test: it asks whether edges of `b` pass through `a`, not the reverse.
    return b.KanteSchneidetQuader(a);
}

}  // namespace

// Tests spindle boxes against machine boxes and stops at the first hit. The tool box index must
// already be valid, which StoerbereichBerechnen ensures beforehand.
int CContourSpindel::MaschinenquaderPruefen(CBasisEintrag& e)
{
    CKollQuader bereich;
    VerfahrbereichQuader(e, bereich);
    const int n = BoxesInUse();
    const int werkzeugGruppe = Quader(m_nWerkzeugQuader).IndexQuadergruppe;
    const CVektor off = e.GetOffset();
    // Spindle boxes outside the tool's group are tested at one position, with x at 0 and y and z
    // from the entry's offset.
    const CVektor andereGruppe(0.0, off.y, off.z);
    for (int i = 0; i < n; ++i) {
        if (Quader(i).QuaderTyp != kQuaderSpindel)
            continue;
        const bool eigeneGruppe = Quader(i).IndexQuadergruppe == werkzeugGruppe;
        for (int j = 0; j < n; ++j) {
            if (Quader(j).QuaderTyp != kQuaderMaschine)
                continue;
            const int ecken = eigeneGruppe ? 8 : 1;
            for (int k = 0; k < ecken; ++k) {
                // Both boxes follow the axes to the corner, each along the
                // axes it moves with; their bounds there decide before any
                // copy is made.
                const CVektor& ziel = eigeneGruppe ? bereich.Eckpunkte[k] : andereGruppe;
                CVektor amin, amax, bmin, bmax;
                Quader(i).GrenzenNachVerschiebung(ziel, amin, amax);
                Quader(j).GrenzenNachVerschiebung(ziel, bmin, bmax);
                // A cheap test first: boxes whose bounds do not meet cannot cut each other, which
                // saves two copies and the turning.
                if (GrenzenDisjunkt(amin, amax, bmin, bmax))
                    continue;
                CKollQuader a = Quader(i);
                CKollQuader b = Quader(j);
                a.VerschiebenAchsweise(ziel, false);
                b.VerschiebenAchsweise(ziel, false);
                bool gedreht = true;
                if (MaschinenPaarSchneidet(e, a, b, gedreht))
                    return kSpindel;
                // A swivel angle that is unset leaves the position unknown, and that counts as a
                // collision.
                if (!gedreht)
                    return kSpindel;
                // Both orders are needed: the edges of a thin rod pierce a plate, while the
                // plate's own edges may all miss the rod.
                if (MaschinenPaarSchneidet(e, b, a, gedreht) || !gedreht)
                    return kSpindel;
            }
        }
    }
    return kKeine;
}

// Widens `lo` and `hi` by the swept spindle boxes that matter at the clamps and marks the clamp
// boxes they touch. Contact does not change the status, which stays kKeine; the caller reads
// contact from the marks in `K`. Without `K`, every swept box counts.
int CContourSpindel::SpannbockStoerbereich(CBasisEintrag& e, CContourClamp* K, CVektor& lo, CVektor& hi)
{
    const int T = m_nWerkzeugQuader;
    CToolData tool;
    if (!e.GetToolData().GetToolData(tool))
        return kKeinBereich;
    double zc = 0.0;
    bool saege = false;
    if (K != nullptr) {
        if (K->m_Quader.empty())
            return kKeinBereich;
        CVektor kmin = kGrossMin, kmax = kGrossMax;
        for (CKollQuader& box : K->m_Quader)
            box.MinMaxErweitern(kmin, kmax);
        // The height handed to the sweep lies 2 above the highest clamp box; neutral boxes count
        // here too.
        zc = kmax.z + 2.0;
        if (tool.m_nWzTyp == 4) {
            const CVektor d = e.GetRichtungsvektor();
            for (double c : {d.x, d.y, d.z}) {
                // Finds a direction that is not parallel to an axis. (0, 0, -1) leaves no
                // fraction, whereas 0.7071 does. The two limits let values such as 0.000001 and
                // 0.999999 pass as whole numbers.
                const double f = c - std::trunc(c);
                if (std::fabs(f) > 1e-5 && std::fabs(f) < 1.0 - 1e-5)
                    saege = true;
            }
        }
    }
    CKollQuaderGruppe S;
    // A sweep that cannot be built is reported as a spindle collision, not as a free region.
    if (BuildQuaderGruppe(e, S, &tool, zc, false, saege, 3, 2.0) != kGruppeFertig)
        return kSpindel;
    if (K == nullptr) {
        for (int i = 0; i < S.GetSize(); ++i)
            S[i].MinMaxErweitern(lo, hi);
        return kKeine;
    }
    auto erweitern = [&](CKollQuader& g) {
        if (saege)
            g.SchneidetStrecke(lo, hi, zc);
        else
            g.MinMaxErweitern(lo, hi);
    };
    for (int i = 0; i < S.GetSize(); ++i)
        S[i].Seitenmarke1 = S[i].Seitenmarke2 = 0;
    CKollQuader w1, w2;  // scratch of the box test, made once
    for (int gi = 0; gi < S.GetSize(); ++gi) {
        CKollQuader& g = S[gi];
        // Each swept box names the spindle box it came from, so a hit on one can be passed on to
        // others with the same origin through the mark on `spindel`.
        const int s = g.QuaderNummer;
        CKollQuader& spindel = Quader(s);
        for (int ki = static_cast<int>(K->m_Quader.size()) - 1; ki >= 0; --ki) {
            CKollQuader& k = K->m_Quader[static_cast<std::size_t>(ki)];
            if (IstNeutral(k.QuaderTyp))
                continue;
            // The tool box enters the bounds even without contact, other boxes as soon as their
            // spindle box has hit something. Repeating this for the next clamp box is harmless, as
            // the same box cannot widen the bounds twice.
            if ((spindel.Seitenmarke1 != 0 || s == T) && g.Seitenmarke1 == 0)
                erweitern(g);
            // Nothing new can come from a pair already marked on both sides. An unmarked clamp box
            // is still tested, since the caller needs the marks of all the touched ones.
            if (spindel.Seitenmarke1 != 0 && k.Seitenmarke1 != 0)
                continue;
            if (QuaderKollision(g, k, w1, w2)) {
                // Widen before marking: once `g` carries its mark, neither place extends the
                // bounds by it again.
                if (s != T && g.Seitenmarke1 == 0)
                    erweitern(g);
                g.Seitenmarke1 = 1;
                spindel.Seitenmarke1 = 1;
                k.Seitenmarke1 = 1;
            }
        }
    }
    return kKeine;
}

// Delivers extents around the tool's insertion point: E3 and E4 for the whole spindle chain, E1
// and E2 without the boxes that stay clear of the profile. `kind` selects travel range (0), start
// (1) or end position (2). With `n` set, stored values are neither read nor written.
bool CContourSpindel::ComputeSafePositions(int kind, CBasisEintrag& e, CVektor& E1, CVektor& E2, CVektor& E3,
                                           CVektor& E4, bool n)
{
    E1 = E3 = kGrossMin;
    E2 = E4 = kGrossMax;
    if (e.m_nStoerbereichArt == 3)
        return false;
    const CProfilDaten* profil = e.GetProfil();
    if (profil == nullptr)
        return false;
    const CVektor o = e.GetOffset();
    const double ztop = profil->GetMaxZ() + o.z, zbot = profil->GetMinZ() + o.z;
    // The profile's y runs against the machine's, so its minimum gives the upper limit: with
    // offset 0 and a profile from 0 to 150, y goes from -150 to 0.
    const double yhigh = o.y - profil->GetMinY(), ylow = o.y - profil->GetMaxY();
    double xlow, xhigh;
    if (e.m_bEigenlaenge) {
        xlow = o.x + e.m_EigenlaengeStart.x;
        xhigh = xlow + e.m_dEigenlaenge;
    } else {
        xhigh = o.x + e.m_dProfilLaenge;
        xlow = o.x + e.m_dProfilStartX;
    }
    if (!e.GetWerkzeugplatz().IsValid())
        return false;
    CBasisStoerbereich* region = n ? nullptr : e.FindStoerbereich(e.GetMachineKey());
    if (region != nullptr && region->GetSeitenOffsets(kind, E3, E4, E1, E2))
        return true;
    // The failed lookup was handed the four vectors, so they are set back to inverted bounds
    // before gathering starts.
    E1 = E3 = kGrossMin;
    E2 = E4 = kGrossMax;
    CVektor lo, hi;
    switch (kind) {
    case 0:
        lo = e.GetVerfahrbereichMin();
        hi = e.GetVerfahrbereichMax();
        break;
    case 1: lo = hi = e.GetStartPosition(); break;
    case 2: lo = hi = e.GetEndPosition(); break;
    default: return false;
    }
    if (!KonturAktualisieren(nullptr, &e, 1, CVektor()))
        return false;
    const int T = m_nWerkzeugQuader;
    if (T < 0 || T >= static_cast<int>(m_Quader.size()))
        return false;
    int root = T;
    // Climbs from the tool box to the box without a reference, the head of the chain; the guard
    // ends the climb should the references form a ring.
    for (int guard = 0; Quader(root).IndexBezugsquader != -1 && guard < 1000; ++guard)
        root = Quader(root).IndexBezugsquader;
    lo -= CVektor(2.0, 2.0, 2.0);
    hi += CVektor(2.0, 2.0, 2.0);
    int s = e.GetBearbeitungsseite();
    CToolData tool;
    if (e.GetToolData().GetToolData(tool) && tool.m_nWzTyp == 4) {
        const CParameterArray& g = e.GetSystemparameter();
        if (g.size() >= 20 && g[19].m_dWert == 1.0) {
            // Swaps the side for its opposite: 1 with 3, 2 with 4 and 5 with 6.
            static constexpr int kGegen[7] = {0, 3, 4, 1, 2, 6, 5};
            if (s >= 1 && s <= 6)
                s = kGegen[s];
        }
    }
    const CVektor t = Quader(T).Einfuegvektor;
    for (int i = 0; i < static_cast<int>(m_Quader.size()); ++i) {
        CKollQuader& b = m_Quader[static_cast<std::size_t>(i)];
        if (b.QuaderTyp != kQuaderSpindel || !IstBezugsquaderKette(m_Quader, root, i))
            continue;
        b.MinMaxErweitern(E3, E4);
        // The tool box goes into both envelopes without the test against the profile.
        if (i == T) {
            b.MinMaxErweitern(E1, E2);
            continue;
        }
        CVektor bmin, bmax;
        b.GetMinMax(bmin, bmax);
        // A box is left out if it stays beyond one face of the profile over the whole travel. With
        // bmin.z 150, t.z 0, lo.z -2 and ztop 100, 148 > 100 holds and the box is clear. The side
        // `s` switches off one of the six tests.
        const bool aus = (s != 3 && bmin.z - t.z + lo.z > ztop) || (s != 2 && bmin.y - t.y + lo.y > yhigh) ||
                         (s != 5 && bmin.x - t.x + lo.x > xhigh) || (s != 1 && zbot > bmax.z - t.z + hi.z) ||
                         (s != 4 && ylow > bmax.y - t.y + hi.y) || (s != 6 && xlow > bmax.x - t.x + hi.x);
        if (!aus)
            b.MinMaxErweitern(E1, E2);
    }
    // Turns bounds into distances from the insertion point, without sign: a bound of -40 with t.x
    // at 10 becomes 50.
    for (CVektor* E : {&E1, &E2, &E3, &E4})
        *E = CVektor(std::fabs(E->x - t.x), std::fabs(E->y - t.y), std::fabs(E->z - t.z));
    // Kept for the next call with the same kind, in the argument order in which GetSeitenOffsets
    // reads them.
    if (region != nullptr && kind < static_cast<int>(region->m_Offsets.size()))
        region->SetSeitenVektoren(kind, E3, E4, E1, E2);
    return true;
}
