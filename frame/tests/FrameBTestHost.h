/*
 * HostFixture installs a TestHostLink for the length of each test, so code that asks the host for
 * a text or posts to the main window reaches this object. Tests set texts by id in host.texts,
 * write input files with Write, run the code, and then read the posted records with Errors. The
 * link is a plain pointer to a member of the fixture, so TearDown removes it before that member is
 * destroyed.
 */
#pragma once
// Test host for the machine-variables, box-file, XML-store and loader tests:
// a recording main window, a small string table, and a fresh temporary folder.

#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/HostLink.h"
#include "frame/FehlerDaten.h"
#include "platform/HostWindow.h"

namespace framebtest {

class TestHostLink : public krv::HostLink {
public:
    krv::IHostWindow* ManagerWindow() override { return nullptr; }
    krv::IHostWindow* MainWindow() override { return &window; }
    // An id without an entry gives a text that shows the id, such as "Text 7", so a test needs to
    // set only the texts it compares.
    std::string LoadText(unsigned id) override
    {
        auto it = texts.find(id);
        return it == texts.end() ? "Text " + std::to_string(id) : it->second;
    }

    krv::RecordingHostWindow window;
    std::map<unsigned, std::string> texts;
};

// The error records posted to the main window, in order.
inline std::vector<CFehlerDaten> PostedErrors(krv::RecordingHostWindow& window)
{
    std::vector<CFehlerDaten> records;
    for (const auto& message : window.Messages()) {
        // PayloadAs gives null for a message that carries something else, such as a message box
        // request, and that message is passed over.
        if (const auto* payload = message.PayloadAs<krv::ErrorRecordPayload>())
            records.push_back(payload->record);
    }
    return records;
}

class HostFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        krv::SetHostLink(&host);
        std::random_device rd;
        // Two random numbers in the name keep test processes that run at the same time out of each
        // other's folders.
        dir = std::filesystem::temp_directory_path() / ("krv_frameB_" + std::to_string(rd()) + std::to_string(rd()));
        std::filesystem::create_directories(dir);
    }
    void TearDown() override
    {
        krv::SetHostLink(nullptr);
        std::error_code ec;
        // With the error code argument a failed removal does not throw, so cleaning up cannot fail
        // a test.
        std::filesystem::remove_all(dir, ec);
    }

    std::filesystem::path Write(const std::string& name, const std::string& bytes)
    {
        const std::filesystem::path path = dir / name;
        // Binary mode keeps line ends and bytes as given. The stream is closed on return, so the
        // caller finds the whole file on disk.
        std::ofstream out(path, std::ios::binary);
        out << bytes;
        return path;
    }
    static std::string Read(const std::filesystem::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::vector<CFehlerDaten> Errors() { return PostedErrors(host.window); }

    TestHostLink host;
    std::filesystem::path dir;
};

}  // namespace framebtest
