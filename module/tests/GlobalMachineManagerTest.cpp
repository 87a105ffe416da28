/*
 * Checks how the manager resolves a machine type to a module entry, its access object and the data
 * held there, such as variables, directories and the machine lock. The fixture fills entries 0, 3
 * and 8 of an eleven-slot table, and types without an access object serve as the failing cases.
 * Negative types are relative: -1 means the active machine and -2 the real one. The remaining
 * tests cover the current job file and the one-time handover of a start record.
 */
#include "frame/GlobalMachineManager.h"

#include "frame/StoerkonturVariable.h"
#include "frame/tests/FrameTestFixture.h"
#include "machine/Machine.h"
#include "machine/SaveMachine.h"
#include "module/GlobalMachineAccess_Krv.h"

class GlobalMachineManagerTest : public FrameHostTest {
protected:
    // The base SetUp has to run first, because the lines after it already use manager_. The resize
    // makes 0 to 10 the valid indices.
    void SetUp() override
    {
        FrameHostTest::SetUp();
        manager_->m_MachineModules.resize(11);
        for (int type : {0, 3, 8}) {
            manager_->m_MachineModules[static_cast<std::size_t>(type)] = std::make_unique<CMachineModuleEntry>(type);
            manager_->m_MachineModules[static_cast<std::size_t>(type)]->SetMachineAccess(
                std::make_unique<CGlobalMachineAccess_Krv>());
        }
    }
    // Does no checking, so it may be called only for the types filled in SetUp. The entry keeps
    // ownership of the object.
    CGlobalMachineAccess* Entry(int type)
    {
        return manager_->m_MachineModules[static_cast<std::size_t>(type)]->GetMachineAccess();
    }
};

TEST_F(GlobalMachineManagerTest, AccessObjectByMachineType)
{
    manager_->m_RealMachine = CMachineIdentifier(8, 1);
    manager_->m_ActivMachine = CMachineIdentifier(3, 1);
    EXPECT_EQ(manager_->GetMachineAccess(0), nullptr);  // even though entry 0 holds one
    EXPECT_EQ(manager_->GetMachineAccess(8), Entry(8));
    EXPECT_EQ(manager_->GetMachineAccess(-2), Entry(8));
    EXPECT_EQ(manager_->GetMachineAccess(-1), Entry(3));
    // Three ways to find nothing: 4 lies in the table without an access object, 11 is just past
    // its end, and -5 is no known relative type.
    EXPECT_EQ(manager_->GetMachineAccess(4), nullptr);
    EXPECT_EQ(manager_->GetMachineAccess(11), nullptr);
    EXPECT_EQ(manager_->GetMachineAccess(-5), nullptr);
    manager_->m_RealMachine = CMachineIdentifier(-1, 0);
    EXPECT_EQ(manager_->GetMachineAccess(-2), Entry(3));  // real type -1 means the active machine

    EXPECT_EQ(CGlobalMachineManager::MapRelativeMachineTyp(5), 5);
    manager_->m_RealMachine = CMachineIdentifier(8, 1);
    manager_->m_MainKonfiguration.m_bBueroVersion = false;
    EXPECT_EQ(CGlobalMachineManager::MapRelativeMachineTyp(-2), 8);
    // In the office version -2 resolves to the active machine: with real type 8 and active type 3
    // the answer changes from 8 to 3.
    manager_->m_MainKonfiguration.m_bBueroVersion = true;
    EXPECT_EQ(CGlobalMachineManager::MapRelativeMachineTyp(-2), 3);
    EXPECT_EQ(CGlobalMachineManager::MapRelativeMachineTyp(-1), 3);
}

TEST_F(GlobalMachineManagerTest, PlcInterfaceVersionSteps)
{
    // Negative results tell how far the lookup got: -3 without an access object, -2 without a
    // variable array, -1 when the array lacks the name. Each step below supplies the next missing
    // part until the stored 3.5 comes back.
    EXPECT_EQ(manager_->GetVersionNrPlcInterface(5), -3.0);
    EXPECT_EQ(manager_->GetVersionNrPlcInterface(8), -2.0);
    Entry(8)->m_pMaschinenVariablen = std::make_unique<CStoerkonturVariableArray>();
    EXPECT_EQ(manager_->GetVersionNrPlcInterface(8), -1.0);
    Entry(8)->m_pMaschinenVariablen->Add("Versions_Nr_PLC_Schnittstelle", 3.5);
    EXPECT_EQ(manager_->GetVersionNrPlcInterface(8), 3.5);
    EXPECT_EQ(window_.Count(), 0u);  // looked up without message
    CStoerkonturVariableArray* vars = nullptr;
    EXPECT_TRUE(manager_->GetMachineVariables(vars, 8));
    EXPECT_EQ(vars, Entry(8)->m_pMaschinenVariablen.get());
    EXPECT_EQ(manager_->GetStoerkonturDatei(8, 0), nullptr);
}

