#include <gtest/gtest.h>

#include "machine/UnitContour.h"
#include "macros/BasisEintrag.h"
#include "macros/BasisStoerbereich.h"

namespace {

// A spindle contour that builds and updates nothing.
class CPlainContour : public CUnitContour {
    DECLARE_DYNCREATE(CPlainContour)

public:
    bool KonturErzeugen(CMachine*, const CToolData&, const CSchwenkwinkel&, int) override { return true; }
    bool KonturAktualisieren(CMachine*, CBasisEintrag*, int, const CVektor&) override { return true; }
    int GetStoerbereich(CBasisEintrag&, CBasisStoerbereich*& region, const std::vector<CVektor>*,
                        const std::vector<CVektor>*, int) override
    {
        region = nullptr;
        return 2;
    }
};
IMPLEMENT_DYNCREATE(CPlainContour, CUnitContour)

// Copies of an entry may share its spindle contour, but a contour one of them
// hands out or updates is its own: the others keep theirs as it was.
TEST(BasisEintragKopie, CopiesKeepTheirOwnSpindleContour)
{
    CBasisEintrag source;
    auto contour = std::make_unique<CPlainContour>();
    contour->SetPosition(CVektor(1.0, 2.0, 3.0));
    source.SetSpindelkontur(std::move(contour));
    CBasisEintrag first(source);
    CBasisEintrag second;
    second = source;
    for (const CBasisEintrag* e : {&first, &second}) {
        ASSERT_NE(e->GetSpindelkontur(), nullptr);
        EXPECT_EQ(e->GetSpindelkontur()->GetPosition(), CVektor(1.0, 2.0, 3.0));
        EXPECT_NE(e->GetSpindelkontur(), source.GetSpindelkontur());
    }
    EXPECT_NE(first.GetSpindelkontur(), second.GetSpindelkontur());

    // A change through one entry reaches no other.
    first.GetSpindelkontur()->SetPosition(CVektor(5.0, 0.0, 0.0));
    EXPECT_EQ(source.GetSpindelkontur()->GetPosition(), CVektor(1.0, 2.0, 3.0));
    EXPECT_EQ(second.GetSpindelkontur()->GetPosition(), CVektor(1.0, 2.0, 3.0));
    // An entry copied from one without contour has none.
    second = CBasisEintrag();
    EXPECT_EQ(second.GetSpindelkontur(), nullptr);
}

TEST(BasisEintragKopie, ReevaluatedCopyOfAnEntryThatCannotBeEvaluated)
{
    CBasisEintrag e;
    e.SetBasiselementName("B000071");
    e.SetStatus(0);
    e.m_nAusgeschlossen = 2;
    const std::unique_ptr<CBasisEintrag> copy = e.KopieNeuAuswerten(false);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetStatus(), 3);
    EXPECT_NE(copy->m_FehlerInfo.m_FehlerDaten.m_nFehlerNr, 0);
    EXPECT_EQ(copy->m_nAusgeschlossen, -1);
    // Nothing points into the temporary tables of the evaluation.
    for (int slot : {0, 3, 6})
        EXPECT_EQ(copy->m_Umgebung.m_pTabellen[slot], nullptr) << slot;
    EXPECT_EQ(copy->m_Umgebung.m_pTabellen[7], &copy->m_T[7]);
    EXPECT_EQ(e.GetStatus(), 0);  // the source stays as it was

    // Evaluating a copy the caller made gives the same entry, in that object.
    auto own = std::make_unique<CBasisEintrag>(e);
    CBasisEintrag* const object = own.get();
    const std::unique_ptr<CBasisEintrag> inPlace = CBasisEintrag::NeuAuswerten(std::move(own), false);
    ASSERT_EQ(inPlace.get(), object);
    EXPECT_EQ(inPlace->GetStatus(), copy->GetStatus());
    EXPECT_EQ(inPlace->m_FehlerInfo.m_FehlerDaten.m_nFehlerNr, copy->m_FehlerInfo.m_FehlerDaten.m_nFehlerNr);
    EXPECT_EQ(inPlace->m_nAusgeschlossen, -1);
    for (int slot : {0, 3, 6})
        EXPECT_EQ(inPlace->m_Umgebung.m_pTabellen[slot], nullptr) << slot;
    EXPECT_EQ(inPlace->m_Umgebung.m_pTabellen[7], &inPlace->m_T[7]);
}

// Free-cut boxes: one not written reads as a new box; one written goes with
// every copy, as the copy's own, and moves with the entry.
TEST(BasisEintragKopie, FreeCutBoxesGoWithCopies)
{
    CBasisEintrag e;
    EXPECT_EQ(e.GetFreischnittquader().Ausdehnvektor, CKollQuader().Ausdehnvektor);
    EXPECT_EQ(e.GetFreiQuaderNachBearbeitung().Einfuegvektor, CKollQuader().Einfuegvektor);

    e.Freischnittquader().AusEckeUndKantenErzeugen(CVektor(10, 0, 0), CVektor(5, 0, 0), CVektor(0, 4, 0),
                                                   CVektor(0, 0, 3));
    e.m_nFreischnittVolumen = 1;
    const CVektor corner = e.GetFreischnittquader().Eckpunkte[0];
    CBasisEintrag copy(e);
    EXPECT_TRUE(copy.HatFreischnittquader());
    EXPECT_EQ(copy.GetFreischnittquader().Eckpunkte[0], corner);
    EXPECT_FALSE(copy.HatFreiQuaderNachBearbeitung());
    EXPECT_EQ(copy.GetFreiQuaderNachBearbeitung().Ausdehnvektor, CKollQuader().Ausdehnvektor);

    // Moving the copy moves its box only.
    ASSERT_TRUE(copy.VerschiebenX(100.0));
    EXPECT_EQ(copy.GetFreischnittquader().Eckpunkte[0], corner + CVektor(100.0, 0.0, 0.0));
    EXPECT_EQ(e.GetFreischnittquader().Eckpunkte[0], corner);

    // An assignment from an entry without boxes, and a reset, leave none.
    copy = CBasisEintrag();
    EXPECT_EQ(copy.GetFreischnittquader().Eckpunkte[0], CKollQuader().Eckpunkte[0]);
    e.Reset();
    EXPECT_FALSE(e.HatFreischnittquader());
    EXPECT_EQ(e.GetFreischnittquader().Eckpunkte[0], CKollQuader().Eckpunkte[0]);
}

