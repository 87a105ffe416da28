#include <gtest/gtest.h>

#include "machine/UnitContour.h"
#include "macros/BasisEintrag.h"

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

}  // namespace
