/*
 * Checks the generators that turn a notch contour on a bar into macro parameters and an old-style
 * macro name, and the search for a matching table file on disk. ProfileFixture replaces the global
 * machine manager and the profile lookup for its lifetime, and NotchMacroFixture adds the planes,
 * a bar and a macro with one basic element. A generator that succeeds moves the macro to another
 * face and fills it, so cases that must not influence each other use a fixture of their own. Tests
 * that install the global generator table save it first and put it back at the end.
 */
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "camdata/BarElement.h"
#include "camdata/NewMacro.h"
#include "frame/GlobalMachineAccess.h"
#include "frame/GlobalMachineManager.h"
#include "frame/MachineModuleEntry.h"
#include "frame/ManagerServices.h"
#include "macros/NotchCurve.h"
#include "macros/NotchGeneratoren.h"
#include "macros/NotchStandard.h"
#include "macros/tests/NotchCurveSupport.h"
#include "profiles/ProfileDataYrk.h"

namespace {

using macrotest::Lines;

// A manager whose profile lookup answers every name with a 50 x 80 profile.
struct ProfileFixture {
    CGlobalMachineManager manager;
    // Read from the global before the constructor body replaces it, as is the lookup service
    // below, so the destructor can restore what was there.
    CGlobalMachineManager* previous = g_pGlobalMachineManager;
    krv::ProfileLookupService saved = krv::GetProfileLookupService();
    static inline int lookups = 0;
    ProfileFixture()
    {
        manager.m_ActivMachine = CMachineIdentifier(8, 1);
        g_pGlobalMachineManager = &manager;
        // Starts from the saved service and changes one function, which leaves the others as they
        // were.
        krv::ProfileLookupService s = saved;
        s.getFromType = [](CGlobalMachineManager&, const std::string& name, CProfilPointer& holder, int, int, int) {
            ++lookups;
            auto p = std::make_unique<CProfileDataYrk>();
            p->m_strName = name;
            p->m_Common.DxfWidth = 50.0;
            p->m_Common.DxfHeight = 80.0;
            holder.Uebernehmen(std::move(p));
            return true;
        };
        krv::SetProfileLookupService(s);
    }
    // Restoring here rather than at the end of a test also covers a test that returns early from a
    // failed ASSERT. Otherwise the global would keep pointing at a destroyed manager.
    ~ProfileFixture()
    {
        krv::SetProfileLookupService(saved);
        g_pGlobalMachineManager = previous;
    }
    // An empty folder `name` below the test's temporary folder as the system
    // folder of machine type 8, whose module entry gets a plain access object.
    std::filesystem::path SystemFolder(const char* name)
    {
        const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / name;
        // Table files left by an interrupted run could match a search and change its result.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        // The list is indexed by machine type, so type 8 needs nine slots. The access object has
        // to be set before its system folder can be filled in.
        manager.m_MachineModules.resize(9);
        manager.m_MachineModules[8] = std::make_unique<CMachineModuleEntry>(8);
        manager.m_MachineModules[8]->SetMachineAccess(std::make_unique<CGlobalMachineAccess>());
        manager.m_MachineModules[8]->GetMachineAccess()->m_strDirSystem = dir.string();
        return dir;
    }
};

// The base is built first and destroyed last, so the manager and the lookup are in place for the
// whole life of the planes, the bar and the macro.
struct NotchMacroFixture : ProfileFixture {
    CCoordinateSystem_pArray planes;
    CBarElement bar;
    CNewMacro macro;
    NotchMacroFixture()
    {
        // The box has the bar's length of 1000 and the 50 x 80 section that the replaced lookup
        // returns, so planes and profile agree.
        planes.InitCoordinateSystem_pArray(CVektor(0, 0, 0), CVektor(1000, 50, 80), nullptr);
        bar.m_Article.Name = "4711";
        bar.m_nFixPosition = 0;
        bar.m_dLength = 1000.0;
        bar.m_nMachineTyp = 8;
        macro.m_nMachineTyp = 8;
        // The macro starts on the top face. The generators move it to the face they work from,
        // which the tests can see by comparing the reference system.
        macro.OriginSystem().SetReferenceSystem(planes.GetCoordinateSystemFromName("oben"));
        auto e = std::make_unique<CNewBasicElement>(12, 8);
        macro.AddBasicElement(std::move(e), false, false);
        // Ties the element to the macro's zero point, so that it follows when a generator moves
        // the macro. The element is reached through the macro, which took ownership of it above.
        macro.GetBasicElement(0)->OriginSystem().SetReferenceSystem(&macro.GetZeroPointCoordinateSystem());
    }
};

TEST(NotchGenerators, UniversalNotchFromAThreeLineContour)
{
    NotchMacroFixture f;
    // A rectangular U, 20 deep and 50 wide, open towards y = 0. L0 runs from (100, 0) to (100,
    // 20), and the opening is the gap from (100, 0) to (150, 0) between start and end.
    CNotchCurve k = Lines({{100, 0, 80}, {100, 20, 80}, {150, 20, 80}, {150, 0, 80}});
    ASSERT_TRUE(KlinkungErzeugenTyp3(f.macro, f.planes, 0, 2, k, f.bar));
    ASSERT_EQ(f.macro.m_Parameters.size(), 9u);
    EXPECT_DOUBLE_EQ(f.macro.m_Parameters[0].Value, 20.0);  // |L0|
    EXPECT_DOUBLE_EQ(f.macro.m_Parameters[1].Value, 50.0);  // the opening
    for (size_t i = 2; i < 5; ++i)
        EXPECT_DOUBLE_EQ(f.macro.m_Parameters[i].Value, 0.0) << i;
    EXPECT_NEAR(f.macro.m_Parameters[5].Value, 90.0, 1e-9);  // square to the bar
    ASSERT_TRUE(f.macro.IsOldStyle());
    EXPECT_EQ(f.macro.GetOldMacroData()->Macro_Name, "M000960");
    // The macro now sits on the notched face.
    EXPECT_EQ(f.macro.GetOriginCoordinateSystem().GetReferenceSystem(), f.planes.GetCoordinateSystemFromName("rechts"));
}

TEST(NotchGenerators, CoordinateSystemsNeedPlanesAndProfile)
{
    NotchMacroFixture f;
    const CCoordinateSystem* before = f.macro.GetOriginCoordinateSystem().GetReferenceSystem();
    CCoordinateSystem_pArray none;
    // Fails for lack of planes; the next call has planes but names a side that is not among them.
    // Both must leave the macro's reference system untouched.
    EXPECT_FALSE(KlinkungKoordinatensystemeSetzen(f.macro, 2, 0, none, f.bar));
    EXPECT_FALSE(KlinkungKoordinatensystemeSetzen(f.macro, 7, 0, f.planes, f.bar));
    EXPECT_EQ(f.macro.GetOriginCoordinateSystem().GetReferenceSystem(), before);
    // The flags pick the corner and the handedness of the systems.
    const struct {
        int flags;
        int corner;
        bool rightHanded;
    } cases[] = {{0, 0, false}, {1, 1, true}, {2, 3, true}, {3, 2, false}};
    // One flag set turns the systems right-handed, and both set cancel out to left-handed again,
    // while each combination gets its own corner. A new fixture per case keeps the system set by
    // one case out of the next.
    for (const auto& c : cases) {
        NotchMacroFixture g;
        ASSERT_TRUE(KlinkungKoordinatensystemeSetzen(g.macro, 2, c.flags, g.planes, g.bar)) << c.flags;
        EXPECT_EQ(g.macro.GetOriginCoordinateSystem().GetZeroPointIndex(), c.corner) << c.flags;
        EXPECT_EQ(g.macro.GetOriginCoordinateSystem().IsRightHanded(), c.rightHanded) << c.flags;
        EXPECT_EQ(g.macro.GetZeroPointCoordinateSystem().IsRightHanded(), c.rightHanded) << c.flags;
    }
}

TEST(NotchGenerators, ShapesTheGeneratorsRefuse)
{
    NotchMacroFixture f;
    // Kind 4's variant needs seven elements with element 3 nearer the start than element 2.
    CNotchCurve five = Lines({{0, 0, 80}, {0, 10, 80}, {10, 10, 80}, {10, 20, 80}, {20, 20, 80}, {20, 0, 80}});
    EXPECT_FALSE(KlinkungErzeugenTyp4(f.macro, f.planes, 0, 2, five, f.bar));
    // The count is right here, but element 3, from (10, 20) to (20, 20), lies farther from the
    // start at (0, 0) than element 2, so the shape is refused.
    CNotchCurve seven = Lines(
        {{0, 0, 80}, {0, 10, 80}, {10, 10, 80}, {10, 20, 80}, {20, 20, 80}, {20, 10, 80}, {30, 10, 80}, {30, 0, 80}});
    EXPECT_FALSE(KlinkungErzeugenTyp4(f.macro, f.planes, 0, 2, seven, f.bar));
    // A comb of an even count or of fewer than three elements makes no geometry.
    CNotchCurve even = Lines({{0, 0, 80}, {0, 10, 80}, {10, 10, 80}, {10, 0, 80}, {20, 0, 80}});
    EXPECT_FALSE(KlinkungErzeugenTyp8(f.macro, f.planes, 0, 2, even, f.bar));
    CNotchCurve two = Lines({{0, 0, 80}, {0, 10, 80}, {10, 10, 80}});
    EXPECT_FALSE(KlinkungErzeugenTyp8(f.macro, f.planes, 0, 2, two, f.bar));
    // A refusal has to come before anything is stored: the macro is still without parameters and
    // the bar has received no copy.
    EXPECT_TRUE(f.macro.m_Parameters.empty());
    EXPECT_EQ(f.bar.Macros().GetSize(), 0);
    // Kind 10 needs four elements.
    EXPECT_FALSE(KlinkungErzeugenTyp10(f.macro, f.planes, 0, 2, two, f.bar));
    // Without the bar's base system nothing can be notched.
    CNewMacro loose;
    loose.AddBasicElement(std::make_unique<CNewBasicElement>(12, 8), false, false);
    CNotchCurve u = Lines({{100, 0, 80}, {100, 20, 80}, {150, 20, 80}, {150, 0, 80}});
    EXPECT_FALSE(KlinkungErzeugenTyp3(loose, f.planes, 0, 2, u, f.bar));
}

TEST(NotchGenerators, CombMakesOneUniversalNotchPerGap)
{
    NotchMacroFixture f;
    // Entry, gap, land, gap: the first gap goes to a copy added to the bar, the
    // last to the given macro.
    CNotchCurve comb = Lines({{100, 0, 80},
                              {100, 20, 80},
                              {120, 20, 80},
                              {120, 10, 80},
                              {140, 10, 80},
                              {140, 20, 80},
                              {160, 20, 80},
                              {160, 0, 80}});
    ASSERT_EQ(comb.GetSize(), 7);
    ASSERT_TRUE(KlinkungErzeugenTyp8(f.macro, f.planes, 0, 2, comb, f.bar));
    EXPECT_EQ(f.bar.Macros().GetSize(), 2);
    EXPECT_EQ(f.macro.m_Parameters.size(), 9u);
}

TEST(NotchGenerators, TableSlotsTakeOnlyNotchContours)
{
    // The table is global, so its state is kept and put back after this test has installed and
    // cleared it.
    const NotchGeneratorTable saved = GetNotchGenerators();
    krv::InstallNotchGenerators();
    NotchMacroFixture f;
    // The slots take the general curve type. A plain CCurve compiles but carries no side or
    // material direction, and the slot has to return false for it, as it does for a null macro.
    CCurve plain;
    plain.Add(CCurveElement({100, 0, 80}, {100, 20, 80}));
    EXPECT_FALSE(GetNotchGenerators().typ3(&f.macro, &f.planes, 0, 2, &plain, &f.bar));
    EXPECT_FALSE(GetNotchGenerators().typ3(nullptr, &f.planes, 0, 2, &plain, &f.bar));
    CNotchCurve u = Lines({{100, 0, 80}, {100, 20, 80}, {150, 20, 80}, {150, 0, 80}});
    EXPECT_TRUE(GetNotchGenerators().typ3(&f.macro, &f.planes, 0, 2, &u, &f.bar));
    krv::ClearNotchGenerators();
    EXPECT_EQ(GetNotchGenerators().typ3, nullptr);
    GetNotchGenerators() = saved;
}

}  // namespace

