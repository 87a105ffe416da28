// The program start of the task coordination: the tasks, the handshake with
// the PLC step by step and against the PLC simulator, "FILLAV.TAB", the
// mounted programs, the clamp check and the booking of the machined parts.

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include "foundation/Helpers.h"
#include "foundation/HostLink.h"
#include "frame/FehlerDaten.h"
#include "frame/GlobalMachineAccess.h"
#include "frame/GlobalMachineManager.h"
#include "frame/MachineModuleEntry.h"
#include "frame/tests/ManagerTestSupport.h"
#include "jobs/BgDaten.h"
#include "machine/Machine.h"
#include "machine/MachineData_Krv.h"
#include "machine/MachineJobServices.h"
#include "machine/Magazinplatz.h"
#include "machine/PlaceContent.h"
#include "machine/PlaceWorkflowData.h"
#include "machine/SaveMachine.h"
#include "machine/WorkInfo.h"
#include "platform/HostWindow.h"
#include "platform/Settings.h"
#include "production/Booking.h"
#include "production/KrvPlcClient.h"
#include "production/PLC_Daten_Krv.h"
#include "production/PlcTelegram.h"
#include "production/Produced.h"
#include "production/SavePLC_Daten.h"
#include "production/TaskCoordination.h"
#include "production/tests/FakeNcProgram.h"
#include "tools/PlcSimulator.h"

namespace {

// Workflow data that plan the given clamps in the first clamp work group.
class PlannedClamps : public CPlaceWorkflowData {
public:
    // The copy takes the clamp positions along, so a cloned place plans the same clamps.
    std::unique_ptr<CPlaceWorkflowData> ClonePlaceWorkflow() const override
    {
        return std::make_unique<PlannedClamps>(*this);
    }
    // Nothing to do, because this class holds no links to entries or parts.
    void RepointLinks(const EntryMap&, const BgMap&) override {}
    std::vector<std::pair<int, double>> GetPlannedClampPositions() const override { return positions; }
    // Pairs of clamp index and position; the clamp tests vary the index and leave the position at
    // 100.0.
    std::vector<std::pair<int, double>> positions;
};

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using TC = CTaskCoordination_Krv;

// The least a place can hold for these tests: a name and, if wanted, head data. A clone shares the
// head data pointer, so the test that owns the data must keep it alive while the content is in
// use.
class Part : public CPlaceContent {
public:
    explicit Part(std::string name, CBgDaten* bg = nullptr) : m_strName(std::move(name)), m_pBg(bg) {}
    std::unique_ptr<CPlaceContent> Clone() const override { return std::make_unique<Part>(*this); }
    std::string GetBgName() const override { return m_strName; }
    CProfilDaten* GetProfilDaten() const override { return nullptr; }
    bool GetProfileWidth(double& width) const override
    {
        // The width is set even though the answer is "unknown", so a caller never reads an
        // uninitialised value.
        width = 0.0;
        return false;
    }
    CBgDaten* GetBgDaten() const override { return m_pBg; }
    std::string m_strName;
    CBgDaten* m_pBg = nullptr;  // not owned
};

// Records what the booking reports. The worker thread may call in while the test thread polls, so
// the lists are guarded by the mutex, and Counted() returns a copy made under the lock.
class CountingJobServices : public krv::MachineJobServices {
public:
    void ReadBgKopfdaten(const CWorkInfo&) override {}
    bool HasBgKopfdaten(const std::string&) override { return true; }
    // Counts the part and, as the manager's handling does, logs it.
    bool IncrementBgCount(const std::string& bgName) override
    {
        {
            // The lock covers only the list, so the file work of the log below does not hold up a
            // test that polls Counted(). The name is in the list before the log is written, so a
            // count that has arrived does not yet prove a log entry.
            std::lock_guard<std::mutex> lock(mutex);
            counted.push_back(bgName);
        }
        CWorkInfo record(bgName, true);
        record.m_strTexte[CWorkInfo::kElementName] = bgName;
        // No folder is passed here. The tests find the log under the manager's error log folder,
        // which SetUp sets to "Log" in the test folder.
        CProducedMessages::BarNotifyReady(record);
        return true;
    }
    void StabFertigmeldungBearbeiten(const CWorkInfo& record) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        bars.push_back(record.GetBgName());
    }
    bool HasStab(const std::string&) override { return true; }
    std::vector<std::string> Counted()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return counted;
    }
    std::mutex mutex;
    std::vector<std::string> counted;
    std::vector<std::string> bars;
};

