// The paths between two entries: which safe-position points form the retract
// and the approach, and when the move is direct.

#include <memory>
#include <utility>

#include <gtest/gtest.h>

#include "collision/tests/DrillingEntry.h"
#include "frame/StoerkonturVariable.h"
#include "machine/Magazinplatz.h"
#include "macros/BasisEintrag.h"
#include "macros/BasisStoerbereich.h"
#include "ncgen/NcProgram_Krv.h"
#include "ncgen/tests/EntryRegionSupport.h"
#include "ncgen/tests/NcTestSupport.h"
#include "platform/Text.h"

namespace {

std::string Points(const std::vector<CVektor>& points)
{
    auto c = [](double v) { return v == CVektor::kUndefiniert ? std::string("-") : krv::Format("%.0f", v); };
    std::string s;
    for (const CVektor& p : points)
        s += "(" + c(p.x) + "," + c(p.y) + "," + c(p.z) + ") ";
    return s;
}

std::string Error(const CBasisEintrag& e)
{
    const CFehlerDaten& d = e.m_FehlerInfo.m_FehlerDaten;
    return krv::Format("error %d/%d %s", d.m_nFehlerNr, d.m_nGruppe, d.m_strMeldung.c_str());
}

// Gives the entry's region for its current state the interference status.
void SetStatus(CBasisEintrag& e, int status)
{
    CBasisStoerbereich* region = e.FindStoerbereich(true);
    ASSERT_NE(region, nullptr);
    region->m_nStatus = status;
    ASSERT_EQ(e.GetStoerbereichStatus(), status);
}

class Approach : public nctest::NcHostTest {
public:
    void SetUp() override
    {
        NcHostTest::SetUp();
        // The hold-down heights that the safety level takes into account.
        auto variables = std::make_unique<CStoerkonturVariableArray>();
        variables->Add("SpannbockNullpunkt_Y", 0.0);
        variables->Add("SpannbockNullpunkt_Z", 50.0);
        variables->Add("Max_Z_Pos_Nierderhalter", 500.0);
        access_->m_pMaschinenVariablen = std::move(variables);
        // The interference-free plane 10 above the profile, the safety
        // level 20 above the hold-down height.
        machineData_.m_OffsetStoerfreieEbene = 10.0;
        machineData_.m_OffsetSicherheitsebene = 20.0;
        program_.AttachMachineCopy(&machine_);
        // The part lies on an occupied place at the machine's origin.
        auto place = std::make_unique<CMagazinplatz>();
        place->m_nPlatzNr = 0;
        place->m_nBelegt = 1;
        collisiontest::ClampAgainstStop(*place, 0.0);
        machine_.m_Magazinplaetze.Add(std::move(place));
        // Two drillings of a 100 x 80 section at x 50, the second one's
        // start on the line of the first one's tool direction.
        for (auto [e, z1] : {std::pair{&a_, 80.0}, std::pair{&b_, 40.0}}) {
            e->SetSchwenkwinkel(0, CSchwenkwinkel::kUnset, CSchwenkwinkel::kUnset);
            collisiontest::DrillingShape shape;
            shape.x = 50.0;
            shape.z0 = 20.0;
            shape.z1 = z1;
            shape.tool = Place(3);
            part_.Make(*e, shape);
            e->SetEinheit(0);
            // Every clamp at 0 .. 100 meets the region.
            nctest::GiveRegion(*e, CVektor(0, 0, 0), CVektor(100, 0, 0), 0.0);
        }
        unit_->m_Werkzeugplatz = Place(3);
        unit_->m_bWerkzeugGeladen = true;
        unit_->m_Position = CVektor(0, 0, 0);
        unit_->m_bSchwenkwinkelGesetzt = true;
        unit_->m_Schwenkwinkel = CSchwenkwinkel(0, CSchwenkwinkel::kUnset, CSchwenkwinkel::kUnset);
    }
    collisiontest::DrillingPart part_;
    CNcProgram_Krv program_;
    CBasisEintrag a_{8}, b_{8};
    std::vector<CVektor> approach_, retract_;
};

}  // namespace

TEST_F(Approach, FirstEntryGetsTheFullApproachFromTheLiftPoint)
{
    ASSERT_TRUE(program_.ComputeApproach(&machine_, nullptr, &b_, 0, approach_, retract_, false)) << Error(b_);
    // Lift point and plane point at the safety level (20 above the hold-down
    // height of the clamps, 140 + their zero Z 50, which the move may pass
    // anywhere along X), the transfer point on the interference-free plane
    // (10 above the profile's top 80), the entry's start (the intermediate
    // points lie on the transfer point and are left out).
    EXPECT_EQ(Points(approach_), "(-,-,210) (50,0,210) (50,0,90) (50,0,40) ");
    EXPECT_TRUE(retract_.empty());
}

TEST_F(Approach, CollinearEntriesWithTheSameToolMoveDirectly)
{
    // The clamps stand outside both regions.
    for (int i = 0; i < machine_.m_Spanneinheiten.GetSize(); ++i)
        machine_.m_Spanneinheiten.GetAt(i)->m_dSpannposition = 3000.0 + 500 * i;
    ASSERT_TRUE(program_.ComputeApproach(&machine_, &a_, &b_, 0, approach_, retract_, false));
    EXPECT_EQ(Points(approach_), "(50,0,40) ");
    EXPECT_TRUE(retract_.empty());
    // Without direct moves: a short transfer, retract E, C and approach C, E.
    ASSERT_TRUE(program_.ComputeApproach(&machine_, &a_, &b_, 0, approach_, retract_, true));
    EXPECT_EQ(Points(retract_), "(50,0,20) (50,0,90) ");
    EXPECT_EQ(Points(approach_), "(50,0,90) (50,0,40) ");
}