namespace {

// A U through the top face at the bar start, opening to y = 0: worked from
// the right side face, with the zero point at its upper corner (flags 2).
CNotchCurve StartU()
{
    // The square U, 20 by 20, touches the bar start at x = 0. The kinds tested with it need the
    // notch near the zero point, unlike the U at x = 100 used above.
    return Lines({{0, 0, 80}, {0, 20, 80}, {20, 20, 80}, {20, 0, 80}});
}

TEST(NotchGenerators, StandardNotchCarriesTheContourAsToolContour)
{
    NotchMacroFixture f;
    CNotchCurve k = StartU();
    ASSERT_TRUE(KlinkungErzeugenStandard(f.macro, f.planes, 2, 2, k, f.bar));
    ASSERT_EQ(f.macro.m_Parameters.size(), 7u);
    EXPECT_NEAR(f.macro.m_Parameters[3].Value, 90.0, 1e-9);
    EXPECT_NEAR(f.macro.m_Parameters[5].Value, 0.0, 0.1);  // |P.y| within 0.1
    ASSERT_TRUE(f.macro.IsOldStyle());
    EXPECT_EQ(f.macro.GetOldMacroData()->Macro_Name, "M000966");
    // The contour travels in the data of the basic element and not in the seven parameters, so the
    // element needs a notch data set to hold it.
    EXPECT_GT(f.macro.GetBasicElement(0)->m_DataSet.Notch->NotchToolContour.GetSize(), 0);

    // Only a notch element takes the contour.
    NotchMacroFixture g;
    // Another element type has no place for the contour. The generator has to refuse before it
    // writes a parameter.
    g.macro.GetBasicElement(0)->m_DataSet.SetType(1);
    CNotchCurve k2 = StartU();
    EXPECT_FALSE(KlinkungErzeugenStandard(g.macro, g.planes, 2, 2, k2, g.bar));
    EXPECT_TRUE(g.macro.m_Parameters.empty());
}

TEST(NotchGenerators, ThreeLineNotchOfKindSix)
{
    NotchMacroFixture f;
    CNotchCurve k = StartU();
    ASSERT_TRUE(KlinkungErzeugenTyp6(f.macro, f.planes, 2, 2, k, f.bar));
    ASSERT_EQ(f.macro.m_Parameters.size(), 7u);
    // Both values are 20 because the U is square: its sides and its opening have the same length.
    EXPECT_DOUBLE_EQ(f.macro.m_Parameters[0].Value, 20.0);
    EXPECT_DOUBLE_EQ(f.macro.m_Parameters[1].Value, 20.0);
    EXPECT_NEAR(f.macro.m_Parameters[2].Value, 0.0, 1e-9);
    EXPECT_EQ(f.macro.GetOldMacroData()->Macro_Name, "M000961");
    // Far from the zero point (more than 30) it is refused.
    NotchMacroFixture g;
    // Starts at x = 100, beyond the limit of 30. The same shape is accepted by kind 3, so only its
    // position matters here.
    CNotchCurve far = Lines({{100, 0, 80}, {100, 20, 80}, {150, 20, 80}, {150, 0, 80}});
    EXPECT_FALSE(KlinkungErzeugenTyp6(g.macro, g.planes, 2, 2, far, g.bar));
}

TEST(NotchGenerators, DispatchFallsBackToTheStandardNotch)
{
    const NotchGeneratorTable saved = GetNotchGenerators();
    krv::InstallNotchGenerators();
    CGlobalMachineAccess access;
    NotchMacroFixture f;
    CNotchCurve six = StartU();
    // The first argument selects the kind. Kind 6 accepts the square U itself, as the macro name
    // M000961 shows.
    ASSERT_TRUE(access.BerechneMakroGeometrie(6, &f.macro, &f.planes, 2, 2, &six, &f.bar));
    EXPECT_EQ(f.macro.GetOldMacroData()->Macro_Name, "M000961");
    // Kind 5 refuses a contour without an oblique element: the standard notch makes it.
    NotchMacroFixture g;
    CNotchCurve k = StartU();
    // The call returns true although kind 5 refused, so only the macro name tells which generator
    // did the work: M000966 is the name the standard notch gives.
    ASSERT_TRUE(access.BerechneMakroGeometrie(5, &g.macro, &g.planes, 2, 2, &k, &g.bar));
    EXPECT_EQ(g.macro.GetOldMacroData()->Macro_Name, "M000966");
    krv::ClearNotchGenerators();
    GetNotchGenerators() = saved;
}

}  // namespace