std::string ReadAll(const fs::path& file)
{
    // Binary mode keeps the carriage returns, which the comparisons with "\r\n" need.
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Most tests drive the coordination by hand: CycleStep() does one step on the test thread, and
// Answer() plays the PLC by writing into plc_. The tests with the simulator start the worker
// thread instead and must stop it before they read the places or start the next round.
class ProgramStartTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir_ = fs::temp_directory_path() / ("krv-start-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "NC");
        fs::create_directories(dir_ / "Log");
        manager_.m_pMainWindow = &window_;
        access_ = krvtest::AddDefaultMachine(manager_);
        manager_.m_strDirFehlerprotokolle = (dir_ / "Log").string();
        manager_.m_MainKonfiguration.m_bBueroVersion = false;
        // The access object gets plain pointers to members of this fixture, which TearDown takes
        // back before the members are destroyed.
        access_->m_pSavePLCDaten = &plcProxy_;
        access_->m_pSaveMachine = &machineProxy_;
        access_->m_strDirNcFiles = (dir_ / "NC").string();
        g_pGlobalMachineManager = &manager_;
        krv::SetHostLink(&manager_);
        krv::ResetMainWindowCheck();
        krv::SetMachineJobServices(&services_);
        // Without the delay a start is dispatched in the next CycleStep(), which the tests that
        // step by hand count on.
        CTaskCoordination::SetStartDelay(0ms);
        plc_.m_nStatusEmpfangen = 1;  // as after the PLC's first status reply
    }
    void TearDown() override
    {
        // The coordination is stopped first, while the manager, the services and the data it works
        // with are still in place.
        tc_.Stop();
        // These times are static and outlast the fixture. A test that shortened them must not
        // change the tests that follow.
        CTaskCoordination::SetStartDelay(CTaskCoordination::kStartDelay);
        CTaskCoordination::SetPlcReplyTimeout(CKrvPlcClient::kReplyTimeout);
        krv::SetMachineJobServices(nullptr);
        access_->m_pSavePLCDaten = nullptr;
        access_->m_pSaveMachine = nullptr;
        // Some tests point this at a local variable of their own, which no longer exists at this
        // point.
        access_->m_pMachineData = nullptr;
        krv::SetHostLink(nullptr);
        krv::ResetMainWindowCheck();
        g_pGlobalMachineManager = nullptr;
        fs::remove_all(dir_);
    }

    CMagazinplatz& AddPart(const std::string& bg)
    {
        auto place = std::make_unique<CMagazinplatz>();
        place->m_nBelegt = 1;
        place->m_pTeilabschnitt = std::make_unique<Part>(bg);
        // The reference is taken before the move. Moving the unique_ptr leaves the place where it
        // is on the heap, so the reference stays good until the list of places is cleared.
        CMagazinplatz& ref = *place;
        machine_.m_Magazinplaetze.Add(std::move(place));
        return ref;
    }
    // The PLC has answered the last message with the given status.
    void Answer(int status)
    {
        // A step of the handshake waits as long as the message is pending. Clearing the flag
        // together with setting the status is what makes up an answer; the next CycleStep() then
        // acts on it.
        plc_.m_bMeldungAnstehend = false;
        plc_.m_nLinkStatus = status;
    }
    std::array<int16_t, 3> LastMessage() const { return plc_.m_nMeldungsWorte; }
    std::vector<int> ErrorNumbers() const
    {
        std::vector<int> numbers;
        for (const auto& m : window_.Messages())
            if (const auto* error = m.PayloadAs<krv::ErrorRecordPayload>())
                numbers.push_back(error->record.m_nFehlerNr * 1000 + error->record.m_nGruppe);
        return numbers;
    }
    std::vector<intptr_t> StatusTexts() const
    {
        std::vector<intptr_t> texts;
        for (const auto& m : window_.Messages())
            if (m.msg == CTaskCoordination::kMsgStatusText)
                if (const auto* n = m.PayloadAs<krv::NumberPayload>())
                    texts.push_back(n->value);
        return texts;
    }
    // Aborts a start under way and runs the abort states back to idle.
    void BackToIdle()
    {
        ASSERT_TRUE(tc_.AbortTask());
        // At most four steps, so that an abort that never comes to rest fails the check below
        // instead of hanging the test.
        for (int i = 0; i < 4 && (tc_.GetTask() != 0 || tc_.GetState() != 0 || tc_.IsAborting()); ++i)
            tc_.CycleStep();
        // No PLC is there to take back the pending message and the abort request, so the helper
        // does it; otherwise they would carry over into the next start.
        plc_.m_bMeldungAnstehend = false;
        plc_.m_bAbbruchAnforderung = 0;
        ASSERT_EQ(tc_.GetState(), 0);
    }
    // Runs the handshake of a started program up to the running program (65).
    void RunUpToStartRequest()
    {
        // Needs the link up and a task already accepted. Each further step needs an answer first,
        // because the state does not move while a message is pending.
        tc_.CycleStep();  // dispatch: state 60; "FILLAV.TAB" and (1, 7, 85)
        ASSERT_EQ(tc_.GetState(), 61);
        Answer(0);
        tc_.CycleStep();  // (2, 0, 0)
        ASSERT_EQ(tc_.GetState(), 62);
        Answer(0);
        tc_.CycleStep();  // (1, 4, 0, name)
        ASSERT_EQ(tc_.GetState(), 63);
        Answer(0);
        tc_.CycleStep();
        // State 63 sends no message that a caller has to check here; it needs its own answer to
        // reach 64, and 64 needs one more before the requests are raised.
        ASSERT_EQ(tc_.GetState(), 64);
        Answer(0);
        tc_.CycleStep();  // start and continue requests
        ASSERT_EQ(tc_.GetState(), 65);
    }

    fs::path dir_;
    krv::RecordingHostWindow window_;
    CGlobalMachineManager manager_;
    CGlobalMachineAccess* access_ = nullptr;
    CPLC_Daten_Krv plc_;
    CSavePLC_Daten plcProxy_{&plc_};
    CMachine machine_;
    CSaveMachine machineProxy_{&machine_};
    CountingJobServices services_;
    // Declared last and so destroyed first, while the manager, the PLC data, the machine and the
    // services above still exist.
    TC tc_;
};

TEST_F(ProgramStartTest, StartTaskTakesTypesTwoAndFourOnlyWhenNothingIsUnderWay)
{
    struct Case {
        int type;
        bool accepted;
    };
    // The accepted type stands last, because its task stays pending and would make every later
    // start fail for another reason.
    for (const Case c : {Case{0, false}, Case{1, false}, Case{3, false}, Case{5, false}, Case{6, false}, Case{7, false},
                         Case{2, true}}) {
        SCOPED_TRACE(c.type);
        // The program ends with each round, but its copy is fetched after the loop. The
        // coordination therefore cannot lean on the caller's object.
        FakeNcProgram program;
        EXPECT_EQ(tc_.StartTask(&program, c.type), c.accepted);
        EXPECT_EQ(tc_.GetTask(), c.accepted ? c.type : 0);
    }
    // Type 2 needs no generation: the copy is finished and no result is pending.
    std::unique_ptr<CNcProgramJob> copy;
    ASSERT_TRUE(tc_.GetNcProgramCopy(copy));
    ASSERT_TRUE(copy);
    EXPECT_TRUE(copy->IsFinished());
    // Starts at -1, so that the 0 below shows the call wrote a result.
    int result = -1;
    EXPECT_FALSE(tc_.GetTaskResult(result, 100));
    EXPECT_EQ(result, 0);
    EXPECT_EQ(tc_.GetProgramName(), "MPF0001");
    // A pending task refuses a second start and the set-up programs, which
    // say that they were not started.
    EXPECT_FALSE(tc_.StartTask(nullptr, 2));
    for (const krv::Outcome& refused : {tc_.StartFindViceProgram(), tc_.StartReferenceProgram()}) {
        ASSERT_FALSE(refused);
        EXPECT_EQ(refused.number(), krv::kErrSetUpBusyOrScriptMissing);
        // The refusal is handed back for the caller to report; the coordination has not told the
        // host itself.
        EXPECT_EQ(refused.told(), krv::Outcome::Told::ByCaller);
    }
    EXPECT_EQ(tc_.GetProgramName(), "MPF0001");
    // The refusal comes before the set-up program is written, so no file is left behind or
    // replaced by a start that does not happen.
    EXPECT_FALSE(fs::exists(dir_ / "NC" / "MPF0004"));

    // While the handshake runs (state 61) nothing starts either.
    tc_.SetLinkWord(1);
    tc_.CycleStep();
    ASSERT_EQ(tc_.GetState(), 61);
    EXPECT_FALSE(tc_.StartTask(nullptr, 2));
    EXPECT_EQ(tc_.StartFindViceProgram().number(), krv::kErrSetUpBusyOrScriptMissing);
    EXPECT_TRUE(tc_.IsBusy());
}

TEST_F(ProgramStartTest, ProgramSelectLineIsTheControllersPath)
{
    // The line is built with a backslash and a carriage return whatever system the test runs on,
    // because the controller reads it and not this machine.
    EXPECT_EQ(TC::ProgramSelectLine("C:\\NC", "MPF0001"), "C:\\NC\\MPF0001\r\n");
}

