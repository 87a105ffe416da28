/*
 * Checks small helper functions against tables of inputs and expected answers, and the message
 * helpers against recording windows in place of a host. The host tests share a fixture that
 * installs a link; each test then sets or clears the link's window pointers to move between no
 * window, a main window and a manager window. The main window check remembers what it saw, so the
 * fixture resets it before and after each test. Where a failing call has output arguments, they
 * must stay untouched. Tests with threads join them before reading what they left.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "foundation/Helpers.h"
#include "foundation/HostLink.h"
#include "foundation/MyTypedPtrArray.h"
#include "foundation/NewMenuItem.h"
#include "platform/Errors.h"
#include "platform/HostWindow.h"
#include "platform/ThreadMessageQueue.h"

namespace {

// ---- Numbers --------------------------------------------------------------

struct RoundCase {
    double x;
    int n;
    double expected;
};

TEST(HelpersTest, DoubleRoundHalfAwayFromZero)
{
    // The second value counts decimals, and a negative one rounds before the decimal point: with
    // -2, 1250 becomes 1300 and 1234.5 becomes 1200. 2.675 must give 2.68 although its nearest
    // double lies slightly below the tie, so rounding the stored value exactly would not do.
    const RoundCase cases[] = {
        {2.345, 2, 2.35},
        {-2.345, 2, -2.35},
        {-2.5, 0, -3},
        {1234.5, -2, 1200},
        {1250, -2, 1300},
        {0.04, 1, 0},
        {2.675, 2, 2.68},
        {0.0, 3, 0},
        {12.34, 0, 12},
        {-0.05, 1, -0.1},
        // Beyond 32 bits the same rule holds (the original gave INT_MIN there).
        {3e9 + 0.5, 0, 3000000001.0},
        {-1e12 - 0.5, 0, -1000000000001.0},
        {1e10 + 0.125, 2, 1e10 + 0.13},
        // No fraction left to round, or a power of ten beyond the double range: unchanged / 0.
        {1e17, 2, 1e17},
        {1.5, 400, 1.5},
        {1234.5, -400, 0},
    };
    for (const RoundCase& c : cases)
        EXPECT_DOUBLE_EQ(DoubleRound(c.x, c.n, 5), c.expected) << c.x << " " << c.n;
    // NaN compares unequal even to itself, so it needs isnan and cannot stand in the table.
    EXPECT_TRUE(std::isnan(DoubleRound(std::nan(""), 2, 5)));
    EXPECT_EQ(DoubleRound(std::numeric_limits<double>::infinity(), 2, 5), std::numeric_limits<double>::infinity());
    // Scaling 1e300 by 1e20 would overflow to infinity; the value must come back unchanged.
    EXPECT_EQ(DoubleRound(1e300, 20, 5), 1e300);
    // With the threshold at 4 the second decimal of 1.04 is enough to round up; at 5 it would give
    // 1.0.
    EXPECT_DOUBLE_EQ(DoubleRound(1.04, 1, 4), 1.1);  // the threshold digit decides
}

TEST(HelpersTest, ToleranceAndQuadrant)
{
    // The limit itself is within tolerance, and the sign of the tolerance does not matter. 10.5
    // and 0.5 are exact doubles, so the edge is hit without rounding error.
    EXPECT_TRUE(WertInToleranz(10, 10.5, 0.5));
    EXPECT_TRUE(WertInToleranz(10, 10.5, -0.5));
    EXPECT_FALSE(WertInToleranz(10, 10.51, 0.5));
    EXPECT_TRUE(WertInToleranz(10, 9.5, 0.5));
    // Each quadrant starts at its lower bound, so 90 is already in the second. Larger angles wrap:
    // 450 is treated as 90. Negative angles and NaN answer 0, for no quadrant.
    const std::pair<double, int> q[] = {{0, 1},     {89.9, 1}, {90, 2},  {180, 3}, {270, 4},
                                        {359.9, 4}, {360, 1},  {450, 2}, {-10, 0}, {std::nan(""), 0}};
    for (auto [angle, quadrant] : q)
        EXPECT_EQ(QuadrantErmitteln(angle), quadrant) << angle;
    double a = 1, b = 2;
    SwapDouble(a, b);
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 1);
}

// ---- Clamping positions ---------------------------------------------------

TEST(HelpersTest, ClampingTable)
{
    EXPECT_EQ(SpannlageText(5), "/90");
    // Index 4 to 7 repeats the angles of 0 to 3 with a slash, so 5 is 4 + 1 and reads "/90".
    const char* texts[] = {"0", "90", "180", "270", "/0", "/90", "/180", "/270"};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(SpannlageText(i), texts[i]);
    EXPECT_EQ(SpannlagenTabelleLesen(4, 1), 8);
    EXPECT_EQ(SpannlagenTabelleLesen(1, 1), 2);
    // Both searches look for 5 with the same index 1 and still answer 7 and 5. The table is not
    // symmetric, so row and column must not be swapped.
    EXPECT_EQ(SpannlagenTabelleZeileSuchen(1, 5), 7);
    EXPECT_EQ(SpannlagenTabelleSpalteSuchen(1, 5), 5);
    // A value the table does not hold answers -1, whereas an index outside it throws.
    EXPECT_EQ(SpannlagenTabelleZeileSuchen(0, 9), -1);
    EXPECT_EQ(SpannlageZuIndex(3), 3);
    // Position numbers skip 4 and run 0 to 3 and 5 to 8, while indexes run without a gap; hence 5
    // becomes 4.
    EXPECT_EQ(SpannlageZuIndex(5), 4);
    EXPECT_THROW(SpannlagenTabelleLesen(8, 0), krv::RangeError);
    EXPECT_THROW(SpannlagenTabelleLesen(0, -1), krv::RangeError);
    EXPECT_THROW(SpannlagenTabelleZeileSuchen(-1, 0), krv::RangeError);
    // Every row and every column of the group table holds each index once.
    for (int n = 0; n < 8; ++n)
        for (int p : {0, 1, 2, 3, 5, 6, 7, 8}) {
            // Finding all eight different values in a line of eight places leaves no room for a
            // duplicate, so the search for -1 is enough.
            EXPECT_NE(SpannlagenTabelleZeileSuchen(n, p), -1);
            EXPECT_NE(SpannlagenTabelleSpalteSuchen(n, p), -1);
        }
}

TEST(HelpersTest, RotationBetweenClampingPositions)
{
    struct Case {
        int from, to;
        bool ok;
        int steps;
        bool mirrored;
    };
    // Steps are counted in one direction and wrap at four, so 1 to 3 and 3 to 1 both take two. The
    // flag tells whether the two positions lie on different sides of the gap at 4: 0 to 6 crosses
    // it, 5 to 8 does not. 4, 9 and -1 are no positions.
    const Case cases[] = {{1, 3, true, 2, false},  {0, 6, true, 1, true},   {3, 1, true, 2, false},
                          {2, 0, true, 2, false},  {3, 8, true, 2, true},   {5, 8, true, 3, false},
                          {4, 0, false, 0, false}, {0, 9, false, 0, false}, {-1, 0, false, 0, false}};
    for (const Case& c : cases) {
        // Preset to values that show a missing write: a success must replace both, a failure must
        // leave both alone.
        int steps = -7;
        bool mirrored = true;
        EXPECT_EQ(DrehungZurSpannlageErmitteln(c.from, c.to, steps, mirrored), c.ok) << c.from << "->" << c.to;
        if (c.ok) {
            EXPECT_EQ(steps, c.steps) << c.from << "->" << c.to;
            EXPECT_EQ(mirrored, c.mirrored) << c.from << "->" << c.to;
        } else {
            EXPECT_EQ(steps, -7);
            EXPECT_TRUE(mirrored);
        }
    }
}

TEST(HelpersTest, RotationFromFileEnding)
{
    bool mirrored = false;
    int rotation = -1;
    // The ending is a position number: 07 is the slashed 180, 02 the plain 180 and 05 the slashed
    // 0. Only the part after the last dot is read, as "A.B.05" shows.
    EXPECT_TRUE(DrehungAusDateiendung("4711.07", mirrored, rotation));
    EXPECT_TRUE(mirrored);
    EXPECT_EQ(rotation, 180);
    // Two overloads take the outputs in either order, and the types of the arguments choose
    // between them.
    EXPECT_TRUE(DrehungAusDateiendung("4711.02", rotation, mirrored));  // the other argument order
    EXPECT_FALSE(mirrored);
    EXPECT_EQ(rotation, 180);
    EXPECT_TRUE(DrehungAusDateiendung("A.B.05", mirrored, rotation));
    EXPECT_TRUE(mirrored);
    EXPECT_EQ(rotation, 0);
    mirrored = false;
    rotation = 33;
    EXPECT_FALSE(DrehungAusDateiendung("4711", mirrored, rotation));
    // A valid ending is not enough: with nothing before the dot the name is refused.
    EXPECT_FALSE(DrehungAusDateiendung(".07", mirrored, rotation));
    EXPECT_FALSE(DrehungAusDateiendung("", mirrored, rotation));
    EXPECT_FALSE(mirrored);
    EXPECT_EQ(rotation, 33);
}

// ---- Records ----------------------------------------------------------------

struct Tracked {
    // Writes its id to the log when destroyed, so the log shows which records were deleted and in
    // what order. The log is held by reference and must outlive the record.
    Tracked(std::vector<int>& log, int id) : log(log), id(id) {}
    virtual ~Tracked() { log.push_back(id); }
    std::vector<int>& log;
    int id;
};

TEST(HelpersTest, TypedPtrArrayDeletesAllInIndexOrder)
{
    std::vector<int> log;
    CMyTypedPtrArray<Tracked*> array;
    array.Add(std::make_unique<Tracked>(log, 1));
    // An empty entry is allowed: it counts in the size, reads back as null and is passed over when
    // all are deleted.
    array.Add(nullptr);
    array.Add(std::make_unique<Tracked>(log, 3));
    EXPECT_EQ(array.GetSize(), 3);
    EXPECT_EQ(array.GetAt(2)->id, 3);
    EXPECT_EQ(array.GetAt(1), nullptr);
    EXPECT_THROW(array.GetAt(3), krv::RangeError);
    EXPECT_THROW(array.GetAt(-1), krv::RangeError);
    // Two entries from index 2 would reach past the third and last one, so the call throws.
    EXPECT_THROW(array.RemoveAt(2, 2), krv::RangeError);
    array.DeleteAll();
    EXPECT_EQ(array.GetSize(), 0);
    EXPECT_EQ(log, (std::vector<int>{1, 3}));
}

// Does nothing; only its address matters, to see that the pointer is copied.
void MenuHandler() {}

TEST(HelpersTest, MenuItemDefaultsAndCopy)
{
    CNewMenuItem empty;
    EXPECT_EQ(empty.m_nKind, 0);
    EXPECT_EQ(empty.m_nTextNumber, -1);
    EXPECT_EQ(empty.m_nCommand, -1);
    EXPECT_EQ(empty.m_nImage, -1);
    EXPECT_TRUE(empty.m_strText.empty());
    EXPECT_EQ(empty.m_pHandler, nullptr);
    CNewMenuItem item(2, 100, 200, 3, "Text", &MenuHandler);
    // The values pass through assignment first and the copy constructor second, so a member lost
    // in either shows up below.
    empty = item;
    CNewMenuItem copy(empty);
    EXPECT_EQ(copy.m_nKind, 2);
    EXPECT_EQ(copy.m_nTextNumber, 100);
    EXPECT_EQ(copy.m_nCommand, 200);
    EXPECT_EQ(copy.m_nImage, 3);
    EXPECT_EQ(copy.m_strText, "Text");
    EXPECT_EQ(copy.m_pHandler, &MenuHandler);
}

// ---- Host messages --------------------------------------------------------

class FakeLink : public krv::HostLink {
public:
    // The windows are plain pointers that a test may change while the link is installed. The
    // loaded text contains its number, so a recorded message shows which one was looked up.
    krv::IHostWindow* ManagerWindow() override { return manager; }
    krv::IHostWindow* MainWindow() override { return main; }
    std::string LoadText(unsigned id) override { return "Text " + std::to_string(id); }
    krv::IHostWindow* manager = nullptr;
    krv::IHostWindow* main = nullptr;
};

class HelpersHostTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        krv::SetHostLink(&link);
        krv::ResetMainWindowCheck();
    }
    void TearDown() override
    {
        krv::SetHostLink(nullptr);
        krv::ResetMainWindowCheck();
    }
    FakeLink link;
    krv::RecordingHostWindow managerWindow, mainWindow;
};

TEST_F(HelpersHostTest, MessageBoxGoesToManagerWindowElseMainWindow)
{
    // Without a window a post answers 0 and a send -1, so that a send's failure differs from a
    // button's id.
    EXPECT_EQ(PostAfxMessageBox("none", 48), 0);
    EXPECT_EQ(SendAfxMessageBox(1, 292), -1);

    link.main = &mainWindow;
    EXPECT_EQ(PostAfxMessageBox("to main", 48), 1);
    // From here on the manager window takes the messages, although the main window is still set.
    link.manager = &managerWindow;
    EXPECT_EQ(PostAfxMessageBox(33851u, 48u), 1);
    // The answer must be queued before the send, which returns it.
    managerWindow.QueueAnswer(krv::kIdYes);
    EXPECT_EQ(SendAfxMessageBox(33852u, krv::kMbYesNoQuestion), krv::kIdYes);

    auto main = mainWindow.Messages();
    ASSERT_EQ(main.size(), 1u);
    EXPECT_EQ(main[0].msg, 1062u);
    EXPECT_EQ(main[0].wParam, 48u);
    EXPECT_EQ(main[0].Text(), "to main");
    auto mgr = managerWindow.Messages();
    ASSERT_EQ(mgr.size(), 2u);
    EXPECT_EQ(mgr[0].Text(), "Text 33851");
    EXPECT_FALSE(mgr[0].sent);
    EXPECT_EQ(mgr[1].Text(), "Text 33852");
    // 292 is the yes/no question style passed above; the style travels in wParam.
    EXPECT_EQ(mgr[1].wParam, 292u);
    EXPECT_TRUE(mgr[1].sent);
}

TEST_F(HelpersHostTest, MessageBoxWithoutLiveWindowIsDropped)
{
    link.main = &mainWindow;
    mainWindow.SetAlive(false);
    EXPECT_EQ(PostAfxMessageBox("gone", 48), 0);
    EXPECT_EQ(SendAfxMessageBox("gone", 48), -1);
    link.manager = &managerWindow;
    // Neither window is alive now, and the message is dropped without being recorded.
    managerWindow.SetAlive(false);
    EXPECT_EQ(PostAfxMessageBox("refused", 48), 0);  // the payload is destroyed with the refused post
    EXPECT_EQ(managerWindow.Count(), 0u);
}

// A message box counts as a notice of the thread that asked for it, taken
// by a window or not; another thread's notices leave the count alone.
TEST_F(HelpersHostTest, MessageBoxesCountAsNoticesOfTheirThread)
{
    // Only the difference counts, as earlier tests on this thread may have raised the number. The
    // dropped message is one of the three.
    const unsigned before = krv::NoticesOnThisThread();
    EXPECT_EQ(PostAfxMessageBox("no window", 48), 0);
    link.main = &mainWindow;
    EXPECT_EQ(PostAfxMessageBox("to main", 48), 1);
    mainWindow.QueueAnswer(krv::kIdYes);
    EXPECT_EQ(SendAfxMessageBox("asked", krv::kMbYesNoQuestion), krv::kIdYes);
    EXPECT_EQ(krv::NoticesOnThisThread(), before + 3);

    unsigned other = 0;
    std::thread([&] {
        const unsigned start = krv::NoticesOnThisThread();
        PostAfxMessageBox("elsewhere", 48);
        other = krv::NoticesOnThisThread() - start;
    }).join();
    EXPECT_EQ(other, 1u);
    EXPECT_EQ(krv::NoticesOnThisThread(), before + 3);
}

TEST_F(HelpersHostTest, MainWindowCheckStaysFalseOnceTheWindowIsGone)
{
    EXPECT_TRUE(CheckMainWindowThread());  // not known yet
    link.manager = &managerWindow;
    EXPECT_TRUE(CheckMainWindowThread());
    // Once a known window was found dead, the answer stays false even when it comes alive again;
    // only the reset clears that.
    managerWindow.SetAlive(false);
    EXPECT_FALSE(CheckMainWindowThread());
    managerWindow.SetAlive(true);
    EXPECT_FALSE(CheckMainWindowThread());

    krv::ResetMainWindowCheck();
    EXPECT_TRUE(CheckMainWindowThread());
    // No window means gone only after one was seen; before that, the first check of this test
    // still answered true.
    link.manager = nullptr;  // the host no longer hands out the window it had
    EXPECT_FALSE(CheckMainWindowThread());
}

TEST_F(HelpersHostTest, MainWindowCheckFromManyThreads)
{
    link.manager = &managerWindow;
    std::vector<std::thread> threads;
    std::atomic<int> alive{0};
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 200; ++i)
                if (CheckMainWindowThread())
                    ++alive;
        });
    for (auto& t : threads)
        t.join();
    // Eight threads with 200 checks each: every one must answer true, including those that meet
    // the first check at the same moment.
    EXPECT_EQ(alive.load(), 1600);
}

TEST(HelpersTest, MessagePumpDispatchesTheThreadsQueue)
{
    std::vector<unsigned> seen;
    // The queue belongs to its thread, so a new thread starts with an empty one. Posted messages
    // wait there until the pump runs and hands them to the handler in order.
    std::thread worker([&] {
        auto queue = krv::ThreadMessageQueue::ForCurrentThread();
        queue->SetHandler([&](krv::ThreadMessageQueue::Message& m) { seen.push_back(m.msg); });
        queue->Post(1100, 0);
        queue->Post(1101, 0);
        MessagesVerarbeiten();
        MessagesVerarbeiten();  // empty queue: returns at once
    });
    worker.join();
    EXPECT_EQ(seen, (std::vector<unsigned>{1100, 1101}));
    MessagesVerarbeiten();  // a thread without messages
}

// ---- Window keys ----------------------------------------------------------

class FakeWindow : public krv::WindowDescription {
public:
    FakeWindow(const FakeWindow* parent, std::string cls, int id) : parent(parent), cls(std::move(cls)), id(id) {}
    const WindowDescription* Parent() const override { return parent; }
    std::string RuntimeClassName() const override { return cls; }
    int ControlId() const override { return id; }
    std::optional<std::pair<int, int>> PaneOf(const WindowDescription& child) const override
    {
        // The pane is recognised by its address, so another window with the same class and id is
        // not taken for it.
        if (splitter && &child == paneChild)
            return std::make_pair(row, col);
        return std::nullopt;
    }
    const FakeWindow* parent;
    std::string cls;
    int id;
    bool splitter = false;
    const WindowDescription* paneChild = nullptr;
    int row = 0, col = 0;
};

TEST(HelpersTest, WindowKeyFollowsTheHierarchy)
{
    EXPECT_EQ(getNameGlobal(nullptr), "");
    FakeWindow frame(nullptr, "CMainFrame", 59392);
    EXPECT_EQ(getNameGlobal(&frame), "CMainFrame59392");
    FakeWindow splitter(&frame, "CSplitterWnd", 59648);
    FakeWindow view(&splitter, "CGLViewDxf", 59648);
    splitter.splitter = true;
    splitter.paneChild = &view;
    splitter.col = 1;
    // Class names run from the top window down, and only the last one carries its control id. A
    // splitter on the way adds the row and column of the pane instead: row 0 and column 1 give
    // "01". As the last window it ends with its own id, like the others.
    EXPECT_EQ(getNameGlobal(&view), "CMainFrame.CSplitterWnd01.CGLViewDxf59648");
    EXPECT_EQ(getNameGlobal(&splitter), "CMainFrame.CSplitterWnd59648");
    EXPECT_EQ(BrowseFolderCallback(nullptr, 1, 0, 0), 0);
}

}  // namespace
