// Merging the sections' machine entries into the bar BG data: twins and
// chains of the copies, the failed check, and the space an entry needs
// beyond its section.

#include <gtest/gtest.h>

#include "foundation/KollQuader.h"
#include "jobs/Stab.h"
#include "jobs/StabEintragPruefung.h"
#include "jobs/tests/JobTestSupport.h"
#include "macros/BasisEintrag.h"
#include "macros/MakroEintrag.h"

namespace {

// Answers a collision for the boxes whose lower X lies in a range, and records every box.
class FakeChecks : public krv::BarEntryChecks {
public:
    bool CollidesWithMaterial(CBasisEintrag&, CKollQuader& box, bool, bool withoutTool, bool) override
    {
        box.MinMaxBerechnen();
        double lo = box.Eckpunkte[0].x;
        for (const CVektor& c : box.Eckpunkte)
            lo = std::min(lo, c.x);
        boxStarts.push_back(lo);
        withoutTools.push_back(withoutTool);
        return lo >= collideFrom && lo < collideTo;
    }
    bool SafeEnvelopes(CBasisEintrag&, CVektor& e3, CVektor& e4) override
    {
        e3 = CVektor(5.0, 0.0, 0.0);
        e4 = CVektor(7.0, 0.0, 0.0);
        return true;
    }
    int CheckTravel(int, CBasisEintrag&) override { return 0; }
    double collideFrom = 1e9, collideTo = 1e9;
    std::vector<double> boxStarts;
    std::vector<bool> withoutTools;
};

class StabBgAufbauenTest : public jobtest::JobHostTest {
protected:
    void SetUp() override
    {
        JobHostTest::SetUp();
        krv::SetBarEntryChecks(&checks_);
    }
    void TearDown() override
    {
        krv::SetBarEntryChecks(nullptr);
        JobHostTest::TearDown();
    }

    // Two sections of 900 at X 0 and 1000 on a bar of 3000.
    CStab Bar()
    {
        CStab bar(8);
        bar.m_nArt = 1;
        bar.m_nNummer = 2;
        bar.m_dLaenge = 3000.0;
        for (double x : {0.0, 1000.0}) {
            CTeilabschnitt s;
            s.m_dLaenge = 900.0;
            s.m_Positionen[0] = CVektor(x, 0.0, 0.0);
            bar.m_Teilabschnitte.push_back(s);
        }
        bar.SetBgDaten(CStab::kStabBg, std::make_unique<CBgDaten>(8));
        return bar;
    }

    static std::unique_ptr<CBasisEintrag> Entry(double minX, double maxX, int flags)
    {
        auto e = std::make_unique<CBasisEintrag>(8);
        e->SetBearbeitungsseite(1);
        e->SetStatus(0);
        e->m_BereichA.m_Min = CVektor(minX, 0.0, 0.0);
        e->m_BereichA.m_Max = CVektor(maxX, 0.0, 0.0);
        e->m_VerfahrbereichMinRoh = CVektor(minX, 0.0, 0.0);
        e->m_VerfahrbereichMaxRoh = CVektor(maxX, 0.0, 0.0);
        e->m_nFlags = flags;
        return e;
    }