TEST_F(Approach, AClampInTheWayOrOfUnknownPositionForcesTheFullTransfer)
{
    // Clamp 0 stands at 500, inside neither region; clamp 1 at 60 is inside.
    machine_.m_Spanneinheiten.GetAt(1)->m_dSpannposition = 60.0;
    ASSERT_TRUE(program_.ComputeApproach(&machine_, &a_, &b_, 0, approach_, retract_, false));
    // Both leave over the profile alone (no clamp between their X): one
    // safety level 20 above the profile's top serves both.
    EXPECT_EQ(Points(retract_), "(50,0,20) (50,0,90) (50,0,100) ");
    EXPECT_EQ(Points(approach_), "(50,0,100) (50,0,90) (50,0,40) ");
    // A clamp whose position is not known blocks as well.
    machine_.m_Spanneinheiten.GetAt(1)->m_dSpannposition = 3000.0;
    machine_.m_Spanneinheiten.GetAt(2)->m_dSpannposition = 3500.0;
    machine_.m_Spanneinheiten.GetAt(2)->m_bPositionBekannt = false;
    EXPECT_TRUE(program_.IsDirectMoveBlocked(&machine_, &a_, &b_));
    // So does an entry without interference region.
    machine_.m_Spanneinheiten.GetAt(2)->m_bPositionBekannt = true;
    EXPECT_FALSE(program_.IsDirectMoveBlocked(&machine_, &a_, &b_));
    b_.StoerbereicheLeeren();
    EXPECT_TRUE(program_.IsDirectMoveBlocked(&machine_, &a_, &b_));
}

// Whether a clamp is in the way follows the clamp positions the regions
// give for it, not their boxes: a clamp at -150 stands outside both boxes
// (0 .. 100), yet one of width 200 there reaches them.
TEST_F(Approach, TheRegionsClampPositionsDecideWhetherAClampIsInTheWay)
{
    for (int i = 0; i < machine_.m_Spanneinheiten.GetSize(); ++i)
        machine_.m_Spanneinheiten.GetAt(i)->m_dSpannposition = 3000.0 + 500 * i;
    machine_.m_Spanneinheiten.GetAt(1)->m_dSpannposition = -150.0;
    struct Case {
        double width;
        bool blocked;
    };
    for (const Case c : {Case{0.0, false}, Case{100.0, false}, Case{200.0, true}}) {
        for (CBasisEintrag* e : {&a_, &b_}) {
            e->StoerbereicheLeeren();
            ASSERT_NE(nctest::GiveRegion(*e, CVektor(0, 0, 0), CVektor(100, 0, 0), c.width), nullptr);
        }
        EXPECT_EQ(program_.IsDirectMoveBlocked(&machine_, &a_, &b_), c.blocked) << c.width;
    }
}

// A direct move past a clamp that stands in the way is forced into the full
// transfer, unless both entries are of one part on one unit and their
// interference status keeps them out of the clamps' tests.
TEST_F(Approach, PastABlockingClampOnlyForEntriesTheClampsDoNotTest)
{
    machine_.m_Spanneinheiten.GetAt(1)->m_dSpannposition = 60.0;  // inside both regions
    ASSERT_TRUE(program_.IsDirectMoveBlocked(&machine_, &a_, &b_));
    CBgDaten otherPart{8};  // a second part of the same profile
    otherPart.m_Profil.SetProfil(&part_.header);
    struct Case {
        const char* what;
        int statusA, statusB;
        bool otherUnit, otherBg;
        bool direct;
    };
    const Case cases[] = {
        {"both statuses, one part, one unit", CBasisStoerbereich::kKeinBereich, CBasisStoerbereich::kKeinBereich, false,
         false, true},
        {"the first entry tested by the clamps", 0, CBasisStoerbereich::kKeinBereich, false, false, false},
        {"the second entry tested by the clamps", CBasisStoerbereich::kKeinBereich, 0, false, false, false},
        {"neither has a status", 0, 0, false, false, false},
        {"another unit", CBasisStoerbereich::kKeinBereich, CBasisStoerbereich::kKeinBereich, true, false, false},
        {"another part", CBasisStoerbereich::kKeinBereich, CBasisStoerbereich::kKeinBereich, false, true, false},
    };
    for (const Case& c : cases) {
        CBasisEintrag a(a_), b(b_);
        if (c.statusA != 0)
            SetStatus(a, c.statusA);
        if (c.statusB != 0)
            SetStatus(b, c.statusB);
        if (c.otherUnit)
            b.SetEinheit(1);
        if (c.otherBg)
            b.SetBgDaten(&otherPart);
        std::vector<CVektor> approach, retract;
        ASSERT_TRUE(program_.ComputeApproach(&machine_, &a, &b, 0, approach, retract, false)) << c.what;
        if (c.direct) {
            // The approach holds the next entry's position alone.
            ASSERT_EQ(approach.size(), 1u) << c.what;
            EXPECT_EQ(approach[0], b.GetStartPosition()) << c.what;
            EXPECT_TRUE(retract.empty()) << c.what;
        } else {
            // Retract up through the safety level, approach down from it.
            EXPECT_GT(retract.size(), 2u) << c.what;
            EXPECT_GT(approach.size(), 2u) << c.what;
        }
    }
}
