// Joining base elements that continue across the boundary of two adjacent
// sections of a bar: a groove or slot ("B000004", "B000008") or a pocket
// ("B000006") that ends at the end of one section and starts again at the
// start of the next becomes one machine entry over the gap.

#include <algorithm>
#include <cmath>
#include <map>

#include "frame/GlobalMachineManager.h"
#include "frame/StoerkonturVariable.h"
#include "jobs/Stab.h"
#include "macros/BasisEintrag.h"
#include "macros/MakroEintrag.h"

namespace {

// Absolute tolerance shared by positions, table values and components of direction vectors; it
// does not grow with the size of the numbers compared.
constexpr double kEps = 0.00001;

bool Near(double a, double b)
{
    return std::abs(a - b) <= kEps;
}

// Value k of table 5, or 0 when the table is too short, so callers need no size check of their
// own. Nothing is written through the cast.
double Param(const CBasisEintrag& e, std::size_t k)
{
    const CParameterArray& p = const_cast<CBasisEintrag&>(e).Tabelle(5);
    return k < p.size() ? p[k].m_dWert : 0.0;
}

// Whether the pocket's first pair of values (0/3 or 1/4, by orientation and
// mirroring) and its pair 2/5 are equal.
bool PocketPairsEqual(const CBasisEintrag& e)
{
    // Unmirrored with rotation 0 gives false == true, so the pair 1/4 is compared; rotation 1
    // unmirrored, or rotation 0 mirrored, selects 0/3. BasisEintraegeZusammenfassen later
    // stretches the pair that is not compared here, so both selections have to change together.
    const bool first = e.IstGespiegelt() == (e.m_nDrehung % 2 == 0);
    const std::size_t a = first ? 0 : 1;
    return Near(Param(e, a), Param(e, a + 3)) && Near(Param(e, 2), Param(e, 5));
}

// The machining direction points into the face of the work side.
bool IntoFace(const CBasisEintrag& e)
{
    // Only the one component across the face is tested, which settles the direction as long as the
    // vector has length 1. A tilt beyond the tolerance, or a side outside 1 to 4, rules the entry
    // out.
    const CVektor d = e.GetRichtungsvektor();
    switch (e.GetBearbeitungsseite()) {
    case 1: return Near(d.z, -1.0);
    case 2: return Near(d.y, 1.0);
    case 3: return Near(d.z, 1.0);
    case 4: return Near(d.y, -1.0);
    default: return false;
    }
}

// A pocket must also have equal pairs, because joining shifts one value of its remaining pair and
// carries these over unchanged.
bool Candidate(const CBasisEintrag& e)
{
    if (!IntoFace(e))
        return false;
    const std::string& name = e.GetBasiselementName();
    if (name == "B000004" || name == "B000008")
        return true;
    return name == "B000006" && PocketPairsEqual(e);
}

// Value k of table 1, with 0 for a table that is too short; Match then accepts relative positions
// only if they add up to 0.
double ReferenceValue(const CBasisEintrag& e, std::size_t k)
{
    const CParameterArray& p = const_cast<CBasisEintrag&>(e).Tabelle(1);
    return k < p.size() ? p[k].m_dWert : 0.0;
}

bool Match(CBasisEintrag& a, CBasisEintrag& b)
{
    if (a.GetBasiselementName() != b.GetBasiselementName() || a.GetBearbeitungsseite() != b.GetBearbeitungsseite())
        return false;
    // Only y and z have to agree. The x positions differ by nature, since the two entries lie in
    // different sections.
    const CVektor as = a.GetStartPosition(), bs = b.GetStartPosition();
    const CVektor ae = a.GetEndPosition(), be = b.GetEndPosition();
    if (!Near(as.y, bs.y) || !Near(as.z, bs.z) || !Near(ae.y, be.y) || !Near(ae.z, be.z))
        return false;
    const CParameterArray& pa = a.Tabelle(5);
    const CParameterArray& pb = b.Tabelle(5);
    if (pa.size() != pb.size())
        return false;
    const int oa = a.m_nDrehung, ob = b.m_nDrehung;
    // Rotations 0 and 1, or 2 and 3, combined with opposite mirroring: such a pair is compared
    // value by value, with no conversion of relative positions.
    const bool crossed =
        ((oa == 0 && ob == 1) || (oa == 1 && ob == 0) || (oa == 2 && ob == 3) || (oa == 3 && ob == 2)) &&
        a.IstGespiegelt() != b.IstGespiegelt();
    if (crossed) {
        for (std::size_t k = 0; k < pa.size(); ++k)
            if (pa[k].m_nAchse != pb[k].m_nAchse || !Near(pa[k].m_dWert, pb[k].m_dWert))
                return false;
        return true;
    }
    // Outside the crossed case both entries must share one rotation from 0 to 3 and the same
    // mirroring.
    if (oa != ob || oa < 0 || oa > 3 || a.IstGespiegelt() != b.IstGespiegelt())
        return false;
    const bool mirrored = a.IstGespiegelt();
    for (std::size_t k = 0; k < pa.size(); ++k) {
        if (pa[k].m_nAchse != pb[k].m_nAchse)
            return false;
        const int code = pa[k].m_nAchse;
        // A value with axis code 0 on an unmirrored entry, or code 2 on a mirrored one, is
        // measured from opposite ends in the two sections, so equal numbers would be the wrong
        // test here.
        if ((code == 0 && !mirrored) || (code == 2 && mirrored)) {
            // Relative positions add up with the partner's to the reference length.
            const bool ofA = code == 0 ? (oa == 0 || oa == 3) : (oa == 0 || oa == 1);
            // The rotation decides whose table 1 supplies the length: for code 0 it is a's at
            // rotations 0 and 3, for code 2 a's at 0 and 1, otherwise b's. With a length of 100,
            // the values 30 and 70 match, while 30 and 30 do not.
            const double ref = ReferenceValue(ofA ? a : b, code == 0 ? 3 : 4);
            if (!Near(pa[k].m_dWert + pb[k].m_dWert, ref))
                return false;
        } else if (!Near(pa[k].m_dWert, pb[k].m_dWert)) {
            return false;
        }
    }
    return true;
}

}  // namespace