namespace {

TEST(NotchGenerators, MacroTableSearchTakesTheFirstFittingFileInNameOrder)
{
    ProfileFixture f;
    const std::filesystem::path dir = f.SystemFolder("s21_notch_tables");
    auto write = [&](const char* name, const char* text) { std::ofstream(dir / name) << text; };
    // Written out of name order on purpose: 03 comes before 01, so the results below show that the
    // search sorts by name and does not depend on the order of creation.
    write("T000965.03", "Kopf\nN1:100\nN2:55\n");  // radius 5.5
    write("T000965.01", "N1:100\nN2:80\n");        // radius 8.0
    write("T000965.02", "N2:50\n");                // first N line numbered 2: rejected
    write("t000965.04", "N1:120\nN2:50\n");        // radius 5.0, other case
    write("T000965.123", "N1:1\nN2:50\n");         // not a two-character number
    // Each check is a mode, a value and a tolerance, and belongs to the N line at its position.
    // False reads the value from the table, true compares it.
    CCheckTableValueArray checks{{false, 0.0, 0.0}, {true, 5.0, 0.2}};
    // Walks 01 (8.0 is not 5.0), 02 (rejected for its numbering although it holds 5.0), 03 (5.5 is
    // off by more than 0.2) and stops at 04, found despite its lower-case t. N1 of that file is
    // 120, hence the 12.0 read below.
    EXPECT_EQ(MakroTabelleSuchen("M000965", checks, -1), 4);
    EXPECT_DOUBLE_EQ(checks[0].value, 12.0);  // read mode takes the value
    CCheckTableValueArray near{{false, 0.0, 0.0}, {true, 5.6, 0.2}};
    // 5.5 in table 03 is within 0.2 of the wanted 5.6, so the search ends there before it reaches
    // 04.
    EXPECT_EQ(MakroTabelleSuchen("M000965", near, -1), 3);
    CCheckTableValueArray exact{{true, 10.0, 0.0}};
    // Tables 01 and 03 both begin with 10.0, and the first in name order wins.
    EXPECT_EQ(MakroTabelleSuchen("M000965", exact, -1), 1);
    CCheckTableValueArray none{{true, 77.0, 0.0}};
    // No table fits, which gives -1. The next call gets the same answer for a name that is not a
    // macro number.
    EXPECT_EQ(MakroTabelleSuchen("M000965", none, -1), -1);
    EXPECT_EQ(MakroTabelleSuchen("M../x", none, -1), -1);
    std::filesystem::remove_all(dir);
}

// A table saved in UTF-8 with a byte-order mark (and CR LF) still begins
// with its first "N" line.
TEST(NotchGenerators, MacroTableSavedInUtfEightIsFound)
{
    ProfileFixture f;
    const std::filesystem::path dir = f.SystemFolder("s21_notch_tables_utf8");
    // The three leading bytes must not hide the first N line, and the CR must not spoil the
    // number: 80 has to give exactly 8.0, since the check allows no tolerance.
    std::ofstream(dir / "T000965.01", std::ios::binary) << "\xEF\xBB\xBFN1:100\r\nN2:80\r\n";
    CCheckTableValueArray checks{{false, 0.0, 0.0}, {true, 8.0, 0.0}};
    EXPECT_EQ(MakroTabelleSuchen("M000965", checks, -1), 1);
    EXPECT_DOUBLE_EQ(checks[0].value, 10.0);
    std::filesystem::remove_all(dir);
}

}  // namespace

