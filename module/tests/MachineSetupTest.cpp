// Machine set-up and tear-down on a copy of the example installation.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "foundation/Helpers.h"
#include "foundation/HostLink.h"
#include "frame/FehlerDaten.h"
#include "frame/GlobalMachineManager.h"
#include "frame/MachineModuleEntry.h"
#include "frame/StoerkonturDatei.h"
#include "frame/StoerkonturDateiText.h"
#include "frame/StoerkonturVariable.h"
#include "machine/ContourClamp.h"
#include "machine/MachineData_Krv.h"
#include "machine/Machine_Krv.h"
#include "machine/SaveMachine.h"
#include "machine/Spanneinheit.h"
#include "module/GlobalMachineAccess_Krv.h"
#include "platform/HostWindow.h"
#include "platform/Settings.h"
#include "production/PLC_Daten_Krv.h"
#include "production/SavePLC_Daten.h"
#include "production/TaskCoordination.h"
#include "ui/ClampPositionConfigDialog.h"

namespace {

namespace fs = std::filesystem;

// Each test gets its own copy of the example installation, a manager with only machine type 8
// filled, and a recording window whose messages show which boxes appeared. SetUp publishes the
// manager through a global pointer and the host link but does not set the machine up. Tests call
// InitMachine themselves, so they can first remove, empty or damage files in the copy. The worker
// count is shared by the whole process, so each test must end with no worker running, which
// TearDown checks.
class MachineSetupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Process id plus random number keeps test processes running at the same time out of each
        // other's folder. The recursive copy has no overwrite option, so it would throw on files
        // already there.
        std::random_device rd;
        root_ = fs::temp_directory_path() / ("krv_setup_" + std::to_string(::getpid()) + "_" + std::to_string(rd()));
        fs::copy(fs::path(KRV_SOURCE_DIR) / "examples/krv", root_, fs::copy_options::recursive);
        ASSERT_TRUE(krv::Settings::Instance().Load(root_ / "krv-settings.reg"));

        manager_.m_pMainWindow = &window_;
        // Each id gets a text of its own, so a recorded box can be traced back to its id by
        // comparing texts.
        for (unsigned id : {34755u, 34756u, 34757u, 34759u, 35002u, 35085u})
            manager_.m_StringTable[id] = "text " + std::to_string(id);
        // The %1 stands where a file name is filled in; the damaged box file test replaces it to
        // build the text it expects.
        manager_.m_StringTable[33861] = "text 33861: %1";
        manager_.m_RealMachine = CMachineIdentifier(8, 1, "Default");
        manager_.m_ActivMachine = manager_.m_RealMachine;
        // The modules are indexed by machine type, so type 8 needs nine slots.
        manager_.m_MachineModules.resize(9);
        manager_.m_MachineModules[8] = std::make_unique<CMachineModuleEntry>(8);
        g_pGlobalMachineManager = &manager_;
        krv::SetHostLink(&manager_);
        // The delay is a setting of the class, not of one object. It would carry over into later
        // tests, which is why TearDown puts kStartDelay back.
        CTaskCoordination::SetStartDelay(std::chrono::milliseconds(0));
        NewAccess();
    }

    void TearDown() override
    {
        // The access object goes while the global pointer and the host link are still set, because
        // a worker may read through the manager until it has ended. Only after the count is
        // checked are both withdrawn.
        manager_.m_MachineModules[8]->ResetMachineAccess();
        EXPECT_EQ(CTaskCoordination::GetRunningWorkerThreads(), 0);
        CTaskCoordination::SetStartDelay(CTaskCoordination::kStartDelay);
        krv::SetHostLink(nullptr);
        g_pGlobalMachineManager = nullptr;
        // With an error code the removal does not throw, so a folder that cannot be deleted does
        // not fail the test.
        std::error_code ec;
        fs::remove_all(root_, ec);
    }

    void NewAccess()
    {
        // The old access object, and with it any worker, is gone before the new one is entered.
        // The cast below is valid because the entry has just been given exactly this type.
        manager_.m_MachineModules[8]->ResetMachineAccess();
        manager_.m_MachineModules[8]->SetMachineAccess(std::make_unique<CGlobalMachineAccess_Krv>());
        access_ = static_cast<CGlobalMachineAccess_Krv*>(manager_.GetMachineAccess(8));
    }

    fs::path Configuration() const { return root_ / "Machines/KRV_Default/Configuration"; }

    // Waits until the worker thread has run a few cycles.
    static bool WaitForCycles(const CTaskCoordination& tc, long cycles)
    {
        // Polls at most 300 times with 10 ms between, so it gives up after roughly three seconds.
        // The count is read once more on return, so a cycle finished during the last sleep still
        // counts.
        for (int i = 0; i < 300 && tc.GetCycleCount() < cycles; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return tc.GetCycleCount() >= cycles;
    }

    bool ShowedText(unsigned id) { return BoxesWithText(id) > 0; }

    // Counts the boxes recorded since the last Clear. The whole text must match, so a box whose %1
    // has been filled in is not found this way.
    int BoxesWithText(unsigned id)
    {
        const std::string text = manager_.LoadText(id);
        int count = 0;
        for (const auto& m : window_.Messages())
            if (m.msg == krv::kMessageBoxRequest && m.Text() == text)
                ++count;
        return count;
    }

    fs::path root_;
    // Declared before the manager, which keeps a pointer to it: members are destroyed in reverse
    // order, so the window outlives the manager.
    krv::RecordingHostWindow window_;
    CGlobalMachineManager manager_;
    // Not owned: the module entry owns the object. The pointer dangles after ResetMachineAccess
    // until NewAccess sets it again.
    CGlobalMachineAccess_Krv* access_ = nullptr;
};

