/*
 * Checks the access object the Krv module hands the host: creation through InitDll and by class
 * name, factories, notch generators, the upgrade of variable lines, menu items, tool file names
 * and the shutdown request. Each test works on the fixture's manager_ and window_, and reads the
 * outcome from return values, stub counters or the messages window_ has recorded. The generator
 * table, the shutdown handler and the wait time are shared by the whole process, so tests that set
 * them also decide what later tests find. Where both exist, the generic CGlobalMachineAccess is
 * asked too, to show which answers come from the Krv class.
 */
#include "machine/ToolStock.h"
#include "module/GlobalMachineAccess_Krv.h"
#include "module/ImportKonfiguration_Krv.h"

#include "frame/tests/FrameTestFixture.h"

using GlobalMachineAccessTest = FrameHostTest;

TEST_F(GlobalMachineAccessTest, InitDllKeepsTheFirstAccessObject)
{
    CMachineModuleEntry entry(8);
    ASSERT_TRUE(InitDll(&entry, manager_.get()));
    CGlobalMachineAccess* first = entry.GetMachineAccess();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetModelLevel(), 2);
    EXPECT_NE(dynamic_cast<CGlobalMachineAccess_Krv*>(first), nullptr);
    // A second InitDll on the same entry also reports success but must leave the pointer alone, so
    // that callers who fetched it earlier keep a valid object.
    EXPECT_TRUE(InitDll(&entry, manager_.get()));
    EXPECT_EQ(entry.GetMachineAccess(), first);
    EXPECT_EQ(g_pGlobalMachineManager, manager_.get());
    EXPECT_EQ(krv::GetHostLink(), manager_.get());
}

TEST_F(GlobalMachineAccessTest, CreationByClassGivesModelLevels)
{
    // The identifier is set before the objects are created, and the Krv object has to report its
    // ID "Line2" at the end.
    manager_->m_RealMachine = CMachineIdentifier(8, 1, "Line2");
    auto krv = CRuntimeClass::CreateObject("CGlobalMachineAccess_Krv");
    auto base = CRuntimeClass::CreateObject("CGlobalMachineAccess");
    ASSERT_NE(krv, nullptr);
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(static_cast<CGlobalMachineAccess*>(krv.get())->GetModelLevel(), 2);
    EXPECT_EQ(static_cast<CGlobalMachineAccess*>(base.get())->GetModelLevel(), 1);
    EXPECT_EQ(static_cast<CGlobalMachineAccess*>(krv.get())->GetMachineIdentifier().GetID(), "Line2");
}

TEST_F(GlobalMachineAccessTest, FactoriesOfBuiltProductsHandThemOut)
{
    CGlobalMachineAccess_Krv access;
    std::unique_ptr<CImportKonfiguration_Krv> import;
    EXPECT_TRUE(access.CreateImportKonfiguration(import));
    EXPECT_NE(import, nullptr);
    std::unique_ptr<CToolStock> stock;
    EXPECT_TRUE(access.CreateToolStock(stock));
    EXPECT_NE(stock, nullptr);

    // The generic access object builds no import of its own.
    CGlobalMachineAccess base;
    // A refusing factory returns false and leaves the caller's pointer null, so callers can test
    // either.
    std::unique_ptr<CImportKonfiguration_Krv> none;
    EXPECT_FALSE(base.CreateImportKonfiguration(none));
    EXPECT_EQ(none, nullptr);
}

namespace {
// Calls per generator. Slot 0 is the standard generator, and the other stubs use the number in
// their name.
int g_calls[11];
int g_lastFlags;
// Counts the call and returns the answer fixed by the stub. False means the generator declines,
// which sends the dispatcher on to the standard one.
bool Gen(int slot, bool answer)
{
    ++g_calls[slot];
    return answer;
}
bool Standard(CNewMacro*, CCoordinateSystem_pArray*, int flags, int, CCurve*, CBarElement*)
{
    g_lastFlags = flags;
    return Gen(0, true);
}
bool Typ3(CNewMacro*, CCoordinateSystem_pArray*, int, int, CCurve*, CBarElement*)
{
    return Gen(3, false);
}
bool Typ4(CNewMacro*, CCoordinateSystem_pArray*, int, int, CCurve*, CBarElement*)
{
    return Gen(4, true);
}
bool Typ5(CNewMacro*, CCoordinateSystem_pArray*, int, int, CCurve*, CBarElement*)
{
    return Gen(5, true);
}
// Takes the flags by reference, unlike the other stubs. It overwrites them and then declines, so
// the change can be observed in the fallback call.
bool Typ9(CNewMacro*, CCoordinateSystem_pArray*, int& flags, int&, CCurve*, CBarElement*)
{
    flags = 77;
    return Gen(9, false);
}
}  // namespace

