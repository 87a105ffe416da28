// Matching the saw cuts of two neighbouring parts on two magazine places.

#include <gtest/gtest.h>

#include "jobs/BasisEintraegeAbgleichen.h"
#include "jobs/Teilabschnitt.h"
#include "machine/Magazinplatz.h"
#include "macros/BasisEintrag.h"

namespace {

// Exercises BasisEintraegeAbgleichen on two entry lists and their magazine places. One helper
// builds a saw cut from the values the tests vary, the other gives a place its part and x
// position. A match removes the cut from the first list and lengthens its partner in the second by
// the distance between the places. The tests also cover near misses, check-only calls, overlong
// chains and a place without a part.
std::unique_ptr<CBasisEintrag> Cut(double p3 = 5.0, double p7 = 300.0, const char* name = "B000024", int side = 1)
{
    auto e = std::make_unique<CBasisEintrag>(0);
    e->SetBasiselementName(name);
    e->SetBearbeitungsseite(side);
    // Twelve slots make index 11 valid, the last one the tests read in table 7.
    e->m_T[5].resize(12);
    e->m_T[5][0].m_dWert = 10.0;
    e->m_T[5][3].m_dWert = p3;
    e->m_T[5][7].m_dWert = p7;
    e->m_T[7].resize(12);
    e->m_Bezugspunkt = CVektor(100.0, 0.0, 20.0);
    return e;
}

void Place(CMagazinplatz& place, double x)
{
    // A place that never passes through here keeps its section pointer empty, which the last test
    // relies on.
    auto section = std::make_unique<CTeilabschnitt>();
    section->m_pBgDaten = std::make_unique<CBgDaten>(0);
    place.m_pTeilabschnitt = std::move(section);
    place.m_Position = CVektor(x, 0.0, 0.0);
}

TEST(BasisEintraegeAbgleichen, MatchingPairBecomesOneStretchedCut)
{
    CMagazinplatz a, b;
    Place(a, 1500.0);
    Place(b, 300.0);
    CBasisEintragListe entriesA, entriesB;
    entriesA.push_back(Cut());
    entriesA.push_back(Cut(5.0, 300.0, "B000001"));  // not a saw cut: stays
    entriesB.push_back(Cut());
    EXPECT_TRUE(BasisEintraegeAbgleichen(entriesA, entriesB, a, b, false));
    ASSERT_EQ(entriesA.size(), 1u);
    EXPECT_EQ(entriesA[0]->GetBasiselementName(), "B000001");
    ASSERT_EQ(entriesB.size(), 1u);
    // The places lie 1500 - 300 = 1200 apart, so the surviving cut grows from 300 to 1500.
    EXPECT_DOUBLE_EQ(entriesB[0]->m_T[5][7].m_dWert, 300.0 + 1200.0);
    // Every entry's axis table moved by the distance.
    EXPECT_DOUBLE_EQ(entriesA[0]->m_T[7][11].m_dWert, 1200.0);
}

TEST(BasisEintraegeAbgleichen, UnmatchedCutsAndCheckOnly)
{
    struct Case {
        const char* what;
        double p3b;
        bool checkOnly;
        bool result;
        std::size_t sizeB;
    };
    const Case cases[] = {
        // Parameter 3 must agree within 0.0001.
        {"0.00011 apart", 5.00011, false, false, 1},
        {"0.00009 apart", 5.00009, false, true, 1},
        // Check only: the answer, and both lists stay as they were.
        {"check only", 5.0, true, true, 1},
        {"check only, unmatched", 6.0, true, false, 1},
    };
    // Places and lists are built anew for each row, because a match without check-only changes the
    // entries.
    for (const Case& c : cases) {
        CMagazinplatz a, b;
        Place(a, 1500.0);
        Place(b, 300.0);
        CBasisEintragListe entriesA, entriesB;
        entriesA.push_back(Cut());
        entriesB.push_back(Cut(c.p3b));
        EXPECT_EQ(BasisEintraegeAbgleichen(entriesA, entriesB, a, b, c.checkOnly), c.result) << c.what;
        // The second list keeps its one entry in every row, matched or not, so only the result
        // tells the first two rows apart.
        EXPECT_EQ(entriesB.size(), c.sizeB) << c.what;
        if (c.checkOnly) {
            EXPECT_EQ(entriesA.size(), 1u) << c.what;
            EXPECT_DOUBLE_EQ(entriesB[0]->m_T[5][7].m_dWert, 300.0) << c.what;
            EXPECT_DOUBLE_EQ(entriesB[0]->m_T[7][11].m_dWert, 0.0) << c.what;
        }
    }
}

TEST(BasisEintraegeAbgleichen, ChainDeeperThanTheLimitFails)
{
    CMagazinplatz a, b;
    Place(a, 1500.0);
    Place(b, 300.0);
    CBasisEintragListe entriesA, entriesB;
    for (CBasisEintragListe* list : {&entriesA, &entriesB}) {
        // Both chains are identical link by link, so the expected failure comes from their length
        // of 300 and not from differing values.
        for (int i = 0; i < 300; ++i) {
            list->push_back(Cut());
            if (i > 0) {
                (*list)[i - 1]->m_pNachfolger = list->back().get();
                list->back()->m_pVorgaenger = (*list)[i - 1];
            }
        }
    }
    EXPECT_FALSE(BasisEintraegeAbgleichen(entriesA, entriesB, a, b, false));
}

TEST(BasisEintraegeAbgleichen, PlaceWithoutPartChangesNothing)
{
    // Place b gets no part, so the call must fail before it shifts the axis table, although the
    // two cuts would match.
    CMagazinplatz a, b;
    Place(a, 1500.0);
    CBasisEintragListe entriesA, entriesB;
    entriesA.push_back(Cut());
    entriesB.push_back(Cut());
    EXPECT_FALSE(BasisEintraegeAbgleichen(entriesA, entriesB, a, b, false));
    EXPECT_EQ(entriesA.size(), 1u);
    EXPECT_DOUBLE_EQ(entriesA[0]->m_T[7][11].m_dWert, 0.0);
}

}  // namespace