TEST_F(ProgramStartTest, HandshakeRunsThePartAndBooksIt)
{
    CMagazinplatz& place = AddPart("BG0001");
    tc_.SetLinkWord(1);
    ASSERT_TRUE(tc_.StartTask(nullptr, 2));

    // One step does the whole opening: it marks the place as prepared, writes "FILLAV.TAB" and
    // sends the first message. The file names the program before the PLC is told anything.
    tc_.CycleStep();
    EXPECT_EQ(place.m_nStatus, TC::kPlacePrepared);
    EXPECT_EQ(tc_.GetState(), 61);
    EXPECT_EQ(ReadAll(dir_ / "NC" / "FILLAV.TAB"), (dir_ / "NC").string() + "\\MPF0001\r\n");
    EXPECT_EQ(LastMessage(), (std::array<int16_t, 3>{1, 7, 85}));
    tc_.CycleStep();  // waits for the PLC's answer
    EXPECT_EQ(tc_.GetState(), 61);

    Answer(0);
    tc_.CycleStep();
    EXPECT_EQ(tc_.GetState(), 62);
    EXPECT_EQ(LastMessage(), (std::array<int16_t, 3>{2, 0, 0}));
    // Status 33 is not a failure, unlike the 5 in the test of failed steps. The state stays at 62,
    // the query goes out again, and the new message needs an answer of its own.
    Answer(33);  // asked again: the status query is repeated
    tc_.CycleStep();
    EXPECT_EQ(tc_.GetState(), 62);
    EXPECT_TRUE(plc_.m_bMeldungAnstehend);
    EXPECT_EQ(LastMessage(), (std::array<int16_t, 3>{2, 0, 0}));
    Answer(0);
    tc_.CycleStep();
    EXPECT_EQ(tc_.GetState(), 63);
    EXPECT_EQ(LastMessage(), (std::array<int16_t, 3>{1, 4, 0}));
    EXPECT_STREQ(plc_.m_szMeldungsText.data(), "MPF0001");
    Answer(0);
    tc_.CycleStep();
    Answer(0);
    tc_.CycleStep();
    EXPECT_EQ(tc_.GetState(), 65);
    // Both requests go up together but come down apart: continue as soon as the PLC reports the
    // program running, start only when the part is finished.
    EXPECT_EQ(plc_.m_bStartAnforderung, 1);
    EXPECT_EQ(plc_.m_bWeiterAnforderung, 1);

    tc_.CycleStep();  // not running yet
    EXPECT_EQ(tc_.GetState(), 65);
    // The place changes to "in machining" with the PLC's report that the program runs, not with
    // the request to start it. A start that never runs thus leaves the place prepared.
    plc_.m_bProgrammLaeuft = 1;
    tc_.CycleStep();
    EXPECT_EQ(tc_.GetState(), 66);
    EXPECT_EQ(plc_.m_bWeiterAnforderung, 0);
    EXPECT_EQ(place.m_nStatus, TC::kPlaceInMachining);

    plc_.m_bProgrammLaeuft = 0;
    plc_.m_bProgrammAngehalten = 1;  // held: continue is asked for
    // The hold does not leave state 66. The continue request simply follows the PLC: up while the
    // program is held, down again once it runs.
    tc_.CycleStep();
    EXPECT_EQ(tc_.GetState(), 66);
    EXPECT_EQ(plc_.m_bWeiterAnforderung, 1);
    plc_.m_bProgrammAngehalten = 0;
    plc_.m_bProgrammLaeuft = 1;
    tc_.CycleStep();
    EXPECT_EQ(plc_.m_bWeiterAnforderung, 0);

    plc_.m_bProgrammLaeuft = 0;
    // The finished part ends the run, but state 67 waits until the PLC takes its flag back. Only
    // then is the coordination idle and open for another start.
    plc_.m_bTeilFertig = 1;
    tc_.CycleStep();
    EXPECT_EQ(tc_.GetState(), 67);
    EXPECT_EQ(plc_.m_bStartAnforderung, 0);
    tc_.CycleStep();  // part completion still set
    EXPECT_EQ(tc_.GetState(), 67);
    plc_.m_bTeilFertig = 0;
    tc_.CycleStep();
    EXPECT_EQ(tc_.GetState(), 0);

    // Booked: the place moved on, the job services counted the part, the log has it.
    EXPECT_EQ(place.m_nStatus, CMachine::kStatusReported);
    EXPECT_EQ(services_.Counted(), std::vector<std::string>{"BG0001"});
    const fs::path log = CProducedMessages::GetFilename(dir_ / "Log");
    EXPECT_NE(ReadAll(log).find("BG0001"), std::string::npos);
    // Preparing the place posts nothing; the two messages belong to the start of machining and to
    // the booking.
    EXPECT_EQ(window_.CountOf(TC::kMsgPlacesChanged), 2u);  // 3 -> 4, booked
    const std::vector<intptr_t> texts = StatusTexts();
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.back(), TC::kTextPartDone);
    EXPECT_NE(std::find(texts.begin(), texts.end(), TC::kTextRunning), texts.end());
    EXPECT_TRUE(ErrorNumbers().empty());
}