TEST_F(MachineSetupTest, BringsUpTheExampleMachineWithEveryObjectAndTheWorkerThread)
{
    ASSERT_TRUE(access_->InitMachine(nullptr));

    ASSERT_NE(access_->GetMaschinenVariablen(), nullptr);
    EXPECT_GT(access_->GetMaschinenVariablen()->GetSize(), 0);
    ASSERT_NE(access_->GetMachineData(), nullptr);
    ASSERT_NE(access_->GetMachine(), nullptr);
    ASSERT_NE(access_->GetSaveMachine(), nullptr);
    // Addresses are compared, so the saving object must work on this very machine and not on a
    // copy. The same holds for the PLC data below.
    EXPECT_EQ(access_->GetSaveMachine()->GetMachine(), access_->GetMachine());
    ASSERT_NE(access_->GetPLCDaten(), nullptr);
    ASSERT_NE(access_->GetSavePLCDaten(), nullptr);
    EXPECT_EQ(access_->GetSavePLCDaten()->GetDaten(), access_->GetPLCDaten());
    ASSERT_NE(access_->m_pClampPositionDialog, nullptr);
    // The dialog points at a list inside the machine, so it has to be redirected whenever a set-up
    // replaces the machine.
    EXPECT_EQ(access_->m_pClampPositionDialog->GetClampList(), &access_->GetMachine()->m_Spanneinheiten);
    ASSERT_EQ(access_->m_StoerkonturDateien.size(), 1u);
    EXPECT_TRUE(access_->m_StoerkonturDateien[0].IstGelesen());

    // The manager hands the objects out by machine type.
    EXPECT_EQ(manager_.GetSaveMachinePointer(8), access_->GetSaveMachine());
    EXPECT_EQ(manager_.GetSavePLCDatenPointer(8), access_->GetSavePLCDaten());

    const CMachine_Krv& machine = *access_->GetMachine();
    EXPECT_EQ(machine.GetMachineKey(), 8);
    EXPECT_EQ(machine.m_Spanneinheiten.GetSize(), access_->GetMachineData()->m_nClampCount);
    EXPECT_EQ(machine.m_Magazinplaetze.GetSize(),
              static_cast<int>(access_->GetMachineData()->m_MagazinePlaceMainDataArray.size()));

    CTaskCoordination_Krv* tc = access_->GetTaskCoordination();
    ASSERT_NE(tc, nullptr);
    EXPECT_TRUE(tc->IsWorkerThreadRunning());
    // A running flag alone would also hold for a thread stuck before its loop; three counted
    // cycles show that it works.
    EXPECT_TRUE(WaitForCycles(*tc, 3));
    EXPECT_EQ(CTaskCoordination::GetRunningWorkerThreads(), 1);
    EXPECT_FALSE(ShowedText(34757));
}