TEST_F(GlobalMachineAccessTest, NotchKindChoosesGeneratorWithFallback)
{
    NotchGeneratorTable& table = GetNotchGenerators();
    // The table is reached by reference and outlives the test, so a copy is kept and put back in
    // the last line.
    const NotchGeneratorTable saved = table;
    // Starting from a default table keeps generators installed earlier out of the counts.
    table = NotchGeneratorTable();
    table.standard = &Standard;
    table.typ3 = &Typ3;
    table.typ4 = &Typ4;
    table.typ5 = &Typ5;
    table.typ9 = &Typ9;
    CGlobalMachineAccess_Krv access;
    struct Case {
        int kind;
        bool result;
        int standardCalls;
        int generatorSlot;  // -1: none
    };
    // Kind 1 yields false without the standard generator. Kinds 0, 2, 6, 11 and -3 go straight to
    // it. Kind 3 calls Typ3, which declines, then Standard, so the result is true with one call
    // each. Kind 4 is also expected at Typ3, not Typ4. Kind 5 succeeds in Typ5 and needs no
    // fallback.
    const Case cases[] = {{1, false, 0, -1}, {0, true, 1, -1}, {2, true, 1, -1}, {11, true, 1, -1}, {-3, true, 1, -1},
                          {3, true, 1, 3},   {4, true, 1, 3},  {5, true, 0, 5},  {9, true, 1, 9},   {6, true, 1, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        std::fill(std::begin(g_calls), std::end(g_calls), 0);
        EXPECT_EQ(access.BerechneMakroGeometrie(c.kind, nullptr, nullptr, 1, 2, nullptr, nullptr), c.result);
        EXPECT_EQ(g_calls[0], c.standardCalls);
        // The guard keeps -1 from being used as an index into g_calls.
        if (c.generatorSlot > 0) {
            EXPECT_EQ(g_calls[c.generatorSlot], 1);
        }
    }
    // The fallback after kind 9 sees the flags the kind-9 generator left.
    access.BerechneMakroGeometrie(9, nullptr, nullptr, 1, 2, nullptr, nullptr);
    EXPECT_EQ(g_lastFlags, 77);
    // Typ4 is reached through this separate entry point, which accepts kind 4 and turns kind 3
    // down.
    EXPECT_TRUE(access.BerechneMakroGeometrieTyp4(4, nullptr, nullptr, 0, 0, nullptr, nullptr));
    EXPECT_FALSE(access.BerechneMakroGeometrieTyp4(3, nullptr, nullptr, 0, 0, nullptr, nullptr));
    table = saved;
}

TEST_F(GlobalMachineAccessTest, CheckSpannhoehenAddsMissingHeightsBelowVersionTwo)
{
    CGlobalMachineAccess_Krv access;
    const std::vector<std::string> file = {
        "/* head",      "Version Variablen-Datei = 1.0", "Spindelversatz_X = 0.0", "/* Rechenwerte",
        "Rechenwerte:", "Summe = Spindelversatz_X"};
    std::vector<std::string> lines = file;
    // At version 2.0 the lines must come back unchanged, even though both heights are missing.
    ASSERT_TRUE(access.CheckSpannhoehen(lines, 2.0));
    EXPECT_EQ(lines, file);

    ASSERT_TRUE(access.CheckSpannhoehen(lines, 1.0));
    // The padding before the equals sign is part of the comparison, since whole lines are matched.
    const std::string nieder = "Max_Z_Pos_Nierderhalter                    = 220.0";
    const std::string horiz = "Max_Z_Pos_Horizontalspanner                = 120.0";
    const auto at = std::find(lines.begin(), lines.end(), nieder);
    ASSERT_NE(at, lines.end());
    // The new heights belong after the last plain variable and before the comment that heads the
    // calculated values.
    EXPECT_EQ(*(at - 1), "Spindelversatz_X = 0.0");
    EXPECT_EQ(*(at + 1), horiz);
    EXPECT_EQ(*(at + 2), "/* Rechenwerte");
    EXPECT_NE(std::find_if(
                  lines.begin(), lines.end(),
                  [](const std::string& l) { return l.find("auto. Upgrade auf Version 2.00") != std::string::npos; }),
              lines.end());

    // Both present: only the note is added.
    std::vector<std::string> again = lines;
    const std::size_t before = again.size();
    ASSERT_TRUE(access.CheckSpannhoehen(again, 1.9));
    // 1.9 still counts as below two, so the three lines of the note are added, while the heights
    // already there are not repeated.
    EXPECT_EQ(again.size(), before + 3);
    EXPECT_EQ(std::count(again.begin(), again.end(), nieder), 1);
}

TEST_F(GlobalMachineAccessTest, MenuItemsByTypeAndInstallation)
{
    CGlobalMachineAccess_Krv access;
    std::vector<CNewMenuItem> items;
    manager_->m_MainKonfiguration.m_bBueroVersion = true;
    // True does not mean that items were added: the office version gets none for type 4.
    EXPECT_TRUE(access.AddMachineMenuItems(4, items));
    EXPECT_TRUE(items.empty());
    manager_->m_MainKonfiguration.m_bBueroVersion = false;
    access.AddMachineMenuItems(4, items);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].m_nTextNumber, 32943);
    EXPECT_EQ(items[0].m_pHandler, &CGlobalMachineAccess_Krv::OnMenuShutdown);
    items.clear();
    manager_->SetAnzeigeSchalter(true);
    // With the display switch on, type 1 gets three items. The list was emptied first so that the
    // count belongs to this call alone.
    access.AddMachineMenuItems(1, items);
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[2].m_nKind, 4);
    EXPECT_EQ(items[2].m_nCommand, 8);
    EXPECT_EQ(items[2].m_nImage, -1);
    items.clear();
    access.AddMachineMenuItems(7, items);
    EXPECT_TRUE(items.empty());
    std::vector<CNewMenuItem> baseItems;
    EXPECT_TRUE(CGlobalMachineAccess().AddMachineMenuItems(4, baseItems));
    EXPECT_TRUE(baseItems.empty());
}

