// Derived entries: the unit-geometry shift, interference regions found again
// at another unit offset, the unit copy's refusals, and the macro call that
// made an entry.

#include <gtest/gtest.h>

#include "BasisTestSupport.h"
#include "foundation/KollQuader.h"
#include "macros/BasisEintragAbleitungen.h"
#include "macros/BasisEintragListe.h"
#include "macros/BasisStoerbereich.h"
#include "macros/ConvertMacro.h"
#include "macros/MakroEintragSuche.h"

namespace {

using namespace krvtest;

// Exercises what depends on an entry's place in the machine or in a macro: regions that follow the
// entry's offset, null results when a copy for a unit is asked for, and lookups that lead from an
// entry to its macro call. AddRegion builds a region around a given x and hands it to the entry.
// The tests then change the entry's offset and read the corners back, raw ones that move with it
// and relative ones that do not.
class AbleitungenTest : public BasisFixture {
protected:
    // A region of the entry's current state computed at unit offset x.
    static CBasisStoerbereich* AddRegion(CBasisEintrag& e, double x)
    {
        auto r = std::make_unique<CBasisStoerbereich>();
        EXPECT_TRUE(r->Initialisieren(&e, nullptr));
        r->m_Ident.m_nMaschine = e.GetMachineKey();
        r->m_Ident.m_EinheitOffset.x = x;
        r->m_PunktUnten = CVektor(x - 10, -5, 0);
        r->m_PunktOben = CVektor(x + 10, 5, 50);
        r->m_SpannbockPos.push_back(CStoerDaten_SpannbockPos(x - 20, x + 20, 30));
        // Ownership passes to the entry; the returned raw pointer lets a test watch the region and
        // must not outlive it there.
        return e.StoerbereichHinzufuegen(std::move(r));
    }
};

}  // namespace

// The two shifts add up: x is 10 + 10 = 20, so the box's upper x goes from 10 to 30, its upper y
// from 5 to 6 and the clamp's maximum from 20 to 40. The traverse polygon stays at 1. Shifting
// back by the summed x and by -1 in y brings the offset to zero.
TEST_F(AbleitungenTest, ShiftMovesUnitOffsetAndRegionsOnly)
{
    CBasisEintrag e = Entry("B000001");
    CBasisStoerbereich* r = AddRegion(e, 0.0);
    e.m_Verfahrpolygon = {CVektor(1, 2, 3)};
    EXPECT_EQ(e.VerschiebenVektor(CVektor(10, 0, 0)), 1);
    EXPECT_EQ(e.VerschiebenVektor(CVektor(10, 1, 0)), 1);
    EXPECT_DOUBLE_EQ(e.m_dXVerschiebung, 20.0);
    EXPECT_DOUBLE_EQ(r->m_PunktOben.x, 30.0);
    EXPECT_DOUBLE_EQ(r->m_PunktOben.y, 6.0);
    EXPECT_DOUBLE_EQ(r->m_Ident.m_EinheitOffset.x, 20.0);
    EXPECT_DOUBLE_EQ(r->m_SpannbockPos[0].m_dMax, 40.0);
    EXPECT_DOUBLE_EQ(e.m_Verfahrpolygon[0].x, 1.0);
    e.VerschiebenVektor(CVektor(-e.m_dXVerschiebung, -1, 0));
    EXPECT_DOUBLE_EQ(e.GetOffset().x, 0.0);
    EXPECT_DOUBLE_EQ(e.GetOffset().y, 0.0);
}