TEST_F(ProgramStartTest, FailedStepsEndTheStartWithoutChangingThePlaces)
{
    struct Case {
        const char* what;
        int failAt;     // the state whose answer fails
        int status;     // the PLC's answer there
        bool linkDown;  // the link goes down instead
    };
    const Case cases[] = {
        {"state 61 gets an error status", 61, 5, false},
        {"state 62 gets status 5", 62, 5, false},
        {"state 64 gets status 7", 64, 7, false},
        {"the link is down when the message is sent", 61, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        window_.Clear();
        // All cases run in one fixture, so each round empties the window and the places to keep
        // the counts of the round before out of its own.
        machine_.m_Magazinplaetze.clear();
        CMagazinplatz& place = AddPart("BG0002");
        tc_.SetLinkWord(1);
        ASSERT_TRUE(tc_.StartTask(nullptr, 2));
        tc_.CycleStep();
        // Good answers lead up to the state under test. The ASSERT ends the loop if the start
        // fails too early, which would otherwise never reach that state.
        while (tc_.GetState() != c.failAt) {
            ASSERT_NE(tc_.GetState(), 0);
            Answer(0);
            tc_.CycleStep();
        }
        // The answer arrives before the link goes down, so the step gets as far as sending the
        // next message and fails there.
        Answer(c.status);
        if (c.linkDown)
            tc_.SetLinkWord(0);
        tc_.CycleStep();
        EXPECT_EQ(tc_.GetState(), 0);
        EXPECT_EQ(ErrorNumbers(), std::vector<int>{1000064});
        ASSERT_FALSE(StatusTexts().empty());
        EXPECT_EQ(StatusTexts().back(), TC::kTextStartFailed);
        // The program never ran, so the place is still prepared. For the same reason there is
        // nothing for the PLC to abort and no start request to take back.
        EXPECT_EQ(place.m_nStatus, TC::kPlacePrepared);
        EXPECT_EQ(plc_.m_bAbbruchAnforderung, 0);
        EXPECT_EQ(plc_.m_bStartAnforderung, 0);
        plc_.m_bMeldungAnstehend = false;
    }
}

// A failed start reaches the host as one error record with its number, kind
// and the host's words, posted after the step; a failed handshake then also
// tells the status line.
TEST_F(ProgramStartTest, FailuresArriveWithTheirNumberKindAndWords)
{
    // The words of an error record come from the manager's string table, so the tests fill in the
    // entries they expect to see.
    manager_.m_StringTable[TC::kTextStartFailed] = "Start failed";
    manager_.m_StringTable[TC::kTextClampAssignment] = "Clamps not assigned";
    struct Case {
        const char* what;
        std::vector<int> clamps;  // planned for the part
        int failAt;               // the handshake state that gets an error status, 0: none
        int number, kind;
        std::string words;
        bool statusText;
    };
    // Clamp 8 already fails in the first step, before any handshake state, hence failAt 0. Clamp 0
    // passes that check, so the second case gets through to state 62 and fails there on the PLC's
    // status 5.
    const Case cases[] = {
        {"a clamp outside the PLC's clamps", {8}, 0, 1003, 82, "Clamps not assigned", false},
        {"an error status in the handshake", {0}, 62, 1000, 64, "Start failed", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        window_.Clear();
        machine_.m_Magazinplaetze.clear();
        CMagazinplatz& place = AddPart("BG");
        auto workflow = std::make_unique<PlannedClamps>();
        for (int clamp : c.clamps)
            workflow->positions.emplace_back(clamp, 100.0);
        place.m_pWorkflowData = std::move(workflow);
        tc_.SetLinkWord(1);
        ASSERT_TRUE(tc_.StartTask(nullptr, 2));
        tc_.CycleStep();
        while (c.failAt != 0 && tc_.GetState() != c.failAt) {
            ASSERT_NE(tc_.GetState(), 0);
            Answer(0);
            tc_.CycleStep();
        }
        if (c.failAt != 0) {
            Answer(5);
            tc_.CycleStep();
        }
        EXPECT_EQ(tc_.GetState(), 0);
        std::vector<const CFehlerDaten*> records;
        std::size_t recordAt = 0, statusAt = 0;
        const auto& messages = window_.Messages();
        // Notes the positions in the order of arrival. The status text must stand behind the error
        // record, so its index has to be the greater one.
        for (std::size_t i = 0; i < messages.size(); ++i) {
            if (const auto* error = messages[i].PayloadAs<krv::ErrorRecordPayload>()) {
                records.push_back(&error->record);
                recordAt = i;
            }
            if (messages[i].msg == CTaskCoordination::kMsgStatusText)
                if (const auto* n = messages[i].PayloadAs<krv::NumberPayload>(); n && n->value == TC::kTextStartFailed)
                    statusAt = i;
        }
        // An ASSERT, because the checks below read the first record and need it to exist.
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0]->m_nFehlerNr, c.number);
        EXPECT_EQ(records[0]->m_nGruppe, c.kind);
        EXPECT_EQ(records[0]->m_strText1, c.words);
        if (c.statusText)
            EXPECT_GT(statusAt, recordAt);
        else
            EXPECT_EQ(statusAt, 0u);
        plc_.m_bMeldungAnstehend = false;
    }
}

// A generation that the user gives up while the task coordination stops: the
// question is asked, then the stop shows that it was given up.
TEST_F(ProgramStartTest, StopShowsAGivenUpGenerationAfterTheQuestion)
{
    manager_.m_StringTable[CNcCreateThread::kTextGivenUp] = "Generation given up";
    // Shortened so that the question comes soon after the stop begins. The interval is static and
    // is put back after Stop().
    CNcCreateThread::SetAskInterval(100ms);
    auto shared = std::make_shared<FakeNcProgram::Shared>();
    // The generation cannot finish while this is set, so Stop() really meets one that is still
    // running. The flags are held by a shared_ptr and can outlive the program object.
    shared->hold.store(true);
    FakeNcProgram program(shared);
    ASSERT_TRUE(tc_.StartTask(&program, TC::kTaskGenerate));
    tc_.CycleStep();  // the generation starts and holds
    window_.Clear();
    // The answer has to be queued beforehand: Stop() blocks this thread until the question is
    // answered.
    window_.QueueAnswer(6);  // yes: give it up
    tc_.Stop();
    CNcCreateThread::SetAskInterval(CNcCreateThread::kAskEvery);
    // The generation is released only after Stop() has returned, which shows that the stop did not
    // wait for it to finish.
    shared->hold.store(false);
    std::vector<std::pair<bool, std::string>> boxes;  // sent (a question), text
    // A question is sent, because the asking side needs the answer back; the closing notice is
    // only posted. The flag in each pair tells the two apart.
    for (const auto& m : window_.Messages())
        if (m.msg == 1062)
            boxes.emplace_back(m.sent, m.Text());
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_TRUE(boxes[0].first);
    EXPECT_FALSE(boxes[1].first);
    EXPECT_EQ(boxes[1].second, "Generation given up");
}

TEST_F(ProgramStartTest, AbortWhileRunningPutsThePlacesBackAndRaisesTheAbortRequest)
{
    CMagazinplatz& place = AddPart("BG0003");
    tc_.SetLinkWord(1);
    ASSERT_TRUE(tc_.StartTask(nullptr, 2));
    RunUpToStartRequest();
    plc_.m_bProgrammLaeuft = 1;
    tc_.CycleStep();
    ASSERT_EQ(tc_.GetState(), 66);
    ASSERT_EQ(place.m_nStatus, TC::kPlaceInMachining);
    // Drops the messages of the start, so that the single change counted below is the one that
    // puts the place back.
    window_.Clear();

    ASSERT_TRUE(tc_.AbortTask());
    // The abort takes three steps. The first drops the task, the second puts the places back,
    // withdraws the start request and raises the abort request, and the third returns to idle.
    tc_.CycleStep();
    EXPECT_EQ(tc_.GetState(), TC::kStateAbortRun);
    EXPECT_EQ(tc_.GetTask(), 0);
    tc_.CycleStep();
    EXPECT_EQ(tc_.GetState(), TC::kStateAbortReset);
    EXPECT_EQ(place.m_nStatus, TC::kPlacePrepared);
    EXPECT_EQ(window_.CountOf(TC::kMsgPlacesChanged), 1u);
    EXPECT_EQ(plc_.m_bAbbruchAnforderung, 1);
    EXPECT_EQ(plc_.m_bStartAnforderung, 0);
    tc_.CycleStep();
    EXPECT_EQ(tc_.GetState(), 0);
    EXPECT_FALSE(tc_.IsAborting());
    EXPECT_FALSE(tc_.IsBusy());
}