    FakeChecks checks_;
};

TEST_F(StabBgAufbauenTest, EntryReachingIntoTheGapNeedsSpaceBefore)
{
    // The previous section ends at 900: an entry of section 1 whose range
    // starts 1.5 below 900 + 2.0 reaches into the gap, unless it may use it.
    struct Case {
        int flags;
        int expectedFlags;
        double spaceBefore;
    };
    for (const Case& c : {Case{0, 0x1, 1.5}, Case{0x8, 0x8, 0.0}}) {
        CStab bar = Bar();
        auto e = Entry(900.5, 950.0, c.flags);
        EXPECT_TRUE(bar.BasisEintragRaumPruefen(*e, 1, 1));
        EXPECT_EQ(e->m_nFlags, c.expectedFlags);
        EXPECT_DOUBLE_EQ(bar.m_Teilabschnitte[1].m_dRaumVorher, c.spaceBefore);
    }
    // An entry of section 0 reaching past the start of section 1 needs space after.
    CStab bar = Bar();
    auto e = Entry(100.0, 1000.0, 0);
    EXPECT_TRUE(bar.BasisEintragRaumPruefen(*e, 1, 0));
    EXPECT_EQ(e->m_nFlags, 0x2);
    EXPECT_DOUBLE_EQ(bar.m_Teilabschnitte[0].m_dRaumNachher, 2.0);
}

TEST_F(StabBgAufbauenTest, CollisionWithTheMaterialBesideTheSection)
{
    // Section 1's material before it starts at X 0; an entry in error state
    // that collides there needs 1000, an evaluated one what its envelope says.
    struct Case {
        int state;
        double spaceBefore;
    };
    for (const Case& c : {Case{3, 1000.0}, Case{0, 1000.0 - 950.0 + 5.0}}) {
        CStab bar = Bar();
        checks_ = FakeChecks();
        checks_.collideFrom = -1.0;
        checks_.collideTo = 1.0;
        auto e = Entry(950.0, 960.0, 0);
        e->SetStatus(c.state);
        EXPECT_TRUE(bar.BasisEintragRaumPruefen(*e, 1, 1));
        EXPECT_EQ(e->m_nFlags & 0x1, 0x1);
        EXPECT_DOUBLE_EQ(bar.m_Teilabschnitte[1].m_dRaumVorher, c.spaceBefore) << c.state;
    }
    // Section 0 at X 3 with the rest piece at the end and no zero-point
    // shift: the material before it is 3 - 2 - 2 < 0 long and not tested.
    CStab bar = Bar();
    bar.m_bReststueckAmAnfang = 0;
    bar.m_Teilabschnitte[0].m_Positionen[0] = CVektor(3.0, 0.0, 0.0);
    checks_ = FakeChecks();
    auto e = Entry(10.0, 20.0, 0);
    EXPECT_TRUE(bar.BasisEintragRaumPruefen(*e, 1, 0));
    ASSERT_EQ(checks_.boxStarts.size(), 1u);
    EXPECT_DOUBLE_EQ(checks_.boxStarts[0], 1000.0);
    // Without the checks installed the space cannot be checked.
    krv::SetBarEntryChecks(nullptr);
    EXPECT_FALSE(bar.BasisEintragRaumPruefen(*e, 1, 0));
}

TEST_F(StabBgAufbauenTest, MergedEntriesAreTwinsOfTheirSourcesAndFailTheirCheck)
{
    CStab bar = Bar();
    CBgDaten& part = *(bar.m_Teilabschnitte[1].m_pBgDaten = std::make_unique<CBgDaten>(8));
    part.m_BasisEintraege.push_back(Entry(10.0, 20.0, 0));
    part.m_BasisEintraege.push_back(Entry(30.0, 40.0, 0));
    part.m_BasisEintraege[0]->m_pNachfolger = part.m_BasisEintraege[1];
    part.m_BasisEintraege[1]->m_pVorgaenger = part.m_BasisEintraege[0];

    // The entries have no spindle contour: their check fails.
    const krv::Outcome merged0 = bar.StabBgAufbauen(false);
    ASSERT_FALSE(merged0.ok());
    EXPECT_EQ(merged0.number(), 55008);
    EXPECT_EQ(merged0.error().m_strText1, "BasisElementAnpassen");
    EXPECT_EQ(bar.GetFehlerInfo().m_FehlerDaten.m_nFehlerNr, 55008);
    EXPECT_EQ(bar.GetFehlerInfo().m_FehlerDaten.m_strText1, "BasisElementAnpassen");

    // Going on after errors, every copy is linked and chained like its source.
    EXPECT_TRUE(bar.StabBgAufbauen(true).ok());
    const CBgDaten& merged = *bar.GetBgDaten(CStab::kStabBg);
    ASSERT_EQ(merged.m_BasisEintraege.size(), 2u);
    for (int i = 0; i < 2; ++i) {
        const CBasisEintrag& copy = *merged.m_BasisEintraege[static_cast<std::size_t>(i)];
        EXPECT_EQ(copy.m_pVerweis, part.m_BasisEintraege[static_cast<std::size_t>(i)]);
        EXPECT_EQ(part.m_BasisEintraege[static_cast<std::size_t>(i)]->m_pVerweis, &copy);
        EXPECT_EQ(part.m_BasisEintraege[static_cast<std::size_t>(i)]->m_pVerweis2, nullptr);
        EXPECT_EQ(copy.m_nTeilabschnittIndex, 1);
        EXPECT_EQ(copy.GetBgDaten(), bar.GetBgDaten(CStab::kStabBg));
    }
    EXPECT_EQ(merged.m_BasisEintraege[0]->m_pNachfolger, merged.m_BasisEintraege[1]);
    EXPECT_EQ(merged.m_BasisEintraege[1]->m_pVorgaenger, merged.m_BasisEintraege[0]);

    // A section off the bar's axis fails the check before anything is shifted.
    bar.m_Teilabschnitte[1].m_Positionen[0] = CVektor(1000.0, 0.5, 0.0);
    auto e = Entry(10.0, 20.0, 0);
    EXPECT_FALSE(bar.BasisEintragPruefen(*e, 1));
    EXPECT_DOUBLE_EQ(e->GetBereichMin().x, 10.0);
}

// A merge that cannot be done says why with a named number; without bar BG
// data the bar's own record is left as it was.
TEST_F(StabBgAufbauenTest, MergeFailuresCarryANamedNumber)
{
    struct Case {
        const char* what;
        bool withBarBg;
        int error;
        int barRecord;
    };
    const Case cases[] = {
        {"no bar BG data", false, krv::kErrBarMacrosNotCombined, 0},
        {"a copy that does not fit", true, krv::kErrBarElementNotFitted, krv::kErrBarElementNotFitted},
    };
    for (const Case& c : cases) {
        CStab bar = Bar();
        if (!c.withBarBg)
            bar.SetBgDaten(CStab::kStabBg, nullptr);
        CBgDaten& part = *(bar.m_Teilabschnitte[0].m_pBgDaten = std::make_unique<CBgDaten>(8));
        part.m_BasisEintraege.push_back(Entry(10.0, 20.0, 0));
        const krv::Outcome merged = bar.StabBgAufbauen(false);
        ASSERT_FALSE(merged.ok()) << c.what;
        EXPECT_EQ(merged.number(), c.error) << c.what;
        EXPECT_EQ(bar.GetFehlerInfo().m_FehlerDaten.m_nFehlerNr, c.barRecord) << c.what;
    }
}

TEST_F(StabBgAufbauenTest, JoiningCallsAcrossSectionsLeavesOtherCallsEntries)
{
    // Section 0 holds a slot call that continues in section 1 (step 0) and
    // another call after it (step 1). Removing the slot call renumbers the
    // other call's step to 0; the joined call must not take the slot call's
    // old step numbers with it, or evaluating it deletes the other call's entry.
    CStab bar = Bar();
    CBgDaten& first = *(bar.m_Teilabschnitte[0].m_pBgDaten = std::make_unique<CBgDaten>(8));
    CBgDaten& second = *(bar.m_Teilabschnitte[1].m_pBgDaten = std::make_unique<CBgDaten>(8));
    auto slot = [](CBgDaten& bg, int mirror, uint16_t step) {
        CMakroEintrag& c = bg.MakroEintragHinzufuegen();
        c.m_MakroDaten.m_strMakroDatei = "M000757";
        c.m_MakroDaten.m_nSeite = 1;
        c.m_MakroDaten.m_nDrehungKopie = 0;
        c.m_MakroDaten.m_nSpiegelachsen = mirror;
        c.m_MakroParameter.resize(3);
        c.m_Schritte = {step};
        bg.m_BasisEintraege.push_back(Entry(800.0, 900.0, 0));
        return &c;
    };
    slot(first, 1, 0);
    CMakroEintrag& other = first.MakroEintragHinzufuegen();
    other.m_MakroDaten.m_strMakroDatei = "M000101";
    other.m_Schritte = {1};
    first.m_BasisEintraege.push_back(Entry(100.0, 200.0, 0));
    CBasisEintrag* otherEntry = first.m_BasisEintraege[1];
    slot(second, 0, 0);

    // The slot macro cannot be interpreted here: the join fails and says
    // so by number, and the other call keeps its entry.
    const krv::Outcome joined = bar.MakrosZusammenfassen(0, 1);
    ASSERT_FALSE(joined);
    EXPECT_EQ(joined.number(), 55009);
    EXPECT_EQ(joined.error().m_strText1, "MakrosZusammenfassen");
    ASSERT_GE(first.m_BasisEintraege.Find(otherEntry), 0);
    ASSERT_EQ(other.m_Schritte.size(), 1u);
    EXPECT_EQ(other.GetSchrittEintrag(0), otherEntry);
}

}  // namespace