TEST_F(MachineSetupTest, SecondSetUpStopsTheFirstThreadAndEndsWithOneRunning)
{
    ASSERT_TRUE(access_->InitMachine(nullptr));
    CTaskCoordination_Krv* first = access_->GetTaskCoordination();
    // The first worker must be inside its loop, so that the second set-up really has a busy thread
    // to stop.
    ASSERT_TRUE(WaitForCycles(*first, 2));

    ASSERT_TRUE(access_->InitMachine(nullptr));
    // A new machine may be allocated at the old address, so only non-null and the links between
    // the objects are checked, not a changed pointer.
    EXPECT_NE(access_->GetMachine(), nullptr);
    EXPECT_EQ(access_->GetSaveMachine()->GetMachine(), access_->GetMachine());
    EXPECT_EQ(CTaskCoordination::GetRunningWorkerThreads(), 1);
    EXPECT_TRUE(WaitForCycles(*access_->GetTaskCoordination(), 2));
    // The dialog is on the new machine's clamp units.
    EXPECT_EQ(access_->m_pClampPositionDialog->GetClampList(), &access_->GetMachine()->m_Spanneinheiten);
}

TEST_F(MachineSetupTest, FailedSecondSetUpLeavesTheThreadStoppedAndTheOldObjectsInPlace)
{
    ASSERT_TRUE(access_->InitMachine(nullptr));
    ASSERT_TRUE(WaitForCycles(*access_->GetTaskCoordination(), 1));
    const CMachine_Krv* machine = access_->GetMachine();
    // The machine data cannot be had any more.
    fs::remove(Configuration() / "MachineData_2.xml");
    // The worker is stopped before the failing step is reached and is not started again, while the
    // machine pointer stays as it was. A caller that gets false here still has a machine but no
    // running cycle.
    EXPECT_FALSE(access_->InitMachine(nullptr));
    EXPECT_TRUE(ShowedText(34757));
    EXPECT_EQ(CTaskCoordination::GetRunningWorkerThreads(), 0);
    EXPECT_EQ(access_->GetMachine(), machine);
}

TEST_F(MachineSetupTest, TearDownStopsTheRunningThreadBeforeItFreesTheMachine)
{
    ASSERT_TRUE(access_->InitMachine(nullptr));
    ASSERT_TRUE(WaitForCycles(*access_->GetTaskCoordination(), 3));
    // The thread locks the machine in every cycle; freeing it under the
    // running thread would be a use after free (the sanitizer build shows it).
    manager_.m_MachineModules[8]->ResetMachineAccess();
    EXPECT_EQ(CTaskCoordination::GetRunningWorkerThreads(), 0);
    // The reset left access_ dangling, so it gets a live object again.
    NewAccess();
}

// The worker reads the access object through the manager: it has ended
// before the manager's entry lets go of the object.
TEST_F(MachineSetupTest, ResetStopsTheWorkerBeforeTheAccessObjectGoes)
{
    // A thread count cannot be -1, so the test also fails if the destructor never ran.
    int runningAtDestruction = -1;
    // The body of a derived destructor runs before the base destructor. The count is therefore
    // taken before the base class could stop a worker itself, and zero proves that the reset had
    // already done it.
    struct Watched : CGlobalMachineAccess_Krv {
        explicit Watched(int& out) : out_(out) {}
        ~Watched() override { out_ = CTaskCoordination::GetRunningWorkerThreads(); }
        int& out_;
    };
    manager_.m_MachineModules[8]->ResetMachineAccess();
    manager_.m_MachineModules[8]->SetMachineAccess(std::make_unique<Watched>(runningAtDestruction));
    access_ = static_cast<CGlobalMachineAccess_Krv*>(manager_.GetMachineAccess(8));
    ASSERT_TRUE(access_->InitMachine(nullptr));
    ASSERT_TRUE(WaitForCycles(*access_->GetTaskCoordination(), 2));
    manager_.m_MachineModules[8]->ResetMachineAccess();
    EXPECT_EQ(runningAtDestruction, 0);
    NewAccess();
}