namespace {

TEST(NotchGenerators, KindNineReadsAnObliqueEnd)
{
    NotchMacroFixture f;
    // The last line falls from (20, 20) to (30, 0), 10 along and 20 across. Its angle to the
    // opening is the arc tangent of 2, about 63.43 degrees, kept as 63.4.
    CNotchCurve k = Lines({{0, 0, 80}, {0, 20, 80}, {20, 20, 80}, {30, 0, 80}});
    int flags = 2, side = 2;
    ASSERT_TRUE(KlinkungErzeugenTyp9(f.macro, f.planes, flags, side, k, f.bar));
    ASSERT_EQ(f.macro.m_Parameters.size(), 6u);
    EXPECT_DOUBLE_EQ(f.macro.m_Parameters[1].Value, 20.0);  // |L1|
    EXPECT_DOUBLE_EQ(f.macro.m_Parameters[2].Value, 20.0);  // |L0|
    EXPECT_DOUBLE_EQ(f.macro.m_Parameters[3].Value, 63.4);  // oblique end to the opening, one decimal
    EXPECT_EQ(f.macro.GetOldMacroData()->Macro_Name, "M000963");
    // Two oblique elements are refused.
    NotchMacroFixture g;
    // The first line from (0, 0) to (5, 20) and the last from (20, 10) to (30, 0) are both
    // oblique, while this kind describes a single one.
    CNotchCurve two = Lines({{0, 0, 80}, {5, 20, 80}, {20, 20, 80}, {20, 10, 80}, {30, 0, 80}});
    EXPECT_FALSE(KlinkungErzeugenTyp9(g.macro, g.planes, flags, side, two, g.bar));
}

TEST(NotchGenerators, KindTenAddsTheStepMacroToTheBar)
{
    NotchMacroFixture f;
    // A pocket 20 deep that rises to a step at depth 10. Element 2 is the rise from (20, 20) to
    // (20, 10) and element 3 the step from x = 20 to 30, each 10 long.
    CNotchCurve k = Lines({{0, 0, 80}, {0, 20, 80}, {20, 20, 80}, {20, 10, 80}, {30, 10, 80}});
    ASSERT_TRUE(KlinkungErzeugenTyp10(f.macro, f.planes, 2, 2, k, f.bar));
    // The bar receives only the step macro. The given macro becomes the universal notch and is not
    // added to the bar here.
    ASSERT_EQ(f.bar.Macros().GetSize(), 1);
    const CNewMacro* step = f.bar.Macros()[0];
    ASSERT_TRUE(step->IsOldStyle());
    EXPECT_EQ(step->GetOldMacroData()->Macro_Name, "M000670");
    ASSERT_EQ(step->m_Parameters.size(), 6u);
    EXPECT_NEAR(step->m_Parameters[1].Value, 0.0, 1e-9);  // L0 square to L1
    EXPECT_DOUBLE_EQ(step->m_Parameters[2].Value, 10.0);  // |L3|
    EXPECT_EQ(f.macro.GetOldMacroData()->Macro_Name, "M000960");
    EXPECT_DOUBLE_EQ(f.macro.m_Parameters[0].Value, 10.0);
    EXPECT_DOUBLE_EQ(f.macro.m_Parameters[1].Value, 10.0);  // |element 2|
}

}  // namespace

