// The entry's answers that come from its machine: the clamping offset of its
// bound unit and the magazine place number of that unit.

#include <chrono>
#include <cstddef>
#include <memory>

#include <gtest/gtest.h>

#include "machine/Bearbeitungseinheit.h"
#include "machine/Machine.h"
#include "machine/Magazinplatz.h"
#include "machine/SaveMachine.h"
#include "machine/tests/MachineTestSupport.h"
#include "macros/BasisEintrag.h"
#include "macros/BasisSkriptLeser.h"
#include "platform/Errors.h"

namespace {

class BasisEintragMachineTest : public machinetest::MachineHostTest {
protected:
    void SetUp() override
    {
        MachineHostTest::SetUp();
        machine_.SetMachineKey(8);
        auto unit = std::make_unique<CBearbeitungseinheit>(8);
        unit_ = unit.get();
        machine_.m_Bearbeitungseinheiten.Add(std::move(unit));
        for (int i = 0; i < 2; ++i)
            machine_.m_Magazinplaetze.Add(std::make_unique<CMagazinplatz>());
        machine_.stop.m_nSeite1Nr = 4;
        machine_.stop.m_nSeite2Nr = 6;
        proxy_ = std::make_unique<CSaveMachine>(&machine_);
        proxy_->SetLockWait(3, std::chrono::milliseconds(10));
        access_->m_pSaveMachine = proxy_.get();
        machineData_.m_GlobalerAufspannversatz_X = 12.5;
        entry_.m_nMaschinenTyp = 8;
    }

    void TearDown() override
    {
        access_->m_pSaveMachine = nullptr;
        MachineHostTest::TearDown();
        proxy_.reset();
    }

    void StopTypes(int first, int second)
    {
        machine_.m_Magazinplaetze.GetAt(0)->m_nAnschlagTyp = first;
        machine_.m_Magazinplaetze.GetAt(1)->m_nAnschlagTyp = second;
    }

    machinetest::PlacedMachine<CMachine> machine_;
    CBearbeitungseinheit* unit_ = nullptr;
    std::unique_ptr<CSaveMachine> proxy_;
    CBasisEintrag entry_;
};

TEST_F(BasisEintragMachineTest, UnitValueIsTheMachinesClampingOffsetOfTheBoundPlace)
{
    struct Case {
        const char* what;
        int stop0, stop1;
        int unit;
        double expected;
    } cases[] = {
        {"offset stop", 1, 1, 0, 12.5},
        {"stop type 3", 3, 1, 0, 0.0},
        {"stop type 6", 6, 1, 0, 0.0},
        {"stop type 7", 7, 1, 0, 12.5},
        {"second place, offset stop", 4, 2, 1, 12.5},
        {"no unit: the first offset stop decides", 5, 2, -1, 12.5},
        {"no unit and no offset stop", 3, 4, -1, 0.0},
    };
    for (const Case& c : cases) {
        StopTypes(c.stop0, c.stop1);
        entry_.m_nBearbeitungseinheit = c.unit;
        EXPECT_DOUBLE_EQ(entry_.GetBearbeitungseinheitWert(), c.expected) << c.what;
    }

    // Nothing is kept: every call asks the machine again.
    StopTypes(1, 1);
    entry_.m_nBearbeitungseinheit = 0;
    EXPECT_DOUBLE_EQ(entry_.GetBearbeitungseinheitWert(), 12.5);
    machineData_.m_GlobalerAufspannversatz_X = -3.0;
    EXPECT_DOUBLE_EQ(entry_.GetBearbeitungseinheitWert(), -3.0);

    // Without the machine's lock the answer is 0.
    CPointerSaveMachine held;
    ASSERT_TRUE(proxy_->LockMachine(held, "Test", 1));
    EXPECT_DOUBLE_EQ(entry_.GetBearbeitungseinheitWert(), 0.0);
    proxy_->ReleasePointer(held);
    entry_.m_nMaschinenTyp = 3;  // a machine key without a machine
    EXPECT_DOUBLE_EQ(entry_.GetBearbeitungseinheitWert(), 0.0);
}

TEST_F(BasisEintragMachineTest, MagazinePlaceNumberGoesByTheUnitsPlaceAndTheUnitSide)
{
    struct Case {
        const char* what;
        int unit;
        bool magazineFlag;
        bool place;
        int unitSide;
        int expected;
    } cases[] = {
        {"unit side 1", 0, true, true, 1, 4},       {"unit side 2", 0, true, true, 2, 6},
        {"unit side 0", 0, true, true, 0, -1},      {"unit side 3", 0, true, true, 3, -1},
        {"magazine flag 0", 0, false, true, 1, -1}, {"the machine gives no place", 0, true, false, 1, -1},
        {"no unit bound", -1, true, true, 1, -1},
    };
    for (const Case& c : cases) {
        entry_.m_nBearbeitungseinheit = c.unit;
        unit_->m_bWerkzeugSeite = c.magazineFlag;
        machine_.hasPlace = c.place;
        entry_.m_nEinheitenseite = c.unitSide;
        EXPECT_EQ(entry_.GetMagazinplatzNr(machine_), c.expected) << c.what;
    }

    // A later magazine place (unit index 1) is served by the machine's one
    // unit: the number is that of the place the machine gives.
    entry_.m_nBearbeitungseinheit = 1;
    entry_.m_nEinheitenseite = 1;
    unit_->m_bWerkzeugSeite = true;
    machine_.hasPlace = true;
    EXPECT_EQ(entry_.GetMagazinplatzNr(machine_), 4);
    unit_->m_bWerkzeugSeite = false;
    EXPECT_EQ(entry_.GetMagazinplatzNr(machine_), -1);
}

// A tool selection on a unit that the machine data give no axis limits for
// ends without a tool and says why in the entry's record, with the script
// line, and posts nothing: whoever reports the entry tells it.
TEST_F(BasisEintragMachineTest, ToolSelectionOnAUnitWithoutAxisLimitsSaysWhy)
{
    // The selection asks for the part machining by address only before it
    // looks at the unit.
    alignas(std::max_align_t) unsigned char part[1] = {};
    entry_.SetBgDaten(reinterpret_cast<CBgDaten*>(part));
    CParameterArray arbeit(24), system(40), offset(13), basis;
    const BasisParameterSatz satz{&arbeit, &system, &offset, &basis};
    struct Case {
        const char* what;
        int unit;
        int limits;  // units with axis limits
    } cases[] = {
        {"no unit bound", -1, 1},
        {"no axis limits at all", 0, 0},
        {"a unit past the limits", 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        machineData_.m_AxisBoundariesArray.clear();
        for (int i = 0; i < c.limits; ++i)
            AddAxisLimits();
        entry_.FehlerInfo().Reset();
        entry_.SetEinheit(c.unit);
        entry_.m_nAktuelleZeile = 17;
        window_.Clear();
        krv::basis::Leser leser(entry_, satz);
        std::string line = "Werkzeug";
        EXPECT_EQ(leser.WerkzeugAuswaehlen(line, 0, nullptr, true), 1);
        const CFehlerDaten& record = entry_.FehlerInfo().m_FehlerDaten;
        EXPECT_EQ(record.m_nFehlerNr, krv::kErrMachineCheckFailed);
        EXPECT_EQ(record.m_nGruppe, 8);
        EXPECT_EQ(record.m_nZeile, 17);
        EXPECT_EQ(window_.Count(), 0u);
    }
    entry_.SetBgDaten(nullptr);
}

}  // namespace