TEST_F(AbleitungenTest, RegionFoundAgainAtAnotherUnitOffset)
{
    struct Case {
        double computedAt, offsetNow, expectedMaxX;
    };
    const Case cases[] = {
        {100.0, 250.0, 260.0},       // moved by +150
        {100.0, 100.000001, 110.0},  // below 1e-5: left alone
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offsetNow);
        CBasisEintrag e = Entry("B000001");
        // The region is added under the first offset and looked for under the second, so the
        // lookup has to bridge the difference.
        e.m_Offset.x = c.computedAt;
        AddRegion(e, c.computedAt);
        e.m_Offset.x = c.offsetNow;
        CBasisStoerbereich* found = e.FindStoerbereich(true);
        ASSERT_NE(found, nullptr);
        // The tolerance of 1e-9 is what proves the second case: a region moved by the 1e-6
        // difference would give 110.000001 and fail.
        EXPECT_NEAR(found->m_PunktOben.x, c.expectedMaxX, 1e-9);
        EXPECT_NEAR(e.GetStoerbereichMaximumRoh().x, c.expectedMaxX, 1e-9);
        // Relative to the offset it was computed at.
        EXPECT_NEAR(e.GetStoerbereichMaximum().x, 10.0, 1e-9);
    }
    // Without region and without spindle contour: no corners, status 0, no turning.
    CBasisEintrag empty = Entry("B000001");
    EXPECT_EQ(empty.GetStoerbereich(true), nullptr);
    EXPECT_EQ(empty.GetStoerbereichStatus(), 0);
    EXPECT_DOUBLE_EQ(empty.GetStoerbereichMaximumRoh().x, 0.0);
    // Without a region the relative corners read as a huge box, while the raw corner above reads
    // 0.
    EXPECT_DOUBLE_EQ(empty.GetStoerbereichMaximum().x, 999999.0);
    EXPECT_DOUBLE_EQ(empty.GetStoerbereichMinimum().z, -999999.0);
    CKollQuader a, b;
    EXPECT_FALSE(empty.StoerbereichDrehen(a, b));
}

TEST_F(AbleitungenTest, UnitCopyRefusals)
{
    CBasisEintrag e = Entry("B000001");
    e.SetEinheit(0);
    // Another unit while a candidate is kept.
    ASSERT_TRUE(e.KandidatMerken(1, 3));
    EXPECT_EQ(BasisEintragFuerEinheitErzeugen(1, e, nullptr, true), nullptr);
    // No tool data on the assigned place.
    CBasisEintrag noTool = Entry("B000001");
    // A fresh entry, because the candidate kept on e would leave open which condition gave the
    // null.
    noTool.SetEinheit(0);
    EXPECT_EQ(BasisEintragFuerEinheitErzeugen(-1, noTool, nullptr, true), nullptr);
}

// Calls name their entries by index into the list: entry 0 belongs to the first call, entries 1
// and 2 to the second. The macro is then the one that holds the call found.
TEST_F(AbleitungenTest, MacroCallOfAnEntry)
{
    CBasisEintragListe entries;
    for (int i = 0; i < 3; ++i)
        entries.push_back(std::make_unique<CBasisEintrag>(8));
    CConvertMacro_pArray macros;
    macros.Add(std::make_unique<CConvertMacro>(8));
    macros.Add(std::make_unique<CConvertMacro>(8));
    CMakroEintrag& first = macros[0]->GetMakroEintrag();
    CMakroEintrag& second = macros[1]->GetMakroEintrag();
    first.m_Schritte = {7, 0};  // a stale index designates nothing
    second.m_Schritte = {1, 2};
    // These point into the macros, so the macro array must outlive them.
    const std::vector<CMakroEintrag*> calls = {&first, &second};
    EXPECT_EQ(FindMakroEintrag(calls, entries, entries[0]), &first);
    EXPECT_EQ(FindMakroEintrag(calls, entries, entries[2]), &second);
    EXPECT_EQ(GetConvertMacroFromBasisEintrag(macros, calls, entries, entries[1]), macros[1]);
    // Built like the listed entries but not in the list: an entry is told by its identity, not its
    // content.
    CBasisEintrag other(8);
    EXPECT_EQ(FindMakroEintrag(calls, entries, &other), nullptr);
    EXPECT_EQ(GetConvertMacroFromBasisEintrag(macros, calls, entries, nullptr), nullptr);
    // Starts at a value that is no valid position, so the 1 below must have been written by the
    // call.
    int index = -2;
    EXPECT_EQ(macros.GetConvertMacroFromMakroEintrag(&second, &index), macros[1]);
    EXPECT_EQ(index, 1);
    macros[1]->SetID("BG.2", -1, nullptr);
    EXPECT_EQ(macros.GetMacroFromID("BG.2"), &second);
    // The ID has to match as a whole; the leading part of "BG.2" finds nothing.
    EXPECT_EQ(macros.GetMacroFromID("BG"), nullptr);
}
