// The book command on a copy of the example installation: parts that the
// machine finished while no run followed it are booked as at part
// completion, all or none.

#include <algorithm>
#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/HostApp.h"
#include "host/tests/ExampleCopy.h"

namespace {

namespace fs = std::filesystem;

using hosttest::IsNumber;

// The parts named in the produced-bar logs of an output folder.
std::vector<std::string> Logged(const fs::path& output)
{
    // Names come in folder order and a part logged twice appears twice, so the caller sorts before
    // comparing.
    std::vector<std::string> names;
    // Iterating over a missing folder would throw; no folder means nothing was logged.
    if (!fs::exists(output))
        return names;
    for (const auto& item : fs::directory_iterator(output)) {
        if (item.path().extension() != ".prd")
            continue;
        // The iterators below point into this text and to the expression, so both need names that
        // outlive the loop.
        const std::string text = hosttest::ReadText(item.path());
        const std::regex element("ElementName=\"([^\"]*)\"");
        for (auto it = std::sregex_iterator(text.begin(), text.end(), element); it != std::sregex_iterator(); ++it)
            names.push_back((*it)[1]);
    }
    return names;
}

TEST(HostBookTest, NamedPartsOfTheMagazinePlacesAreBookedAllOrNone)
{
    // The example job lays BGE00001.01 on place 1 and BGE00001.02 on place
    // 2; BGE00002.03 waits for a place.
    struct Case {
        const char* what;
        // Passed to Book in this order, which need not be the order of the places.
        std::vector<std::string> parts;
        bool ok;
        std::map<std::string, int> counts;  // produced counts afterwards
        const char* printed;
    };
    // The refused cases with two names begin with a part that could be booked alone. Its count
    // must still be 0 afterwards, which shows that nothing is booked before all names are checked.
    const Case cases[] = {
        {"one part",
         {"BGE00001.01"},
         true,
         {{"BGE00001.01", 1}, {"BGE00001.02", 0}},
         "book: booked place 1: BGE00001.01"},
        {"both parts, the second first",
         {"BGE00001.02", "BGE00001.01"},
         true,
         {{"BGE00001.01", 1}, {"BGE00001.02", 1}},
         "book: booked place 2: BGE00001.02"},
        {"a part on no place",
         {"BGE00001.01", "BGE00002.03"},
         false,
         {{"BGE00001.01", 0}, {"BGE00002.03", 0}},
         "the part BGE00002.03 lies on no magazine place of the job (the places hold BGE00001.01, BGE00001.02)"},
        {"a name of no part", {"NOPE"}, false, {{"BGE00001.01", 0}}, "the part NOPE lies on no magazine place"},
        {"a part named twice", {"BGE00001.01", "BGE00001.01"}, false, {{"BGE00001.01", 0}}, "named twice"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Booking changes part files and logs, so every case starts from a fresh copy.
        hosttest::ExampleCopy copy("book");
        // The skip leaves the whole test, not just this case.
        if (!copy.MakeDatabase())
            GTEST_SKIP() << "neither sqlite3 nor python3";
        std::string printed;
        krvhost::HostOptions options;
        options.install = copy.Install();
        options.module = KRV_MODULE_PATH;
        options.out = [&](const std::string& line) { printed += line + "\n"; };
        options.err = options.out;
        krvhost::HostApp app(options);
        // Book is called on an app that was neither loaded nor started here.
        const bool ok = app.Book("Beispielauftrag.job", c.parts);
        app.Stop();
        EXPECT_EQ(ok, c.ok) << printed;
        EXPECT_NE(printed.find(c.printed), std::string::npos) << printed;
        // IsNumber gives -1 for a file without a count, so an expected 0 also proves that the
        // count is still there.
        for (const auto& [part, count] : c.counts)
            EXPECT_EQ(IsNumber(copy.Install() / "Jobs" / (part + ".xml")), count) << part;
        std::vector<std::string> logged = Logged(copy.Install() / "Output");
        // A refused call must leave no log entry at all. After a booking each named part must be
        // logged exactly once, since a second entry would make the sorted lists differ.
        std::vector<std::string> expected = c.ok ? c.parts : std::vector<std::string>{};
        std::sort(logged.begin(), logged.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(logged, expected);
    }
}

}  // namespace