// Collects the entries that reach the gap from either side, pairs them with Match and works out
// the joined shape on a copy of b. Only when that copy has been evaluated and checked is a deleted
// and b overwritten, so each earlier exit from the loop leaves the pair as it was.
void CStab::BasisEintraegeZusammenfassen(int i, int j)
{
    if (g_pGlobalMachineManager == nullptr)
        return;
    CStoerkonturVariableArray* variables = nullptr;
    const int active = CGlobalMachineManager::MapRelativeMachineTyp(-1);
    if (!g_pGlobalMachineManager->GetMachineVariables(variables, active) || variables == nullptr)
        return;
    // Joining is opt-in: a machine without this variable, or with the value 0, keeps its entries
    // separate.
    double mode = 0.0;
    if (!variables->GetWert(&mode, "Modus_Basiselemente_Zusammenfassen", 0) || mode == 0.0)
        return;
    CBgDaten* barBg = GetBgDaten(kStabBg);
    // Only the upper end of j is checked. The caller has to pass a valid i, and neither index may
    // be negative.
    if (barBg == nullptr || j >= GetTeilabschnittAnzahl())
        return;
    const CTeilabschnitt& si = m_Teilabschnitte[static_cast<std::size_t>(i)];
    const CTeilabschnitt& sj = m_Teilabschnitte[static_cast<std::size_t>(j)];
    const double endOfI = si.m_Positionen[0].x + si.GetLaenge();
    const double startOfJ = sj.m_Positionen[0].x;

    std::vector<CBasisEintrag*> as, bs;
    // An entry of section i has to reach or pass the section's end and one of section j has to
    // begin at or before its start. An a that already has a predecessor is left out; for b there
    // is no such condition.
    for (auto& e : barBg->m_BasisEintraege) {
        if (e->m_nTeilabschnittIndex == i && e->GetVerfahrbereichMax().x >= endOfI && e->m_pVorgaenger == nullptr &&
            Candidate(*e))
            as.push_back(e.get());
        if (e->m_nTeilabschnittIndex == j && e->GetVerfahrbereichMin().x <= startOfJ && Candidate(*e))
            bs.push_back(e.get());
    }
    std::vector<std::pair<CBasisEintrag*, CBasisEintrag*>> pairs;
    for (CBasisEintrag* a : as)
        for (auto it = bs.begin(); it != bs.end(); ++it)
            if (Match(*a, **it)) {
                // Taking b out of the list lets it serve one a at most. The search must stop right
                // after the erase, which invalidates the iterator.
                pairs.emplace_back(a, *it);
                bs.erase(it);
                break;
            }

    for (auto [a, b] : pairs) {
        CBasisEintrag c(*b);
        if (b->m_nTeilabschnittIndex >= 0 && b->m_pTeilabschnitt != nullptr) {
            // The copy is evaluated against section j's own BG data, with values 0 and 7 of table
            // 7 neutralised. The settings of b are put back on the result further down.
            c.m_bStabAnfordern = 0;
            c.SetBgDaten(sj.m_pBgDaten.get());
            CParameterArray& p = c.Tabelle(7);
            for (std::size_t k : {std::size_t{0}, std::size_t{7}})
                if (k < p.size())
                    p[k].m_dWert = 0.0;
        }
        CParameterArray& pc = c.Tabelle(5);
        const std::string& name = b->GetBasiselementName();
        if (name == "B000004" || name == "B000008") {
            if (!b->IstGespiegelt() && pc.size() > 3) {
                const double xa = a->GetStartPosition().x, xb = b->GetStartPosition().x;
                // The new middle is relative to the start of section j. With j starting at 1010,
                // start positions 980 and 1030 and both values 3 equal to 40, value 0 becomes 1005
                // - 1010 = -5 and value 3 becomes 50 + 40 = 90. That covers 960 to 1050, the outer
                // ends of both pieces including the gap.
                pc[0].m_dWert = (xa + xb) / 2.0 - startOfJ;
                pc[3].m_dWert = std::abs(xa - xb) + (Param(*a, 3) + Param(*b, 3)) / 2.0;
            }
        } else if (name == "B000006") {
            const CParameterArray& ta = a->GetSystemparameter();
            const CParameterArray& tb = b->GetSystemparameter();
            // Pockets that differ in system parameter 4 or 5 stay separate, as do those with too
            // few parameters to compare.
            if (ta.size() < 6 || tb.size() < 6 || !Near(ta[4].m_dWert, tb[4].m_dWert) ||
                !Near(ta[5].m_dWert, tb[5].m_dWert))
                continue;
            const CVektor aS = a->GetStartPosition(), aE = a->GetEndPosition();
            const CVektor bS = b->GetStartPosition(), bE = b->GetEndPosition();
            // A is the end of a with the smaller x and B the end of b with the larger x, whichever
            // way each entry runs.
            const CVektor A = aE.x > aS.x ? aS : aE;
            const CVektor B = bE.x > bS.x ? bE : bS;
            // The length b has to gain. For a from 960 to 1000 and b from 1010 to 1050 it is 90 -
            // 40 = 50. A negative result means the two do not lie in the expected order.
            const double d = (B.x - A.x) - std::abs(bS.x - bE.x);
            if (d < 0.0 || pc.size() < 5)
                continue;
            const bool second = c.IstGespiegelt() == (c.m_nDrehung % 2 == 0);
            const std::size_t lo = second ? 1 : 0, hi = lo + 3;
            // One value of the pair moves away from the other by d, so that their distance grows
            // whichever is larger: 20 and 60 with d = 50 become -30 and 60, a distance of 90
            // instead of 40. The direction of the entry along x decides which of the two moves.
            if (c.GetEndPosition().x > c.GetStartPosition().x)
                pc[lo].m_dWert += pc[lo].m_dWert > pc[hi].m_dWert ? d : -d;
            else
                pc[hi].m_dWert += pc[hi].m_dWert > pc[lo].m_dWert ? d : -d;
        }
        c.SchwenkwinkelZuruecksetzen(2);
        std::unique_ptr<CBasisEintrag> joined = c.KopieNeuAuswerten(false);
        if (!joined || joined->GetStatus() != 0)
            continue;
        // The values set aside for the evaluation return from b before the check, which has to see
        // the entry as it will stand in the bar.
        if (b->m_pTeilabschnitt != nullptr) {
            joined->m_bStabAnfordern = b->m_bStabAnfordern;
            joined->SetBgDaten(b->GetBgDaten());
            CParameterArray& pj = joined->Tabelle(7);
            const CParameterArray& pb = b->Tabelle(7);
            for (std::size_t k : {std::size_t{0}, std::size_t{7}})
                if (k < pj.size() && k < pb.size())
                    pj[k].m_dWert = pb[k].m_dWert;
            joined->m_nFlags = 0x8;
            joined->m_pTeilabschnitt = b->m_pTeilabschnitt;
            joined->m_nTeilabschnittIndex = b->m_nTeilabschnittIndex;
            if (!BasisEintragPruefen(*joined, joined->m_nTeilabschnittIndex))
                continue;
        }
        const int index = barBg->m_BasisEintraege.Find(a);
        if (index < 0)
            continue;
        // The links of a are read before its entry is deleted; afterwards a must not be touched.
        CBasisEintrag* source = a->m_pVerweis;
        CBasisEintrag* next = a->m_pNachfolger;
        CBasisEintrag* previous = a->m_pVorgaenger;
        if (!barBg->BasisEintragLoeschen(index))
            continue;
        // The entry a was copied from must not keep pointing at the deleted one. An error of group
        // 132 is cleared with it, and other errors stay.
        if (source != nullptr) {
            source->m_pVerweis = nullptr;
            source->m_pVerweis2 = nullptr;
            if (source->GetStatus() == 2 && source->FehlerInfo().m_FehlerDaten.m_nGruppe == 132) {
                source->SetStatus(0);
                source->FehlerInfo().m_FehlerDaten.m_nGruppe = 0;
            }
        }
        if (next != nullptr)
            next->m_pVorgaenger = b;
        if (previous != nullptr)
            previous->m_pNachfolger = b;
        // b is overwritten in place, so its address stays valid for the neighbours and the source
        // entry that point to it. The assignment also replaces its links, which is why they are
        // saved first and put back.
        CBasisEintrag* keepPrevious = b->m_pVorgaenger;
        CBasisEintrag* keepNext = b->m_pNachfolger;
        CBasisEintrag* twin = b->m_pVerweis;
        *b = *joined;
        b->m_pVorgaenger = keepPrevious;
        b->m_pNachfolger = keepNext;
        b->m_pVerweis = twin;
        b->SetBgDaten(barBg);
    }
}