TEST_F(ProgramStartTest, SetUpProgramIsWrittenStartedAndRunWithoutTouchingThePlaces)
{
    CMagazinplatz& place = AddPart("BG0004");
    // Set by hand, because a set-up program does not prepare places. The value must still be the
    // same after the whole run.
    place.m_nStatus = TC::kPlacePrepared;
    CMachineData_Krv data;
    data.m_Z_SicherheitAbsolut = 250.0;
    access_->m_pMachineData = &data;

    // With the link down, task 6 is only dropped.
    ASSERT_TRUE(tc_.StartFindViceProgram());
    EXPECT_TRUE(fs::exists(dir_ / "NC" / "MPF0004"));
    EXPECT_EQ(tc_.GetProgramName(), "MPF0004");
    EXPECT_EQ(tc_.GetTask(), TC::kTaskStartMpf0004);
    tc_.CycleStep();
    EXPECT_EQ(tc_.GetTask(), 0);
    EXPECT_EQ(tc_.GetState(), 0);
    EXPECT_TRUE(ErrorNumbers().empty());

    // Removed so that the check after the next start proves that the reference program writes the
    // file itself.
    fs::remove(dir_ / "NC" / "MPF0004");
    tc_.SetLinkWord(1);
    ASSERT_TRUE(tc_.StartReferenceProgram());
    EXPECT_TRUE(fs::exists(dir_ / "NC" / "MPF0004"));
    RunUpToStartRequest();
    EXPECT_EQ(ReadAll(dir_ / "NC" / "FILLAV.TAB"), (dir_ / "NC").string() + "\\MPF0004\r\n");
    plc_.m_bProgrammLaeuft = 1;
    tc_.CycleStep();
    plc_.m_bProgrammLaeuft = 0;
    plc_.m_bTeilFertig = 1;
    tc_.CycleStep();
    plc_.m_bTeilFertig = 0;
    // The run passes through the same states as a part program, finished flag included, but ends
    // without a booking: no place changes and no part is counted.
    tc_.CycleStep();
    EXPECT_EQ(tc_.GetState(), 0);
    EXPECT_EQ(place.m_nStatus, TC::kPlacePrepared);
    EXPECT_EQ(window_.CountOf(TC::kMsgPlacesChanged), 0u);
    EXPECT_TRUE(services_.Counted().empty());

    // An NC folder that cannot be written: no task, and each program names
    // its file; nothing is posted before the caller reports it.
    access_->m_strDirNcFiles = (dir_ / "missing" / "NC").string();
    for (const bool referencing : {false, true}) {
        const krv::Outcome refused = referencing ? tc_.StartReferenceProgram() : tc_.StartFindViceProgram();
        ASSERT_FALSE(refused) << referencing;
        EXPECT_EQ(refused.number(), krv::kErrFileAccess) << referencing;
        // The error carries the file name, so the user can see which program could not be written.
        EXPECT_NE(refused.error().m_strText1.find("MPF0004"), std::string::npos) << refused.error().m_strText1;
        EXPECT_EQ(tc_.GetTask(), 0);
    }
    EXPECT_TRUE(ErrorNumbers().empty());
}