// An empty variables file stops the set-up and stays as it is.
TEST_F(MachineSetupTest, EmptyVariablesFileIsNeitherUpgradedNorTaken)
{
    // Truncating leaves the file in place with no content, which is a different case from a
    // missing file, where the import is offered.
    std::ofstream(Configuration() / "SYSTEM_DATA.TXT", std::ios::trunc).close();
    EXPECT_FALSE(access_->InitMachine(nullptr));
    EXPECT_EQ(fs::file_size(Configuration() / "SYSTEM_DATA.TXT"), 0u);
    EXPECT_EQ(CTaskCoordination::GetRunningWorkerThreads(), 0);
}

// A save killed before its rename left its temporary file: the next set-up removes it.
TEST_F(MachineSetupTest, SetUpRemovesTemporaryFilesOfKilledSaves)
{
    // Yields a process id that belongs to no running process. The child leaves with _exit, so it
    // runs none of the exit handlers inherited from the test, and waitpid is needed because an
    // unreaped child still holds its id.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
        ::_exit(0);
    ASSERT_EQ(::waitpid(child, nullptr, 0), child);
    // The writer's process id is part of the name: child 4711 gives ".SYSTEM_DATA.TXT.tmp4711_0".
    const std::string suffix = ".tmp" + std::to_string(child) + "_0";
    const fs::path stale = Configuration() / (".SYSTEM_DATA.TXT" + suffix);
    std::ofstream(stale) << "half";
    // The job's folders the module writes are cleaned as well; a file of a
    // writer that still runs stays.
    manager_.m_strDirStatusdateien = (root_ / "State").string();
    manager_.m_strDirAuftragsdateien = (root_ / "Jobs").string();
    manager_.m_strDirStaebe = (root_ / "Bars").string();
    const std::vector<fs::path> job = {root_ / "State" / (".AktuelleJobDatei.TXT" + suffix),
                                       root_ / "Jobs" / (".BGE00001.01.xml" + suffix),
                                       root_ / "Bars" / (".Stab.xml" + suffix)};
    for (const fs::path& p : job)
        std::ofstream(p) << "half";
    // Carries the id of this test process, which is alive, so the clean-up must take the file for
    // a save in progress.
    const fs::path running = root_ / "State" / (".ST_Job.TXT.tmp" + std::to_string(::getpid()) + "_0");
    std::ofstream(running) << "busy";
    ASSERT_TRUE(access_->InitMachine(nullptr));
    EXPECT_FALSE(fs::exists(stale));
    for (const fs::path& p : job)
        EXPECT_FALSE(fs::exists(p)) << p;
    EXPECT_TRUE(fs::exists(running));
}

TEST_F(MachineSetupTest, FailingStepsShowTheirTextAndAnswerFalse)
{
    struct Case {
        const char* name;
        fs::path remove;
        unsigned text;
    };
    // Each row takes away one thing and names the text of the step that needs it.
    const Case cases[] = {
        {"settings", root_ / "Configuration/Settings.xml", 34755},
        {"machine data", Configuration() / "MachineData_2.xml", 34757},
        {"script files", root_ / "Machines/KRV_Default/System", 34759},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The tree is rebuilt for every case, so that only this row's file or folder is missing.
        // Clearing the window keeps boxes of the previous case out of the count.
        fs::remove_all(root_);
        fs::copy(fs::path(KRV_SOURCE_DIR) / "examples/krv", root_, fs::copy_options::recursive);
        fs::remove_all(c.remove);
        window_.Clear();
        NewAccess();
        EXPECT_FALSE(access_->InitMachine(nullptr));
        // The failed step's box, shown once.
        EXPECT_EQ(BoxesWithText(c.text), 1);
        // With a fresh access object these steps fail before the task coordination is created, so
        // there is no worker to stop.
        EXPECT_EQ(access_->GetTaskCoordination(), nullptr);
        EXPECT_EQ(CTaskCoordination::GetRunningWorkerThreads(), 0);
    }
}

