#include "platform/RegularFile.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "platform/Text.h"
#include "platform/TextFile.h"
#include "platform/tests/TempFolder.h"

namespace fs = std::filesystem;

namespace {

class RegularFileTest : public krvtest::TempFolderTest {
protected:
    RegularFileTest() : TempFolderTest("krv_regularfile_") {}
    fs::path Write(const std::string& name, const std::string& bytes)
    {
        const fs::path p = dir_ / name;
        FILE* f = std::fopen(p.c_str(), "wb");
        if (f) {
            std::fwrite(bytes.data(), 1, bytes.size(), f);
            std::fclose(f);
        }
        return p;
    }
};

// Every kind of entry that is no readable regular file is refused at once,
// with the file's name and the kind of problem, by every way of reading: the
// whole-file helper, the line reader and the XML reader's base. Nothing
// blocks (a FIFO without writer), nothing fills memory (/dev/zero).
TEST_F(RegularFileTest, EntriesThatAreNoRegularFileAreRefusedNamingThem)
{
    const fs::path fifo = dir_ / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    fs::create_symlink(fifo, dir_ / "link-to-fifo");
    fs::create_symlink("/dev/zero", dir_ / "link-to-zero");
    fs::create_directory(dir_ / "folder");
    fs::create_symlink(dir_ / "folder", dir_ / "link-to-folder");
    fs::create_symlink(dir_ / "loop", dir_ / "loop");
    fs::create_symlink(dir_ / "nowhere", dir_ / "dangling");
    Write("big", std::string(2000, 'x'));

    const struct {
        const char* name;
        krv::FileProblem problem;
    } faelle[] = {
        {"fifo", krv::FileProblem::NotRegular},
        {"link-to-fifo", krv::FileProblem::NotRegular},
        {"link-to-zero", krv::FileProblem::NotRegular},
        {"folder", krv::FileProblem::NotRegular},
        {"link-to-folder", krv::FileProblem::NotRegular},
        {"loop", krv::FileProblem::LinkLoop},
        {"dangling", krv::FileProblem::Missing},
        {"missing", krv::FileProblem::Missing},
        {"big", krv::FileProblem::TooLarge},
    };
    const auto start = std::chrono::steady_clock::now();
    for (const auto& fall : faelle) {
        const fs::path path = dir_ / fall.name;
        krv::FileReadError error;
        EXPECT_FALSE(krv::ReadRegularFile(path, 1000, &error)) << fall.name;
        EXPECT_EQ(error.problem, fall.problem) << fall.name;
        EXPECT_NE(error.message.find(path.string()), std::string::npos) << error.message;

        krv::TextFileReader reader;
        EXPECT_FALSE(reader.Open(path, 1000)) << fall.name;
        EXPECT_EQ(reader.Error().problem, fall.problem) << fall.name;
        EXPECT_NE(reader.Error().message.find(path.string()), std::string::npos) << reader.Error().message;

        // A look-up that found a regular file there before the entry became
        // what it is now changes nothing: it is refused alike, nothing blocks.
        krv::FileReadError asked;
        krv::FileReadError known;
        EXPECT_LT(krv::OpenRegularFileForReading(path, 1000, &asked, nullptr), 0) << fall.name;
        EXPECT_LT(krv::OpenRegularFileForReading(path, 1000, &known, nullptr, fs::file_type::regular), 0) << fall.name;
        EXPECT_EQ(known.problem, asked.problem) << fall.name;
        EXPECT_EQ(known.message, asked.message) << fall.name;
        krv::TextFileReader knownReader;
        EXPECT_FALSE(knownReader.Open(path, 1000, fs::file_type::regular)) << fall.name;
        EXPECT_EQ(knownReader.Error().message, reader.Error().message) << fall.name;

        std::vector<std::string> lines;
        krv::FileReadError linesError;
        EXPECT_FALSE(krv::ReadAllLines(path, lines, 1000, &linesError)) << fall.name;
        EXPECT_EQ(linesError.problem, fall.problem) << fall.name;
        if (fall.problem != krv::FileProblem::TooLarge) {
            EXPECT_FALSE(krv::ReadKeyedTextLines(path, lines)) << fall.name;
        }
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    const std::string folderText = [&] {
        krv::FileReadError e;
        static_cast<void>(krv::ReadRegularFile(dir_ / "folder", 1000, &e));
        return e.message;
    }();
    EXPECT_NE(folderText.find("a folder"), std::string::npos) << folderText;
}

TEST_F(RegularFileTest, RegularFilesAndLinksToThemAreRead)
{
    const fs::path file = Write("file", "a\nb");
    fs::create_symlink(file, dir_ / "link");
    const fs::path empty = Write("empty", "");
    for (const fs::path& path : {file, dir_ / "link"}) {
        krv::FileReadError error;
        const auto bytes = krv::ReadRegularFile(path, 3, &error);
        ASSERT_TRUE(bytes) << error.message;
        EXPECT_EQ(*bytes, "a\nb");
        EXPECT_EQ(error.problem, krv::FileProblem::None);
        // Whatever type a look-up found, the file opened is the one there.
        for (const fs::file_type found : {fs::file_type::regular, fs::file_type::symlink, fs::file_type::none}) {
            std::uint64_t size = 0;
            const int fd = krv::OpenRegularFileForReading(path, 3, nullptr, &size, found);
            ASSERT_GE(fd, 0) << path;
            EXPECT_EQ(size, 3u);
            ::close(fd);
        }
    }
    // The bound is inclusive; an empty file is a file of no lines.
    EXPECT_FALSE(krv::ReadRegularFile(file, 2));
    const auto none = krv::ReadRegularFile(empty, 0);
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->empty());
    std::vector<std::string> lines{"old"};
    EXPECT_TRUE(krv::ReadAllLines(empty, lines));
    EXPECT_TRUE(lines.empty());
}

TEST_F(RegularFileTest, FilesOfAnySizeAreReadWholeWithinTheBound)
{
    // Small and large files, on both sides of a page; each byte is where
    // it was.
    for (const std::size_t n :
         {std::size_t{1}, std::size_t{4095}, std::size_t{4096}, std::size_t{70000}, std::size_t{300001}}) {
        std::string text(n, '\0');
        for (std::size_t i = 0; i < n; ++i)
            text[i] = static_cast<char>('a' + i % 23);
        const fs::path file = Write("sized", text);
        const auto whole = krv::ReadRegularFile(file, n);
        ASSERT_TRUE(whole) << n;
        EXPECT_EQ(*whole, text) << n;
        krv::FileReadError error;
        EXPECT_FALSE(krv::ReadRegularFile(file, n - 1, &error)) << n;
        EXPECT_EQ(error.problem, krv::FileProblem::TooLarge) << n;
    }
    // A file that tells no size (the kernel's own) is read to its end, and
    // the bound holds for it too.
    const auto status = krv::ReadRegularFile("/proc/self/status", 1 << 20);
    ASSERT_TRUE(status);
    EXPECT_EQ(status->rfind("Name:", 0), 0u) << *status;
    krv::FileReadError error;
    EXPECT_FALSE(krv::ReadRegularFile("/proc/self/status", 16, &error));
    EXPECT_EQ(error.problem, krv::FileProblem::TooLarge);
}

// Opening never waits for a FIFO's writer; whether a required file is there
// at all counts every kind of entry, a dangling link too.
TEST_F(RegularFileTest, OpeningAFifoDoesNotWaitAndAnyEntryCountsAsThere)
{
    const fs::path fifo = dir_ / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    krv::FileReadError error;
    EXPECT_LT(krv::OpenRegularFile(fifo, krv::kKeyedTextLimit, &error), 0);
    EXPECT_EQ(error.problem, krv::FileProblem::NotRegular);
    EXPECT_FALSE(krv::PathEntryExists(dir_ / "missing"));
    EXPECT_TRUE(krv::PathEntryExists(fifo));
    fs::create_symlink(dir_ / "nowhere", dir_ / "dangling");
    EXPECT_TRUE(krv::PathEntryExists(dir_ / "dangling"));
}

// A descriptor handed out is blocking; a reader's own descriptor may stay
// non-blocking, and a read that would block then waits for the bytes
// instead of failing.
TEST_F(RegularFileTest, DescriptorsReadWithoutFailingOnWouldBlock)
{
    const fs::path file = Write("file", "abc");
    const int handed = krv::OpenRegularFile(file, 3);
    ASSERT_GE(handed, 0);
    EXPECT_EQ(::fcntl(handed, F_GETFL) & O_NONBLOCK, 0);
    ::close(handed);
    std::uint64_t size = 0;
    const int own = krv::OpenRegularFileForReading(file, 3, nullptr, &size);
    ASSERT_GE(own, 0);
    EXPECT_EQ(size, 3u);
    char bytes[4] = {};
    EXPECT_EQ(krv::ReadOpenedFile(own, bytes, sizeof bytes), 3);
    EXPECT_STREQ(bytes, "abc");
    ::close(own);

    int ends[2] = {-1, -1};
    ASSERT_EQ(::pipe(ends), 0);
    ASSERT_EQ(::fcntl(ends[0], F_SETFL, O_NONBLOCK), 0);
    std::thread writer([&ends] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_EQ(::write(ends[1], "late", 4), 4);
    });
    char late[5] = {};
    EXPECT_EQ(krv::ReadOpenedFile(ends[0], late, 4), 4);
    EXPECT_STREQ(late, "late");
    writer.join();
    ::close(ends[0]);
    ::close(ends[1]);
}