TEST_F(ProgramStartTest, ClampIndexOutsideThePlcClampsFailsTheStart)
{
    struct Case {
        const char* what;
        std::vector<std::vector<int>> clampsPerPlace;
        bool ok;
    };
    // The PLC has eight clamps, 0 to 7. Clamp 3 in the third case is named by two different
    // places, so the check has to look across all places and not at each one alone.
    const Case cases[] = {
        {"clamps 0..7 once each", {{0, 1}, {6, 7}}, true},
        {"clamp 8 of 8 clamps", {{0, 8}}, false},
        {"clamp named twice", {{2, 3}, {3}}, false},
        {"negative clamp", {{-1}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        window_.Clear();
        machine_.m_Magazinplaetze.clear();
        for (const auto& clamps : c.clampsPerPlace) {
            CMagazinplatz& place = AddPart("BG");
            auto workflow = std::make_unique<PlannedClamps>();
            for (int clamp : clamps)
                workflow->positions.emplace_back(clamp, 100.0);
            place.m_pWorkflowData = std::move(workflow);
        }
        tc_.SetLinkWord(1);
        ASSERT_TRUE(tc_.StartTask(nullptr, 2));
        tc_.CycleStep();
        // A valid plan goes on to state 61 in the same step. An invalid one is back at 0, with
        // error 1003 of kind 82 and no handshake.
        EXPECT_EQ(tc_.GetState(), c.ok ? 61 : 0);
        EXPECT_EQ(ErrorNumbers(), c.ok ? std::vector<int>{} : std::vector<int>{1003082});
        for (const auto& place : machine_.m_Magazinplaetze)
            EXPECT_EQ(place->m_nStatus, TC::kPlacePrepared);
        // A good case leaves its handshake under way, which would refuse the start of the next
        // round.
        BackToIdle();
    }
}

TEST_F(ProgramStartTest, GenerationIsPolledAndAFinishedProgramIsStarted)
{
    AddPart("BG0005");
    tc_.SetLinkWord(1);
    auto shared = std::make_shared<FakeNcProgram::Shared>();
    // Holds the generation, so that the steps below surely find it running and the poll can be
    // seen to change nothing.
    shared->hold.store(true);
    FakeNcProgram program(shared);
    ASSERT_TRUE(tc_.StartTask(&program, TC::kTaskGenerate));
    int result = -1;
    // The return value says whether a result is still pending; result is meaningful only once it
    // is false.
    EXPECT_TRUE(tc_.GetTaskResult(result, 100));  // pending
    tc_.CycleStep();
    EXPECT_EQ(tc_.GetTask(), TC::kTaskPollGeneration);
    tc_.CycleStep();  // still running: nothing changes
    EXPECT_EQ(tc_.GetTask(), TC::kTaskPollGeneration);
    EXPECT_FALSE(tc_.StartTask(nullptr, 2));
    shared->hold.store(false);
    // The generation runs in its own thread, so the test polls. After 200 rounds of 5 ms it gives
    // up and lets the next check fail.
    for (int i = 0; i < 200 && tc_.GetTask() == TC::kTaskPollGeneration; ++i) {
        std::this_thread::sleep_for(5ms);
        tc_.CycleStep();
    }
    // Nobody calls StartTask() again: the poll that finds the program finished turns the task into
    // a program start, and the next step enters the handshake.
    EXPECT_EQ(tc_.GetTask(), TC::kTaskProgramStart);
    EXPECT_FALSE(tc_.GetTaskResult(result, 100));
    EXPECT_EQ(result, 0);
    // The program was aligned once, although the poll looked at it several times.
    EXPECT_EQ(shared->aligned.load(), 1);
    tc_.CycleStep();
    EXPECT_EQ(tc_.GetState(), 61);

    // A failed generation ends the task with its result.
    BackToIdle();
    // From here the generation fails with number 3001. The number must come out as the task's
    // result, and no program start may follow.
    shared->answer.store(false);
    shared->errorNumber.store(3001);
    ASSERT_TRUE(tc_.StartTask(&program, TC::kTaskGenerate));
    for (int i = 0; i < 200 && tc_.GetTask() != 0; ++i) {
        std::this_thread::sleep_for(5ms);
        tc_.CycleStep();
    }
    EXPECT_EQ(tc_.GetTask(), 0);
    EXPECT_FALSE(tc_.GetTaskResult(result, 100));
    EXPECT_EQ(result, 3001);
    EXPECT_EQ(tc_.GetState(), 0);
}

TEST_F(ProgramStartTest, MountedProgramsAreDeletedOnlyAfterEveryCopy)
{
    const fs::path mount = dir_ / "NC" / "NcProg_MountList_1";
    fs::create_directories(mount);
    std::ofstream(mount / "MPF0007") << "N10\r\n";
    std::ofstream(mount / "OTHER") << "x";
    // Only the program is moved to the NC folder; the file with the other kind of name is neither
    // copied nor deleted.
    EXPECT_TRUE(tc_.MountNcPrograms());  // no second directory
    EXPECT_TRUE(fs::exists(dir_ / "NC" / "MPF0007"));
    EXPECT_FALSE(fs::exists(mount / "MPF0007"));
    EXPECT_TRUE(fs::exists(mount / "OTHER"));

    // The second directory cannot be made: the mounted program stays.
    std::ofstream(mount / "MPF0008") << "N10\r\n";
    // A plain file stands where a folder would be needed, so "NC2" cannot be created below it.
    std::ofstream(dir_ / "blocker") << "a file";
    manager_.m_strDirNcProgramme2 = (dir_ / "blocker" / "NC2").string();
    EXPECT_FALSE(tc_.MountNcPrograms());
    // The mounted file is the source for both copies. It stays until the second one has succeeded
    // as well, so the next call, with a usable folder, can complete the job.
    EXPECT_TRUE(fs::exists(mount / "MPF0008"));

    manager_.m_strDirNcProgramme2 = (dir_ / "NC2").string();
    EXPECT_TRUE(tc_.MountNcPrograms());
    EXPECT_TRUE(fs::exists(dir_ / "NC2" / "MPF0008"));
    EXPECT_FALSE(fs::exists(mount / "MPF0008"));

    // A mount folder that is a link leads out of the installation: nothing
    // there is copied or deleted.
    const fs::path outside = dir_ / "outside";
    fs::create_directories(outside);
    std::ofstream(outside / "MPF0009") << "N10\r\n";
    // The real mount folder has to go first, because the link takes its name.
    fs::remove_all(mount);
    fs::create_directory_symlink(outside, mount);
    EXPECT_FALSE(tc_.MountNcPrograms());
    EXPECT_TRUE(fs::exists(outside / "MPF0009"));
    EXPECT_FALSE(fs::exists(dir_ / "NC" / "MPF0009"));
}

TEST_F(ProgramStartTest, WorkerRunsTheStartAgainstThePlcSimulator)
{
    krv::PlcSimulator plc;
    // Port 0 lets the system choose a free port. The choice goes into the settings, where it has
    // to be before the worker starts and connects.
    ASSERT_TRUE(plc.Start("127.0.0.1", 0));
    plc.SetPartTime(300ms);
    CMachineData_Krv data;
    data.m_ByteArrayIpAdresseCNC_Server = {127, 0, 0, 1};
    access_->m_pMachineData = &data;
    krv::Settings::Instance().SetDword(krv::plc::kPlcSettingsKey, krv::plc::kPlcPortValue, plc.GetPort());
    CMagazinplatz& place = AddPart("BG0006");

    ASSERT_TRUE(tc_.StartWorkerThread());
    // Each wait has a limit, so a worker that hangs fails the test and does not block it. The
    // start is given only once the link stands.
    ASSERT_TRUE(plc.WaitFor([&] { return tc_.IsPlcConnected(); }, 5s));
    ASSERT_TRUE(tc_.StartTask(nullptr, 2));
    EXPECT_TRUE(plc.WaitFor([&] { return plc.IsRunning(); }, 10s));
    EXPECT_TRUE(plc.WaitFor([&] { return plc.GetPartsFinished() == 1 && tc_.GetState() == 0; }, 10s));
    // Waited for separately, so the test does not depend on the booking being done at the moment
    // the state shows 0.
    EXPECT_TRUE(plc.WaitFor([&] { return !services_.Counted().empty(); }, 2s));
    // The worker is stopped before the place and the messages are read, because it writes to them.
    tc_.Stop();

    // The same sequence as in the handshake driven by hand, this time as the PLC's side received
    // it.
    const std::vector<krv::PlcSimulator::Message> messages = plc.GetMessages();
    ASSERT_GE(messages.size(), 4u);
    EXPECT_EQ((std::array<int, 3>{messages[0].w1, messages[0].w2, messages[0].w3}), (std::array<int, 3>{1, 7, 85}));
    EXPECT_EQ((std::array<int, 3>{messages[1].w1, messages[1].w2, messages[1].w3}), (std::array<int, 3>{2, 0, 0}));
    EXPECT_EQ((std::array<int, 3>{messages[2].w1, messages[2].w2, messages[2].w3}), (std::array<int, 3>{1, 4, 0}));
    EXPECT_EQ(messages[2].text, "MPF0001");
    EXPECT_EQ(place.m_nStatus, CMachine::kStatusReported);
    EXPECT_EQ(services_.Counted(), std::vector<std::string>{"BG0006"});
    const std::vector<intptr_t> texts = StatusTexts();
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.back(), TC::kTextPartDone);
    EXPECT_TRUE(ErrorNumbers().empty());
    // The settings outlast the test, and the port is of no use once this simulator is gone.
    krv::Settings::Instance().DeleteValue(krv::plc::kPlcSettingsKey, krv::plc::kPlcPortValue);
}

// The worker against a PLC that misbehaves once at the program start: the
// reply to the data telegram that starts the program is lost, cut short,
// garbled, or the link goes with it. The PLC runs its part meanwhile; the
// start goes on from what the PLC reports once it answers again and books
// the part, the program is started once, and each status text is posted
// once. A program that ends without its part is not started again, nor one
// that the PLC aborts at once (no reply ever shows it running).
TEST_F(ProgramStartTest, FaultsAtTheStartNeitherStallNorRepeatIt)
{
    using Fault = krv::PlcSimulator::Fault;
    // "booked" says whether the part is finished in spite of the fault. With the two aborts the
    // program ends without its part, so nothing may be counted.
    struct Case {
        Fault fault;
        bool booked;
    };
    const Case cases[] = {
        {Fault::Silence, true},     {Fault::Drop, true},  {Fault::Refuse, true}, {Fault::ShortTelegram, true},
        {Fault::BadChecksum, true}, {Fault::Split, true}, {Fault::Abort, false}, {Fault::AbortAtStart, false},
    };
    CMachineData_Krv data;
    data.m_ByteArrayIpAdresseCNC_Server = {127, 0, 0, 1};
    access_->m_pMachineData = &data;
    // Shortened so that a lost reply is noticed within the test. TearDown restores the normal
    // time.
    CTaskCoordination::SetPlcReplyTimeout(600ms);
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.fault));
        krv::PlcSimulator plc;
        ASSERT_TRUE(plc.Start("127.0.0.1", 0));
        plc.SetPartTime(200ms);
        plc.SetRefuseTime(400ms);
        krv::Settings::Instance().SetDword(krv::plc::kPlcSettingsKey, krv::plc::kPlcPortValue, plc.GetPort());
        // Each round has its own part name, so a part counted late from an earlier round would
        // show up as a wrong name.
        const std::string bg = "BG000" + std::to_string(++n);
        machine_.m_Magazinplaetze.clear();
        CMagazinplatz& place = AddPart(bg);
        window_.Clear();
        services_.counted.clear();

        ASSERT_TRUE(tc_.StartWorkerThread());
        ASSERT_TRUE(plc.WaitFor([&] { return tc_.IsPlcConnected(); }, 5s));
        // Armed after the connection stands and before the task is given, so that the fault hits
        // the start of the program and not the connecting.
        plc.ArmFault(c.fault, krv::PlcSimulator::When::Start);
        ASSERT_TRUE(tc_.StartTask(nullptr, 2));
        // First the fault must have struck, then the coordination must be idle again. The second
        // wait alone would not show that the round met its fault.
        EXPECT_TRUE(plc.WaitFor([&] { return plc.HasFaultStruck(); }, 10s));
        EXPECT_TRUE(plc.WaitFor([&] { return tc_.GetState() == 0 && tc_.GetTask() == 0; }, 10s));
        // A while longer (a few data telegrams): no further start follows.
        std::this_thread::sleep_for(c.booked ? 600ms : 1500ms);
        tc_.Stop();
        // Counted by the simulator, so a second start would show even if the coordination reported
        // only one.
        EXPECT_EQ(plc.GetProgramStarts(), 1);
        const std::vector<intptr_t> texts = StatusTexts();
        EXPECT_EQ(std::count(texts.begin(), texts.end(), TC::kTextStarted), 1);
        if (c.booked) {
            EXPECT_EQ(services_.Counted(), std::vector<std::string>{bg});
            EXPECT_EQ(place.m_nStatus, CMachine::kStatusReported);
            ASSERT_FALSE(texts.empty());
            EXPECT_EQ(texts.back(), TC::kTextPartDone);
        } else {
            EXPECT_TRUE(services_.Counted().empty());
            // The part was not made, so its place is prepared again and can take part in another
            // start.
            EXPECT_EQ(place.m_nStatus, TC::kPlacePrepared);
            ASSERT_FALSE(texts.empty());
            EXPECT_EQ(texts.back(), TC::kTextEndedWithoutPart);
        }
        EXPECT_TRUE(ErrorNumbers().empty());
        plc.Stop();
    }
    krv::Settings::Instance().DeleteValue(krv::plc::kPlcSettingsKey, krv::plc::kPlcPortValue);
}

