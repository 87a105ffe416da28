// The profiles that stand at the clamps while a machine entry is machined:
// the list from which the machine builds the clamp contours of the entry's
// interference region.

#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "collision/ContourSpindel.h"
#include "collision/tests/CollisionCheckOracle.h"
#include "collision/tests/CollisionTestSupport.h"
#include "jobs/BgDaten.h"
#include "jobs/Teilabschnitt.h"
#include "machine/Machine_Krv.h"
#include "machine/Magazinplatz_Krv.h"
#include "macros/BasisEintrag.h"
#include "profiles/ProfilDaten.h"

using namespace collisiontest;

namespace {

// Three working places: 0 and 1 at stop 0 (a part of profile "201078.00" on
// place 1), 2 alone at stop 1.
class RegionProfilesTest : public CollisionHostTest {
protected:
    void SetUp() override
    {
        CollisionHostTest::SetUp();
        machine_.SetMachineKey(8);
        for (int i = 0; i < 3; ++i) {
            auto place = std::make_unique<CMagazinplatz_Krv>();
            place->m_nPlatzNr = i;
            place->m_nAnschlagIndex = i < 2 ? 0 : 1;
            machine_.m_Magazinplaetze.Add(std::move(place));
        }
        auto bg = std::make_unique<CBgDaten>(8);
        bg->GetProfilDaten()->m_strName = "201078.00";
        auto section = std::make_unique<CTeilabschnitt>();
        section->WerteAusBgDaten(std::move(bg));
        machine_.m_Magazinplaetze[1]->m_pTeilabschnitt = std::move(section);
        machine_.m_Magazinplaetze[1]->m_nBelegt = 1;
        profil_.m_strName = "101070.00";
        entry_.SetProfil(&profil_);
    }

    CMachine_Krv machine_;
    RectangleProfile profil_{0.0, 0.0, 100.0, 80.0};
    CBasisEintrag entry_{8};
};

std::vector<std::string> Names(const std::vector<const CProfilDaten*>& list)
{
    std::vector<std::string> out;
    for (const CProfilDaten* p : list)
        out.push_back(p != nullptr ? p->m_strName : "-");
    return out;
}

}  // namespace

TEST_F(RegionProfilesTest, BoundEntryStandsWithTheProfilesOfItsStop)
{
    struct Fall {
        int place;  // the entry's magazine place (-1 none)
        std::vector<std::string> names;
    };
    const Fall faelle[] = {
        {-1, {"101070.00"}},              // alone: its own profile
        {0, {"101070.00", "201078.00"}},  // its profile on its place, the neighbour's part beside it
        {1, {"-", "101070.00"}},  // its own place (the part there gives way to its profile), the empty neighbour
        {2, {"101070.00"}},       // alone at its stop
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.place);
        entry_.m_nBearbeitungseinheit = f.place;
        std::vector<std::unique_ptr<CProfilDaten>> owned;
        std::vector<const CProfilDaten*> list;
        ASSERT_TRUE(CContourSpindel::StoerbereichProfile(machine_, entry_, owned, list));
        EXPECT_EQ(Names(list), f.names);
    }
    // Unbound, the entry's own profile is used as it is; bound, the list
    // points into copies that the caller owns.
    entry_.m_nBearbeitungseinheit = -1;
    std::vector<std::unique_ptr<CProfilDaten>> owned;
    std::vector<const CProfilDaten*> list;
    ASSERT_TRUE(CContourSpindel::StoerbereichProfile(machine_, entry_, owned, list));
    EXPECT_EQ(list.front(), &profil_);
    entry_.m_nBearbeitungseinheit = 2;
    ASSERT_TRUE(CContourSpindel::StoerbereichProfile(machine_, entry_, owned, list));
    ASSERT_EQ(owned.size(), 1u);
    EXPECT_EQ(list.front(), owned.front().get());
}

TEST_F(RegionProfilesTest, PlaceTheMachineDoesNotKnowLeavesTheClampsUnknown)
{
    // An entry bound to a place beyond the machine's list: no ident, so no
    // profiles and no region (never "no interference").
    entry_.m_nBearbeitungseinheit = 3;
    std::vector<std::unique_ptr<CProfilDaten>> owned;
    std::vector<const CProfilDaten*> list = {&profil_};
    EXPECT_FALSE(CContourSpindel::StoerbereichProfile(machine_, entry_, owned, list));
    EXPECT_TRUE(owned.empty());
    EXPECT_TRUE(list.empty());
}