TEST(BasisEintragKopie, TraverseRangeGrowsByTheAxesThatHaveValues)
{
    CBasisEintrag e;
    e.VerfahrbereichErweitern(-9999999.0, 5, 7, CVektor(0, 1, 1));
    EXPECT_DOUBLE_EQ(e.GetVerfahrbereichMinRoh().x, 100000.0);
    EXPECT_DOUBLE_EQ(e.GetVerfahrbereichMaxRoh().x, -100000.0);
    EXPECT_DOUBLE_EQ(e.GetVerfahrbereichMinRoh().y, 4.0);
    EXPECT_DOUBLE_EQ(e.GetVerfahrbereichMaxRoh().y, 4.0);
    EXPECT_DOUBLE_EQ(e.GetVerfahrbereichMinRoh().z, 6.0);
    e.VerfahrbereichErweitern(3, 10, -9999999.0, CVektor(1, 0, 0));
    EXPECT_DOUBLE_EQ(e.GetVerfahrbereichMinRoh().x, 2.0);
    EXPECT_DOUBLE_EQ(e.GetVerfahrbereichMinRoh().y, 4.0);
    EXPECT_DOUBLE_EQ(e.GetVerfahrbereichMaxRoh().y, 10.0);
    EXPECT_DOUBLE_EQ(e.GetVerfahrbereichMaxRoh().z, 6.0);
}

// A spindle contour that is only there (its unit is all that counts here).
class StummeKontur : public CUnitContour {
public:
    bool KonturErzeugen(CMachine*, const CToolData&, const CSchwenkwinkel&, int) override { return false; }
    bool KonturAktualisieren(CMachine*, CBasisEintrag*, int, const CVektor&) override { return false; }
    int GetStoerbereich(CBasisEintrag&, CBasisStoerbereich*&, const std::vector<CVektor>*, const std::vector<CVektor>*,
                        int) override
    {
        return 2;
    }
};

// The copy for a trial graphic pass is the entry without its machine
// fitting: no spindle contour and no interference regions, the rest as a
// full copy has it, its tables and graphic elements its own. Where the pass
// would refuse the entry (a spindle contour of another unit) there is none.
TEST(BasisEintragKopie, TrialCopyLeavesOutTheMachineFitting)
{
    for (const int contourUnit : {2, 3}) {
        CBasisEintrag e;
        e.SetBasiselementName("B000019");
        e.SetBearbeitungsseite(3);
        e.SetBearbeitungseinheit(2);
        e.m_T[5].resize(6);
        e.m_T[5][4].m_dWert = 12.5;
        e.m_ToolData.m_ToolMax.m_nWzTyp = 1;
        CGraphikElement g;
        g.m_nTyp = 2;
        g.m_Parameter.resize(5);
        e.m_GraphikElemente.push_back(g);
        auto contour = std::make_unique<StummeKontur>();
        contour->m_nEinheit = contourUnit;
        e.SetSpindelkontur(std::move(contour));
        e.m_Stoerbereiche.push_back(std::make_unique<CBasisStoerbereich>());

        const std::unique_ptr<CBasisEintrag> p = e.ProbeKopie();
        if (contourUnit != 2) {
            EXPECT_EQ(p, nullptr);
            CBasisEintrag full(e);
            EXPECT_FALSE(full.GraphikNeuAuswerten());  // the pass refuses the entry the same way
            continue;
        }
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->GetSpindelkontur(), nullptr);
        EXPECT_TRUE(p->GetStoerbereiche().empty());
        EXPECT_NE(e.GetSpindelkontur(), nullptr);  // the source keeps its own
        EXPECT_EQ(e.GetStoerbereiche().size(), 1u);
        EXPECT_EQ(p->GetBasiselementName(), "B000019");
        EXPECT_EQ(p->GetBearbeitungsseite(), 3);
        EXPECT_EQ(p->GetBearbeitungseinheit(), 2);
        EXPECT_EQ(p->GetToolData().GetToolType(), 1);
        ASSERT_EQ(p->m_T[5].size(), 6u);
        EXPECT_EQ(p->m_T[5][4].m_dWert, 12.5);
        ASSERT_EQ(p->m_GraphikElemente.size(), 1u);
        EXPECT_EQ(p->m_GraphikElemente[0].m_pEintrag, p.get());
        for (const CParameterArray* table : p->m_Umgebung.m_pTabellen)
            for (const CParameterArray& t : e.m_T)
                EXPECT_NE(table, &t);
    }
}

}  // namespace
