// The direct move between two entries past a clamp that stands in the way:
// forced into the full transfer, unless both entries are of one part on one
// unit and their interference status keeps them out of the clamps' tests.

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "collision/tests/DrillingEntry.h"
#include "frame/StoerkonturVariable.h"
#include "machine/Magazinplatz.h"
#include "macros/BasisEintrag.h"
#include "macros/BasisStoerbereich.h"
#include "ncgen/NcProgram_Krv.h"
#include "ncgen/tests/NcTestSupport.h"

namespace {

class DirectMove : public nctest::NcHostTest {
public:
    void SetUp() override
    {
        NcHostTest::SetUp();
        auto variables = std::make_unique<CStoerkonturVariableArray>();
        variables->Add("SpannbockNullpunkt_Y", 0.0);
        variables->Add("SpannbockNullpunkt_Z", 50.0);
        variables->Add("Max_Z_Pos_Nierderhalter", 500.0);
        access_->m_pMaschinenVariablen = std::move(variables);
        machineData_.m_OffsetStoerfreieEbene = 10.0;
        machineData_.m_OffsetSicherheitsebene = 20.0;
        program_.AttachMachineCopy(&machine_);
        auto place = std::make_unique<CMagazinplatz>();
        place->m_nPlatzNr = 0;
        place->m_nBelegt = 1;
        collisiontest::ClampAgainstStop(*place, 0.0);
        machine_.m_Magazinplaetze.Add(std::move(place));
        // Two drillings at x 50 of a 100 x 80 section, the second one's start
        // on the line of the first one's tool direction; clamp 1 stands at
        // 60, inside both regions.
        for (auto [e, z1] : {std::pair{&a_, 80.0}, std::pair{&b_, 40.0}}) {
            e->SetSchwenkwinkel(0, CSchwenkwinkel::kUnset, CSchwenkwinkel::kUnset);
            collisiontest::DrillingShape shape;
            shape.x = 50.0;
            shape.z0 = 20.0;
            shape.z1 = z1;
            shape.tool = Place(3);
            part_.Make(*e, shape);
            e->SetEinheit(0);
            e->m_bStoerbereich = true;
            e->m_StoerbereichMin = CVektor(0, 0, 0);
            e->m_StoerbereichMax = CVektor(100, 0, 0);
        }
        machine_.m_Spanneinheiten.GetAt(1)->m_dSpannposition = 60.0;
        unit_->m_Werkzeugplatz = Place(3);
        unit_->m_bWerkzeugGeladen = true;
        unit_->m_Position = CVektor(0, 0, 0);
        unit_->m_bSchwenkwinkelGesetzt = true;
        unit_->m_Schwenkwinkel = CSchwenkwinkel(0, CSchwenkwinkel::kUnset, CSchwenkwinkel::kUnset);
    }

    // Gives the entry the interference status for its current state.
    static void SetStatus(CBasisEintrag& e, int status)
    {
        auto region = std::make_unique<CBasisStoerbereich>();
        ASSERT_TRUE(region->Initialisieren(&e, nullptr));
        region->m_Ident.m_nMaschine = e.GetMachineKey();
        region->m_nStatus = status;
        e.StoerbereichHinzufuegen(std::move(region));
        ASSERT_EQ(e.GetStoerbereichStatus(), status);
    }

    collisiontest::DrillingPart part_;
    CNcProgram_Krv program_;
    CBasisEintrag a_{8}, b_{8};
};

}  // namespace

TEST_F(DirectMove, PastABlockingClampOnlyForEntriesTheClampsDoNotTest)
{
    ASSERT_TRUE(program_.IsDirectMoveBlocked(&machine_, &a_, &b_));
    CBgDaten otherPart{8};  // a second part of the same profile
    otherPart.SetProfil(&part_.header);
    struct Case {
        const char* what;
        int statusA, statusB;
        bool otherUnit, otherBg;
        bool direct;
    };
    const Case cases[] = {
        {"both statuses, one part, one unit", CBasisStoerbereich::kKeinBereich, CBasisStoerbereich::kKeinBereich,
         false, false, true},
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
