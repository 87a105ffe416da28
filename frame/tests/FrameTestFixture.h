/*
 * FrameHostTest builds a new manager for each test, connects it to window_ and makes it the global
 * one through InstallManager. Code under test finds the manager by the global pointer or the host
 * link, and tests change its settings through manager_. The manager that was installed before is
 * kept in previous_ and put back at the end.
 */
#pragma once
// A host for frame tests: a manager with a recording main window and a few host
// texts, installed as the module's manager and host link, and a fresh
// temporary folder.

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "foundation/HostLink.h"
#include "frame/GlobalMachineManager.h"
#include "frame/tests/ManagerTestSupport.h"
#include "platform/HostWindow.h"
#include "platform/TextFile.h"
#include "platform/tests/TempFolder.h"

class FrameHostTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir_ = krvtest::FreshTempFolder("krv_frame_");
        manager_ = std::make_unique<CGlobalMachineManager>();
        manager_->m_pMainWindow = &window_;
        // A small set of texts by id; %1 marks the place where a value is filled in.
        manager_->m_StringTable = {{150, "Registry text"}, {526, "Template %1 missing"}, {34750, "Bad line in %1"},
                                   {35302, "Shut down?"},  {35303, "No PLC; go on?"},    {61858, "%1 not found"},
                                   {61859, "Bad path %1"}, {33502, "Cannot open"}};
        previous_ = krvtest::InstallManager(*manager_);
    }

    void TearDown() override
    {
        // This comes before the reset, because the global pointer and the host link would
        // otherwise point to a destroyed manager.
        krvtest::UninstallManager(previous_);
        manager_.reset();
        krvtest::RemoveFolder(dir_);
    }

    // Creates the folders above the file first and replaces a file that is already there.
    static void WriteFile(const std::filesystem::path& p, const std::string& bytes)
    {
        std::filesystem::create_directories(p.parent_path());
        std::ofstream f(p, std::ios::binary);
        f << bytes;
    }

    // A file that cannot be read gives an empty string, so a test that must tell it from an empty
    // file has to check that it exists.
    static std::string ReadFile(const std::filesystem::path& p)
    {
        return krv::ReadFileBytes(p).value_or(std::string());
    }

    std::filesystem::path dir_;
    krv::RecordingHostWindow window_;
    std::unique_ptr<CGlobalMachineManager> manager_;
    CGlobalMachineManager* previous_ = nullptr;
};