// A whole read takes exactly the bytes the file was opened with: a file
// that turns out shorter or longer (it changed after the open) is refused.
TEST_F(RegularFileTest, WholeReadRefusesAFileOfAnotherSize)
{
    const fs::path file = Write("file", "abcd");
    struct Case {
        std::size_t asked;
        bool whole;
    };
    for (const Case c : {Case{4, true}, Case{3, false}, Case{5, false}, Case{0, false}}) {
        const int fd = krv::OpenRegularFileForReading(file, 4, nullptr, nullptr);
        ASSERT_GE(fd, 0);
        char bytes[8] = {};
        EXPECT_EQ(krv::ReadOpenedFileWhole(fd, bytes, c.asked), c.whole) << c.asked;
        if (c.whole) {
            EXPECT_STREQ(bytes, "abcd");
        }
        ::close(fd);
    }
    const int empty = krv::OpenRegularFileForReading(Write("empty", ""), 4, nullptr, nullptr);
    ASSERT_GE(empty, 0);
    char none[1] = {};
    EXPECT_TRUE(krv::ReadOpenedFileWhole(empty, none, 0));
    ::close(empty);
}

// Keyed text files read alike in Windows-1252 and in UTF-8 with or without
// byte-order mark; a Windows-1252 file is never taken for UTF-8.
TEST_F(RegularFileTest, KeyedTextIsReadInEitherEncoding)
{
    const std::string cp1252 = "Einf\xFCgvektor X-Achse = 1\nAnzahl Zust\xE4nde = 2\nStra\xDF"
                               "e = \x80\n";
    const std::string utf8 = krv::Cp1252ToUtf8(cp1252);
    ASSERT_NE(utf8, cp1252);
    const struct {
        const char* name;
        std::string bytes;
    } faelle[] = {
        {"cp1252", cp1252},
        {"utf8", utf8},
        {"utf8-bom", "\xEF\xBB\xBF" + utf8},
        {"crlf", krv::Replace(utf8, "\n", "\r\n")},
    };
    std::vector<std::string> erwartet;
    ASSERT_TRUE(krv::ReadAllLines(Write("plain", cp1252), erwartet));
    ASSERT_EQ(erwartet.size(), 3u);
    for (const auto& fall : faelle) {
        std::vector<std::string> lines;
        bool ended = false;
        ASSERT_TRUE(krv::ReadKeyedTextLines(Write(fall.name, fall.bytes), lines, nullptr, &ended)) << fall.name;
        EXPECT_EQ(lines, erwartet) << fall.name;
        EXPECT_TRUE(ended) << fall.name;
    }
    // ASCII and a BOM alone; a last line without its line end is reported.
    EXPECT_EQ(krv::KeyedTextAsCp1252("\xEF\xBB\xBF"
                                     "a = 1"),
              "a = 1");
    EXPECT_EQ(krv::KeyedTextAsCp1252("a = 1"), "a = 1");
    // Windows-1252 bytes that are no UTF-8 stay as they are.
    EXPECT_EQ(krv::KeyedTextAsCp1252("\xE4\xF6\xFC\xDF"), "\xE4\xF6\xFC\xDF");
    std::vector<std::string> lines;
    bool ended = true;
    ASSERT_TRUE(krv::ReadKeyedTextLines(Write("cut", "a = 1\nb = 2"), lines, nullptr, &ended));
    EXPECT_EQ(lines.size(), 2u);
    EXPECT_FALSE(ended);
}

}  // namespace