TEST_F(MachineSetupTest, MissingVariablesFileAsksForTheImportAndFailsWhenCancelled)
{
    fs::remove(Configuration() / "SYSTEM_DATA.TXT");
    window_.SetDefaultAnswer(0);  // the folder question goes unanswered
    EXPECT_FALSE(access_->InitMachine(nullptr));
    // Two texts are expected: the question about the import, then the failure of the step once it
    // goes unanswered. The variables object exists all the same, but is empty.
    EXPECT_TRUE(ShowedText(35085));
    EXPECT_TRUE(ShowedText(34756));
    ASSERT_NE(access_->GetMaschinenVariablen(), nullptr);
    EXPECT_EQ(access_->GetMaschinenVariablen()->GetSize(), 0);
}

TEST_F(MachineSetupTest, MissingSpindleBoxFileDoesNotStopTheSetUp)
{
    fs::remove(Configuration() / "SPINDEL_QUADER.TXT");
    EXPECT_TRUE(access_->InitMachine(nullptr));
    // The entry for the file stays in the list, merely marked as not read. Only a file that is
    // present but damaged stops the set-up.
    EXPECT_FALSE(access_->m_StoerkonturDateien[0].IstGelesen());
}

// A machine whose spindle or clamp boxes cannot be read cannot be checked for
// collisions: set-up fails, and the error names the file and the line.
TEST_F(MachineSetupTest, DamagedBoxFilesStopTheSetUp)
{
    for (const char* name : {kSpindelQuaderDatei, kSpannbockQuaderDatei}) {
        const fs::path file = Configuration() / name;
        std::string good;
        {
            // Binary mode keeps every byte, so the line ends can be swapped below and the file
            // restored exactly.
            std::ifstream in(file, std::ios::binary);
            good.assign(std::istreambuf_iterator<char>(in), {});
        }
        // Cuts right before the marker. Were the marker absent, find would give npos and the whole
        // intact file would be kept, so the expected failure would not come.
        const std::string cut = good.substr(0, good.find("Quaderindex = 2"));
        // Nothing at all, a cut at an arbitrary place (503 bytes of a 1000 byte file), the cut
        // before the marker, and bytes that are no box text.
        const std::string cases[] = {"", good.substr(0, good.size() / 2 + 3), cut, "\x01\x02garbage\n"};
        for (const std::string& damaged : cases) {
            {
                // The inner scope closes the stream, so the damaged content is on disk before the
                // set-up reads it.
                std::ofstream out(file, std::ios::binary | std::ios::trunc);
                out << damaged;
            }
            window_.Clear();
            NewAccess();
            EXPECT_FALSE(access_->InitMachine(nullptr)) << name << " " << damaged.size();
            bool named = false;
            // One matching record is enough: it must carry both the error number and the full path
            // of the damaged file.
            for (const auto& m : window_.Messages())
                if (const auto* p = m.PayloadAs<krv::ErrorRecordPayload>())
                    named |= p->record.m_nFehlerNr == 33520 && p->record.m_strMeldung == file.string();
            EXPECT_TRUE(named) << name << " " << damaged.size();
            // Then one box saying that the file cannot be read, naming it.
            std::string notReadable = manager_.LoadText(33861);
            // The placeholder must be present, since replace throws when find returns npos.
            notReadable.replace(notReadable.find("%1"), 2, file.string());
            int boxes = 0;
            // Counted by hand because BoxesWithText would look for the text with its %1 still
            // unfilled.
            for (const auto& m : window_.Messages())
                boxes += m.msg == krv::kMessageBoxRequest && m.Text() == notReadable ? 1 : 0;
            EXPECT_EQ(boxes, 1) << name << " " << damaged.size();
            EXPECT_EQ(CTaskCoordination::GetRunningWorkerThreads(), 0);
        }
        // CR-only line ends read as line ends.
        std::string crOnly = good;
        std::replace(crOnly.begin(), crOnly.end(), '\n', '\r');
        {
            std::ofstream out(file, std::ios::binary | std::ios::trunc);
            out << crOnly;
        }
        window_.Clear();
        NewAccess();
        EXPECT_TRUE(access_->InitMachine(nullptr)) << name;
        {
            // Puts the good content back, so that in the next round only the other file is
            // damaged.
            std::ofstream out(file, std::ios::binary | std::ios::trunc);
            out << good;
        }
    }
}