TEST_F(GlobalMachineManagerTest, CurrentJobFile)
{
    EXPECT_FALSE(manager_->SetAktuelleJobDatei("Job1"));  // no status directory: nothing written
    // The relative path proves that an empty status directory does not make the file land in the
    // working directory.
    EXPECT_FALSE(std::filesystem::exists("AktuelleJobDatei.TXT"));
    manager_->m_strDirStatusdateien = dir_.string();
    ASSERT_TRUE(manager_->SetAktuelleJobDatei("Auftrag 17"));
    EXPECT_EQ(ReadFile(dir_ / "AktuelleJobDatei.TXT"), "Auftrag 17");
    // A null name removes the file and still returns false, so false alone does not mean that
    // nothing happened.
    EXPECT_FALSE(manager_->SetAktuelleJobDatei(nullptr));
    EXPECT_FALSE(std::filesystem::exists(dir_ / "AktuelleJobDatei.TXT"));
}

TEST_F(GlobalMachineManagerTest, DirectoriesOfTheAccessObject)
{
    Entry(8)->m_strDirKonfiguration = "/conf";
    Entry(8)->m_strDirNcFiles = "/nc";
    EXPECT_EQ(manager_->GetDirectoryKonfiguration(8), "/conf");
    EXPECT_EQ(manager_->GetDirectoryNcProgramme(8), "/nc");
    EXPECT_EQ(window_.Count(), 0u);
    EXPECT_EQ(manager_->GetDirectoryKonfiguration(5), "");
    EXPECT_EQ(manager_->GetDirectoryNcProgramme(5), "");
    // Both lookups for type 5 return an empty string, yet only one message is expected in total.
    ASSERT_EQ(window_.CountOf(1062), 1u);
    EXPECT_EQ(window_.Messages()[0].Text(), "MaschineAccess Fehlerhaft");
}

TEST_F(GlobalMachineManagerTest, PendingStartRecordMovesOnce)
{
    manager_->SetPendingStartRecord(std::make_unique<std::array<int32_t, 2>>(std::array<int32_t, 2>{4, 9}));
    auto taken = manager_->TakePendingStartRecord();
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ((*taken)[1], 9);
    // Taking the record hands over ownership, so a second take finds null.
    EXPECT_EQ(manager_->TakePendingStartRecord(), nullptr);
}

TEST_F(GlobalMachineManagerTest, MachineLockThroughTheManager)
{
    manager_->m_RealMachine = CMachineIdentifier(8, 1);
    CPointerSaveMachine none;
    EXPECT_FALSE(manager_->GetPointerSaveMachine(none, 8, "Caller.cpp", 1));  // no proxy held
    EXPECT_FALSE(manager_->ReleasePointerSaveMachine(none));

    CMachine machine;
    CSaveMachine proxy(&machine);
    // A very short wait, so that the refused second lock below returns quickly.
    proxy.SetLockWait(1, std::chrono::milliseconds(1));
    // The access object only borrows this pointer to a local proxy, so it is reset before the test
    // ends.
    Entry(8)->m_pSaveMachine = &proxy;
    {
        // The inner block ends the holders' lifetime while the proxy still exists; second is still
        // holding the lock at that point.
        CPointerSaveMachine first;
        CPointerSaveMachine second;
        ASSERT_TRUE(manager_->GetPointerSaveMachine(first, -2, "Caller.cpp", 42));  // -2: the real machine
        EXPECT_EQ(first.GetPointerMachine(), &machine);
        EXPECT_EQ(first.GetSourceFile(), "Caller.cpp");
        EXPECT_EQ(first.GetLine(), 42);
        // The lock is exclusive even for the same thread: while first holds it, second is refused,
        // and succeeds only after first has been released.
        EXPECT_FALSE(manager_->GetPointerSaveMachine(second, 8, "Other.cpp", 7));
        EXPECT_FALSE(manager_->ReleasePointerSaveMachine(second));  // holds nothing, releases nothing
        EXPECT_TRUE(manager_->ReleasePointerSaveMachine(first));
        EXPECT_FALSE(first.IsHolding());
        EXPECT_TRUE(manager_->GetPointerSaveMachine(second, 8, "Other.cpp", 7));
    }
    Entry(8)->m_pSaveMachine = nullptr;
}