// The PLC's replies lost while its program runs, cut short or not sent at
// all: the start waits for what the PLC reports and books nothing it has not
// seen, and the time since the last reply shows how long the PLC has been
// silent.
TEST_F(ProgramStartTest, RepliesLostWhileTheProgramRunsBookNothingAndAreTimed)
{
    using Fault = krv::PlcSimulator::Fault;
    CMachineData_Krv data;
    data.m_ByteArrayIpAdresseCNC_Server = {127, 0, 0, 1};
    access_->m_pMachineData = &data;
    CTaskCoordination::SetPlcReplyTimeout(600ms);
    for (const Fault fault : {Fault::ShortTelegram, Fault::Silence}) {
        SCOPED_TRACE(static_cast<int>(fault));
        krv::PlcSimulator plc;
        ASSERT_TRUE(plc.Start("127.0.0.1", 0));
        plc.SetPartTime(700ms);
        krv::Settings::Instance().SetDword(krv::plc::kPlcSettingsKey, krv::plc::kPlcPortValue, plc.GetPort());
        machine_.m_Magazinplaetze.clear();
        CMagazinplatz& place = AddPart("BG0031");
        services_.counted.clear();

        // -1 means that there is no reply to count from. This also holds in the second round, so
        // the time of the first round must not live on after the stop.
        EXPECT_EQ(tc_.GetMsSinceReply(), -1);
        ASSERT_TRUE(tc_.StartWorkerThread());
        ASSERT_TRUE(plc.WaitFor([&] { return tc_.IsPlcConnected(); }, 5s));
        ASSERT_TRUE(tc_.StartTask(nullptr, 2));
        // Both sides must have seen the program running before the fault is armed; otherwise it
        // would hit the start, which is the matter of the test above.
        ASSERT_TRUE(plc.WaitFor([&] { return plc.IsRunning() && tc_.GetState() == 66; }, 10s));
        EXPECT_GE(tc_.GetMsSinceReply(), 0);
        EXPECT_LT(tc_.GetMsSinceReply(), 1000);
        // Affects the replies from the next one on, not just a single one, so the coordination
        // never learns that the part is finished.
        plc.ArmFault(fault, krv::PlcSimulator::When::FromNthReply, 1);
        // The part is finished meanwhile, unseen.
        EXPECT_TRUE(plc.WaitFor([&] { return plc.GetPartsFinished() == 1; }, 5s));
        // The pause is longer than the reply timeout of 600 ms, so the state and the place have to
        // outlast the timeout too. All of it passes without a good reply, hence the lower bound of
        // 1500 ms below.
        std::this_thread::sleep_for(1500ms);
        EXPECT_GE(tc_.GetMsSinceReply(), 1500);
        // The simulator has finished the part, but the coordination has no report of it. It stays
        // in state 66 and leaves the place in machining rather than guess the outcome.
        EXPECT_EQ(tc_.GetState(), 66);
        EXPECT_TRUE(services_.Counted().empty());
        EXPECT_EQ(place.m_nStatus, TC::kPlaceInMachining);
        tc_.Stop();
        plc.Stop();
        // Stopping the worker leaves the state at 66. With no worker left, the abort is stepped
        // through on this thread, so that the next round starts from idle.
        BackToIdle();
    }
    krv::Settings::Instance().DeleteValue(krv::plc::kPlcSettingsKey, krv::plc::kPlcPortValue);
}