namespace {

TEST(NotchGenerators, KindFiveTakesItsTableNumberFromTheTableFiles)
{
    NotchMacroFixture f;
    const std::filesystem::path dir = f.SystemFolder("s21_notch_kind5");
    // An oblique first line, then square to the opening.
    CNotchCurve k = Lines({{0, 0, 80}, {10, 20, 80}, {30, 20, 80}, {30, 0, 80}});
    // The contour itself is valid, as the same call succeeds once a table file exists. The failed
    // attempt must leave the macro without parameters, since it is used again.
    EXPECT_FALSE(KlinkungErzeugenTyp5(f.macro, f.planes, 2, 2, k, f.bar));  // no table file
    EXPECT_TRUE(f.macro.m_Parameters.empty());
    // The table number comes from the file name: the ending 07 becomes Table_Index 7 in the macro
    // data.
    std::ofstream(dir / "T000964.07") << "N1:0\n";
    ASSERT_TRUE(KlinkungErzeugenTyp5(f.macro, f.planes, 2, 2, k, f.bar));
    ASSERT_EQ(f.macro.m_Parameters.size(), 4u);
    EXPECT_DOUBLE_EQ(f.macro.m_Parameters[0].Value, 20.0);  // the last element
    EXPECT_DOUBLE_EQ(f.macro.m_Parameters[1].Value, 30.0);  // the opening
    EXPECT_DOUBLE_EQ(f.macro.m_Parameters[2].Value, 20.0);  // the element after the oblique one
    // The first line runs from (0, 0) to (10, 20), again an arc tangent of 2. The 63.43 degrees
    // are rounded to a whole number here, where kind 9 keeps one decimal.
    EXPECT_DOUBLE_EQ(f.macro.m_Parameters[3].Value, 63.0);  // whole degrees
    EXPECT_EQ(f.macro.m_Parameters[0].Name, "M1");
    EXPECT_EQ(f.macro.GetOldMacroData()->Macro_Name, "M000964");
    EXPECT_EQ(f.macro.GetOldMacroData()->Table_Index, 7);
    std::filesystem::remove_all(dir);
}

}  // namespace