namespace {

bool MakroKandidat(const CMakroEintrag& c)
{
    return c.m_nStatus == 0 && c.m_MakroDaten.m_strMakroDatei == "M000757" && c.m_MakroDaten.m_nSeite >= 1 &&
           c.m_MakroDaten.m_nSeite <= 4;
}

bool MakroPasst(const CMakroEintrag& a, const CMakroEintrag& b)
{
    const CMakroDaten& da = a.m_MakroDaten;
    const CMakroDaten& db = b.m_MakroDaten;
    if (da.m_strMakroDatei != db.m_strMakroDatei || a.m_MakroParameter.size() != b.m_MakroParameter.size() ||
        da.m_nSeite != db.m_nSeite || da.m_nDrehungKopie != db.m_nDrehungKopie ||
        da.m_strTabellenNr != db.m_strTabellenNr || da.m_nSeitenCode != db.m_nSeitenCode || a.m_Schritte.empty())
        return false;
    // Bit 4 in either call's mirror axes rules the pair out.
    if ((da.m_nSpiegelachsen & 4) != 0 || (db.m_nSpiegelachsen & 4) != 0)
        return false;
    const bool aX = (da.m_nSpiegelachsen & 1) != 0, bX = (db.m_nSpiegelachsen & 1) != 0;
    const bool firstA = da.m_nDrehungKopie == 0 || da.m_nDrehungKopie == 3;
    // Exactly one of the two calls must have mirror bit 1: a at rotations 0 and 3, b at the
    // others. At rotation 0 a pair with a = 1 and b = 0 fits, but 1 and 1 does not.
    if (firstA ? !(aX && !bX) : !(bX && !aX))
        return false;
    for (std::size_t k = 0; k < a.m_MakroParameter.size(); ++k)
        if (a.m_MakroParameter[k].m_nAchse != b.m_MakroParameter[k].m_nAchse ||
            !Near(a.m_MakroParameter[k].m_dWert, b.m_MakroParameter[k].m_dWert))
            return false;
    return true;
}

// The calls of two sections that could not be joined.
krv::Outcome NichtZusammengefasst()
{
    return krv::Outcome::Fail(krv::kErrBarMacrosNotCombined, 0, "MakrosZusammenfassen");
}

// Removes the call from its BG data, with the entries it made.
void MakroEntfernen(CBgDaten& bg, CMakroEintrag* call)
{
    const int index = call ? bg.m_MakroEintraege.IndexVon(call) : -1;
    if (index >= 0)
        bg.MakroEintragLoeschen(index);
}

}  // namespace