TEST_F(GlobalMachineAccessTest, ConstantsAndSmallAnswers)
{
    CGlobalMachineAccess_Krv access;
    CGlobalMachineAccess base;
    EXPECT_EQ(access.GetDefaultMaxBladeSpeed(), 8000.0);
    EXPECT_EQ(access.GetDefaultMinBladeFeed(), 1.0);
    EXPECT_EQ(access.GetDefaultMaxBladeFeed(), 3.0);
    EXPECT_EQ(base.GetDefaultMaxBladeSpeed(), 0.0);
    int g = 0;
    // The hook reports through the pointer, and its return value tells whether it answered at all.
    EXPECT_TRUE(access.HostHookG(&g));
    EXPECT_EQ(g, 5);
    EXPECT_FALSE(base.HostHookG(&g));
    EXPECT_EQ(base.HostHookB(), -1);
    EXPECT_FALSE(access.IsOwnMachine(nullptr));

    access.m_strDirHelp = (dir_ / "Help").string();
    access.SetDirectory("KRV");
    std::string file, directory;
    int flag = 0;
    // The tool number is padded to four digits, so "7" becomes FT0007.txt. The directory is the
    // help directory plus the name given to SetDirectory.
    ASSERT_TRUE(access.GetToolFileName("7", file, directory, flag));
    EXPECT_EQ(file, "FT0007.txt");
    EXPECT_EQ(directory, (dir_ / "Help" / "KRV").string());
    EXPECT_EQ(flag, 1);
}

namespace {
int g_shutdownRequests = 0;
bool RequestShutdown()
{
    ++g_shutdownRequests;
    return true;
}
}  // namespace

TEST_F(GlobalMachineAccessTest, ShutdownOnlyRequestsAndTellsTheHost)
{
    manager_->m_MainKonfiguration.m_bBueroVersion = false;
    // No waiting for the shutdown during the test; the last line sets 10000 for the tests that
    // follow.
    SetShutdownWaitMilliseconds(0);

    // Answers are queued beforehand because the handler asks its question during the call.
    window_.QueueAnswer(7);  // No
    CGlobalMachineAccess_Krv::OnMenuShutdown();
    EXPECT_EQ(window_.CountOf(kShutdownRequestMessage), 0u);

    g_shutdownRequests = 0;
    SetShutdownRequestHandler(&RequestShutdown);
    window_.QueueAnswer(6);  // Yes
    CGlobalMachineAccess_Krv::OnMenuShutdown();
    EXPECT_EQ(g_shutdownRequests, 1);
    ASSERT_EQ(window_.CountOf(kShutdownRequestMessage), 1u);
    EXPECT_EQ(window_.Messages().back().wParam, 1u);

    // Without PLC data the user is asked again; No ends it.
    SetShutdownRequestHandler(nullptr);
    // Earlier messages are dropped so that the two 1062 entries counted below are the two
    // questions of this run: Yes to the first, No to the second.
    window_.Clear();
    window_.QueueAnswer(6);
    window_.QueueAnswer(7);
    CGlobalMachineAccess_Krv::OnMenuShutdown();
    EXPECT_EQ(window_.CountOf(1062), 2u);
    EXPECT_EQ(window_.CountOf(kShutdownRequestMessage), 0u);
    SetShutdownWaitMilliseconds(10000);
}

TEST_F(GlobalMachineAccessTest, DisplayToggleFlipsTheSwitchAndTellsTheWindow)
{
    manager_->SetAnzeigeSchalter(false);
    CGlobalMachineAccess_Krv::OnMenuToggleAnzeige();
    EXPECT_TRUE(manager_->IsAnzeigeSchalter());
    ASSERT_EQ(window_.CountOf(1084), 1u);
    // The expected wParam is 0 although the switch has just gone from off to on, so it does not
    // carry the new state.
    EXPECT_EQ(window_.Messages()[0].wParam, 0u);
}