// The clamp box file is read once per set-up: every clamp contour of the
// machine is evaluated from the lines read then.
TEST_F(MachineSetupTest, ClampBoxFileIsReadOncePerSetUp)
{
    ASSERT_TRUE(access_->InitMachine(nullptr));
    ASSERT_NE(access_->m_pSpannbockQuaderText, nullptr);
    EXPECT_TRUE(access_->m_pSpannbockQuaderText->IstGelesen());
    EXPECT_EQ(access_->m_pSpannbockQuaderText->GetPfad(), Configuration() / kSpannbockQuaderDatei);
    // The file is gone, the contours are still built from what was read.
    fs::remove(Configuration() / kSpannbockQuaderDatei);
    CMachine_Krv* machine = access_->m_pMachine;
    ASSERT_NE(machine, nullptr);
    std::vector<std::unique_ptr<CContourClamp>> contours;
    int index = -1;
    ASSERT_TRUE(machine->GetClampContour(contours, index, {}, 0));
    ASSERT_EQ(contours.size(), 1u);
    EXPECT_GE(contours[0]->m_Quader.size(), 4u);
}

// The clamp contour from which the interference regions measure their clamp
// records stands at clamp position 0, wherever the first clamp stands now:
// the records are then clamp positions.
TEST_F(MachineSetupTest, ClampContourOfTheRegionsStandsAtClampPositionZero)
{
    ASSERT_TRUE(access_->InitMachine(nullptr));
    CMachine_Krv* machine = access_->m_pMachine;
    ASSERT_NE(machine, nullptr);
    // Puts the first clamp at the given position, builds its contour anew and returns the extent
    // over all its boxes. The result comes back through references because ASSERT macros need a
    // function returning void.
    auto bounds = [&](double firstClampAt, CVektor& lo, CVektor& hi) {
        machine->m_Spanneinheiten[0]->m_dSpannposition = firstClampAt;
        std::vector<std::unique_ptr<CContourClamp>> contours;
        int index = -1;
        ASSERT_TRUE(machine->GetClampContour(contours, index, {}, 0));
        ASSERT_EQ(contours.size(), 1u);
        // The limits start inside out, so the first box sets both: one reaching from -50 to 50 in
        // x gives lo.x = -50 and hi.x = 50.
        lo = CVektor(1e9, 1e9, 1e9);
        hi = CVektor(-1e9, -1e9, -1e9);
        for (CKollQuader box : contours[0]->m_Quader)
            box.MinMaxErweitern(lo, hi);
    };
    CVektor lo1, hi1, lo2, hi2;
    // If the clamp's position entered the contour, the x limits of the two calls would differ by
    // 2000 - 450 = 1550.
    bounds(450.0, lo1, hi1);
    bounds(2000.0, lo2, hi2);
    EXPECT_DOUBLE_EQ(lo1.x, lo2.x);
    EXPECT_DOUBLE_EQ(hi1.x, hi2.x);
    // The block reaches to either side of its position.
    EXPECT_LT(lo1.x, 0.0);
    EXPECT_GT(hi1.x, 0.0);
}

TEST_F(MachineSetupTest, AccessWithoutSetUpDeletesOnlyItsMembers)
{
    // Objects lent by a caller are not the access object's.
    CMachineData_Krv lent;
    // The lent object lives on the stack, so a delete by the access object would be an invalid
    // free. The reset comes while it is still alive, and getting past it is the whole test.
    access_->m_pMachineData = &lent;
    manager_.m_MachineModules[8]->ResetMachineAccess();
    NewAccess();
    SUCCEED();
}

}  // namespace
