/*
 * Tests the Krv processing unit: the A angle it reports, its state after construction and what a
 * copy takes over. The fixture points the global machine manager at its own object with machine 8,
 * because the reported angle depends on the machine set there.
 */
#include "machine/Bearbeitungseinheit_Krv.h"

#include <string>

#include <gtest/gtest.h>

#include "frame/GlobalMachineManager.h"

namespace {

// The runtime class of the unit's spindle contour; empty without one.
std::string ContourClass(const CBearbeitungseinheit& unit)
{
    // The runtime class gives the contour's actual class, whatever type the pointer has.
    return unit.GetKontur() != nullptr ? unit.GetKontur()->GetRuntimeClass()->m_lpszClassName : "";
}

class BearbeitungseinheitKrvTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        manager_.m_RealMachine = CMachineIdentifier(8, 1, "Default");
        g_pGlobalMachineManager = &manager_;
    }
    // Runs before manager_ is destroyed, so the global pointer does not outlive its object.
    void TearDown() override { g_pGlobalMachineManager = nullptr; }

    CGlobalMachineManager manager_;
};

TEST_F(BearbeitungseinheitKrvTest, ReportsTheAAngleOfAKrvInItsControllersRange)
{
    // Pairs of set and reported A angle. 270 and 180 lose one turn, while 90, -90 and -270 stay.
    // 9999.9 loses 28 turns (10080) and becomes -80.1.
    const std::pair<double, double> cases[] = {{270.0, -90.0}, {90.0, 90.0},     {180.0, -180.0},
                                               {-90.0, -90.0}, {-270.0, -270.0}, {9999.9, -80.1}};
    CBearbeitungseinheit_Krv unit(8);
    for (const auto& [a, expected] : cases) {
        unit.m_Schwenkwinkel = CSchwenkwinkel(a, 10.0, 20.0);
        const CSchwenkwinkel w = unit.GetSchwenkwinkel();
        // A tolerance is needed as 9999.9 less whole turns is not exact in a double.
        EXPECT_NEAR(w.A, expected, 1e-9) << a;
        EXPECT_EQ(w.B, 10.0);
        EXPECT_EQ(w.C, 20.0);
    }
    // The unit was made for machine 8, yet changing the manager's machine ends the conversion: the
    // manager's entry decides, at the time of the call.
    manager_.m_RealMachine = CMachineIdentifier(1, 1, "Default");
    unit.m_Schwenkwinkel = CSchwenkwinkel(270.0, 0.0, 0.0);
    EXPECT_EQ(unit.GetSchwenkwinkel().A, 270.0);
}

TEST_F(BearbeitungseinheitKrvTest, MadeForAMachineItHasItsSpindleContourAndStartValues)
{
    // Despite the 99 given, the index must be 0.
    CBearbeitungseinheit_Krv unit(8, 99);
    EXPECT_EQ(unit.m_nEinheitIndex, 0);
    EXPECT_EQ(unit.m_nMaschine, 8);
    EXPECT_EQ(ContourClass(unit), "CContourSpindel_Krv");
    EXPECT_EQ(unit.m_nMagazinplatzNr, -1);
    EXPECT_EQ(unit.m_nWerkzeugAnfahrt, 0);

    // Created through the runtime class, the unit gets no machine and hence no contour.
    std::unique_ptr<CObject> made = CBearbeitungseinheit_Krv::GetThisClass()->CreateObject();
    auto* created = dynamic_cast<CBearbeitungseinheit_Krv*>(made.get());
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->GetKontur(), nullptr);
}

TEST_F(BearbeitungseinheitKrvTest, CopiesTheAddedFieldsOnlyFromAUnitOfThisModel)
{
    CBearbeitungseinheit_Krv source(8);
    source.m_nMagazinplatzNr = 3;
    source.m_nWerkzeugAnfahrt = 1;
    source.m_Position = CVektor(1.0, 2.0, 3.0);
    CBearbeitungseinheit_Krv copy(source);
    EXPECT_EQ(copy.m_nMagazinplatzNr, 3);
    EXPECT_EQ(copy.m_nWerkzeugAnfahrt, 1);
    EXPECT_EQ(ContourClass(copy), "CContourSpindel_Krv");
    // The copy has a contour object of its own, of the same class.
    EXPECT_NE(copy.GetKontur(), source.GetKontur());

    CBearbeitungseinheit plain(8);
    plain.m_Position = CVektor(4.0, 5.0, 6.0);
    // A plain unit lacks the two added fields, so they keep 3 and 1 while the position is taken
    // over.
    copy.Copy(plain);
    EXPECT_EQ(copy.m_nMagazinplatzNr, 3);
    EXPECT_EQ(copy.m_nWerkzeugAnfahrt, 1);
    EXPECT_EQ(copy.m_Position, CVektor(4.0, 5.0, 6.0));
}

}  // namespace