// Replaces a matching pair of calls by one call in section i, stretched over the gap, and copies
// its entries into the bar data. Having nothing to join counts as success; a failure ends the run
// at that pair, without trying the later ones.
krv::Outcome CStab::MakrosZusammenfassen(int i, int j)
{
    CBgDaten* barBg = GetBgDaten(kStabBg);
    if (barBg == nullptr || j >= GetTeilabschnittAnzahl())
        return {};
    CTeilabschnitt& si = m_Teilabschnitte[static_cast<std::size_t>(i)];
    CTeilabschnitt& sj = m_Teilabschnitte[static_cast<std::size_t>(j)];
    CBgDaten* bgI = si.m_pBgDaten.get();
    CBgDaten* bgJ = sj.m_pBgDaten.get();
    if (bgI == nullptr || bgJ == nullptr)
        return {};
    std::vector<std::pair<CMakroEintrag*, CMakroEintrag*>> pairs;
    // The pairs hold addresses of calls while calls are added and deleted below, so the container
    // must keep its remaining elements in place.
    for (CMakroEintrag& a : bgI->m_MakroEintraege) {
        if (!MakroKandidat(a))
            continue;
        CMakroEintrag* partner = nullptr;
        // The search runs to the end, so the last fitting call wins. Several calls of section i
        // can end up with the same partner, which the list of removed calls sorts out.
        for (CMakroEintrag& b : bgJ->m_MakroEintraege)
            if (MakroKandidat(b) && MakroPasst(a, b))
                partner = &b;
        if (partner != nullptr)
            pairs.emplace_back(&a, partner);
    }
    // With section i starting at 0 and 1000 long, and section j starting at 1010, the gap is 10.
    const double gap = sj.m_Positionen[0].x - (si.m_Positionen[0].x + si.GetLaenge());
    std::vector<CMakroEintrag*> removed;
    for (auto [a, b] : pairs) {
        // A call b that was the partner of an earlier a is gone already.
        if (std::find(removed.begin(), removed.end(), b) != removed.end())
            continue;
        if (a->m_Schritte.empty() || a->m_MakroDaten.m_strMakroDatei != "M000757")
            continue;
        // A full copy is needed because a is deleted next, while its data may serve for two
        // attempts. The partner in the bar data goes first, as its address is read from a.
        const CMakroEintrag original(*a);
        MakroEntfernen(*barBg, a->m_pPartner);
        MakroEntfernen(*bgI, a);

        auto stretch = [gap](CMakroEintrag& m) {
            CParameterArray& p = m.m_MakroParameter;
            if (p.size() < 3)
                return;
            // Above version 4.0 only value 2 changes: with value 0 = 50 and a gap of 10 it becomes
            // 60.
            if (m.m_dVersion > 4.0) {
                p[2].m_dWert = p[0].m_dWert + gap;
                return;
            }
            // Up to version 4.0 value 2 is first taken off value 0. With 50, 20 and a gap of 10,
            // value 0 drops to 30, value 2 becomes 40 and value 0 ends as 2 * 30 + 10 = 70.
            if (p[2].m_dWert != 0.0) {
                p[0].m_dWert -= p[2].m_dWert;
                p[2].m_dWert = 0.0;
            }
            p[2].m_dWert = p[0].m_dWert + gap;
            p[0].m_dWert = p[0].m_dWert * 2.0 + gap;
        };
        // The copy keeps none of a's step numbers: a's entries are gone and
        // the remaining ones were renumbered, so they would name other calls' entries.
        auto freshCopy = [&]() {
            CMakroEintrag* c = &bgI->MakroEintragHinzufuegen();
            *c = original;
            c->m_Schritte.clear();
            c->m_pTeilbearbeitung = bgI;
            c->m_pPartner = nullptr;
            return c;
        };
        CMakroEintrag* m = freshCopy();
        stretch(*m);
        const krv::Outcome evaluated = bgI->MakroEintragNeuAuswerten(*m, krv::ReadMode::Evaluate);
        krv::Report(bgI->m_Hinweise);
        if (evaluated) {
            for (std::size_t k = 0; k < m->m_Schritte.size(); ++k)
                if (CBasisEintrag* e = m->GetSchrittEintrag(static_cast<int>(k)))
                    e->m_nFlags = 0x10;
        } else {
            // If the stretched call cannot be evaluated, it is dropped and the call is tried again
            // with its original parameters. Entries from this second attempt do not get the flag
            // 0x10.
            MakroEntfernen(*bgI, m);
            m = freshCopy();
            const krv::Outcome again = bgI->MakroEintragNeuAuswerten(*m, krv::ReadMode::Evaluate);
            krv::Report(bgI->m_Hinweise);
            if (!again)
                return NichtZusammengefasst();
        }
        // The evaluated call's entries join the bar BG data.
        std::vector<CBasisEintrag*> sources;
        for (std::size_t k = 0; k < m->m_Schritte.size(); ++k)
            if (CBasisEintrag* e = m->GetSchrittEintrag(static_cast<int>(k)))
                sources.push_back(e);
        // Source and copy point at each other through m_pVerweis. m_pVerweis2 serves as a
        // temporary map from source to copy until the neighbours are linked.
        for (CBasisEintrag* e : sources) {
            auto copy = std::make_unique<CBasisEintrag>(*e);
            copy->m_pVerweis = e;
            e->m_pVerweis = copy.get();
            e->m_pVerweis2 = copy.get();
            copy->SetBgDaten(barBg);
            copy->m_pTeilabschnitt = &si;
            copy->m_nTeilabschnittIndex = i;
            // The unique_ptr is empty after the move, so the check and a possible removal need
            // this plain pointer.
            CBasisEintrag* raw = copy.get();
            barBg->m_BasisEintraege.push_back(std::move(copy));
            if (!BasisEintragPruefen(*raw, i)) {
                e->m_pVerweis = e->m_pVerweis2 = nullptr;
                barBg->BasisEintragLoeschen(barBg->m_BasisEintraege.Find(raw));
                for (CBasisEintrag* other : sources)
                    other->m_pVerweis2 = nullptr;
                return NichtZusammengefasst();
            }
        }
        // Neighbours are linked in a second pass because a successor's copy may not exist yet
        // during the first. m_pVerweis2 is cleared only afterwards, since each step reads it from
        // other sources.
        for (CBasisEintrag* e : sources) {
            CBasisEintrag* copy = e->m_pVerweis2;
            copy->m_pVorgaenger = e->m_pVorgaenger ? e->m_pVorgaenger->m_pVerweis2 : nullptr;
            copy->m_pNachfolger = e->m_pNachfolger ? e->m_pNachfolger->m_pVerweis2 : nullptr;
        }
        for (CBasisEintrag* e : sources)
            e->m_pVerweis2 = nullptr;
        MakroKopieAnhaengen(*m);
        MakroEntfernen(*barBg, b->m_pPartner);
        // Only the address is kept, for comparison with later pairs; b itself is gone after the
        // next call.
        removed.push_back(b);
        MakroEntfernen(*bgJ, b);
    }
    return {};
}