TEST_F(ProgramStartTest, BookingFillsTheWorkRecordAndReportsPartsAndWholeBarsOnce)
{
    CBgDaten bg;
    bg.m_Kopfdaten.m_strBgName = "BGE00001.01";
    bg.m_Kopfdaten.m_strProfiltyp = "101070";
    bg.m_Kopfdaten.m_strProfillaenge = "6500.0";
    bg.m_Kopfdaten.m_strAuftragsnummer = "Job 17";
    bg.m_Kopfdaten.m_strPositionsnummer = "Pos 3";
    CMagazinplatz& part = AddPart("BGE00001.01");
    // The cast holds because AddPart() always puts a Part there. The head data stay owned by this
    // test.
    static_cast<Part&>(*part.m_pTeilabschnitt).m_pBg = &bg;
    part.m_nStatus = CMachine::kStatusFinishedPart;
    auto barPlace = std::make_unique<CMagazinplatz>();
    barPlace->m_nBelegt = 1;
    // Held as a bar and not as a section, which is what makes it a whole bar for the booking. Its
    // name differs from the one in the shared head data, so the checks also show that the booked
    // name comes from the content.
    barPlace->m_pStab = std::make_unique<Part>("BGE00002.01", &bg);
    barPlace->m_nStatus = CMachine::kStatusFinishedPart;
    CMagazinplatz& bar = *barPlace;
    machine_.m_Magazinplaetze.Add(std::move(barPlace));
    CMagazinplatz& waiting = AddPart("BGE00003.01");
    // Not machined yet, so the booking has to pass over this place and leave its status alone.
    waiting.m_nStatus = TC::kPlacePrepared;

    // A fixed time, so that the end signal can be compared exactly.
    const std::time_t now = 1798700000;
    // The head data change their names on the way: the profile type becomes the article and the
    // position number becomes the object. Both counts are 1, because one place stands for one
    // part.
    const CWorkInfo info = krv::MakeWorkInfo(part, now);
    EXPECT_EQ(info.GetBgName(), "BGE00001.01");
    EXPECT_TRUE(info.m_bMelden);
    EXPECT_EQ(info.m_strTexte[CWorkInfo::kElementName], "BGE00001.01");
    EXPECT_EQ(info.m_strTexte[CWorkInfo::kArtikel], "101070");
    EXPECT_EQ(info.m_strTexte[CWorkInfo::kProfilLaenge], "6500.0");
    EXPECT_EQ(info.m_strTexte[CWorkInfo::kJobName], "Job 17");
    EXPECT_EQ(info.m_strTexte[CWorkInfo::kObjektName], "Pos 3");
    EXPECT_EQ(info.m_nBgCount, 1);
    EXPECT_EQ(info.m_nElementCount, 1);
    EXPECT_EQ(info.m_tEndSignal, std::optional<std::time_t>(now));
    EXPECT_TRUE(info.m_BarInfos.empty());  // a part section, not a whole bar
    EXPECT_EQ(krv::MakeWorkInfo(bar, now).m_BarInfos.size(), 1u);

    // Only the two places with a finished part come back. Each moves on to "reported", and that
    // keeps the second call further down from booking them again.
    const std::vector<CWorkInfo> booked = krv::BookMachinedParts(machine_, now);
    ASSERT_EQ(booked.size(), 2u);
    EXPECT_EQ(part.m_nStatus, CMachine::kStatusReported);
    EXPECT_EQ(bar.m_nStatus, CMachine::kStatusReported);
    EXPECT_EQ(waiting.m_nStatus, TC::kPlacePrepared);
    // The job services count (and log) each part, and the whole bar as a bar.
    EXPECT_EQ(services_.Counted(), (std::vector<std::string>{"BGE00001.01", "BGE00002.01"}));
    EXPECT_EQ(services_.bars, (std::vector<std::string>{"BGE00002.01"}));
    // The booking logs nothing itself, so that no part is logged twice.
    const std::string log = ReadAll(CProducedMessages::GetFilename(dir_ / "Log"));
    std::size_t times = 0;
    // Counts the places in the log where the name occurs. The job services write one entry for
    // each part; a second hit would mean that the booking had logged it as well.
    for (std::size_t at = log.find("BGE00001.01"); at != std::string::npos; at = log.find("BGE00001.01", at + 1))
        ++times;
    EXPECT_EQ(times, 1u) << log;
    EXPECT_TRUE(krv::BookMachinedParts(machine_, now).empty());  // booked once
    EXPECT_EQ(services_.Counted().size(), 2u);
}

TEST_F(ProgramStartTest, SwivelAnglesDifferFromAHundredthOfADegree)
{
    // The second case differs by 0.009 and 0.0099 degrees and still counts as equal, while 0.02
    // counts as different. The last three cases change one angle each, so every angle has to be
    // compared.
    const struct {
        CSchwenkwinkel a, b;
        bool differ;
    } cases[] = {
        {{10, 20, 30}, {10, 20, 30}, false},   {{10, 20, 30}, {10.009, 19.991, 30.0099}, false},
        {{10, 20, 30}, {10.02, 20, 30}, true}, {{10, 20, 30}, {10, 20.02, 30}, true},
        {{10, 20, 30}, {10, 20, 29.9}, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TC::SwivelAnglesDiffer(c.a, c.b), c.differ) << c.b.A << " " << c.b.B << " " << c.b.C;
}

TEST_F(ProgramStartTest, HostQuestionsFromTheWorkerWaitOnlyTheBound)
{
    window_.SetSendHandler([](const krv::RecordingHostWindow::Message& m) -> intptr_t {
        // Answers 7 only for the right message with the right name, so the 7 below shows that both
        // arrived.
        return m.msg == TC::kMsgToolRequest && m.Text() == "BG0009" ? 7 : 0;
    });
    EXPECT_EQ(tc_.AskHostToolRequest("BG0009"), 7);

    // A host that does not answer in time: the worker goes on with "no".
    std::atomic<bool> letGo{false};
    window_.SetSendHandler([&](const krv::RecordingHostWindow::Message&) -> intptr_t {
        // Keeps the question open far beyond the bound of 100 ms, until the test lets it go.
        while (!letGo.load())
            std::this_thread::sleep_for(1ms);
        return 7;
    });
    CTaskCoordination::SetHostQuestionBound(100ms);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(tc_.AskHostToolRequest("BG0009"), 0);
    // Much wider than the bound, so a slow machine does not fail the test, but still far from
    // waiting for the host.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
    // The handler refers to this local flag. It has to be released, and the open question reaped,
    // before the test ends and the flag is gone.
    letGo.store(true);
    CTaskCoordination::SetHostQuestionBound(CTaskCoordination::kHostQuestionBound);
    // Two messages: the question answered at the start and the one that was given up.
    EXPECT_TRUE(window_.WaitForCount(2, 2s));  // the late answer still reaches the window
    // A question given up is still under way in the background. Reaping is repeated until none is
    // left, for one second or a little more at most.
    for (int i = 0; i < 200 && tc_.ReapHostQuestions() > 0; ++i)
        std::this_thread::sleep_for(5ms);
    EXPECT_EQ(tc_.ReapHostQuestions(), 0);

    // Without a main window there is nobody to ask, and the answer is "no" again.
    manager_.m_pMainWindow = nullptr;
    EXPECT_EQ(tc_.AskHostToolRequest("BG0009"), 0);
    manager_.m_pMainWindow = &window_;
}

}  // namespace
