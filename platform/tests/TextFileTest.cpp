/*
 * Runs the line reader, whole-file reading, appending, the atomic writer and the record of write
 * failures on real files in a temporary folder. Tests put exact bytes on disk, call the krv
 * functions, then compare file contents and often the folder's listing, where a leftover temporary
 * file shows as an extra name. Two tests lower the file size limit and ignore SIGXFSZ; both
 * settings hold for the whole process and are put back before the results are checked. The last
 * test forks a child that kills itself in the middle of a save.
 */
#include "platform/TextFile.h"
#include "platform/WriteFailures.h"

#include <gtest/gtest.h>

#include "platform/tests/TempFolder.h"
#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Each test starts with an empty folder of its own, so fixed file names do not clash and Names()
// can be compared with an exact set.
class TextFileTest : public krvtest::TempFolderTest {
protected:
    TextFileTest() : TempFolderTest("krv_textfile_") {}

    // Writes with plain stdio instead of the writers under test, so a wrong result of a reader
    // cannot be hidden by a matching fault in a writer. A file already there under that name is
    // replaced.
    fs::path Write(const std::string& name, const std::string& bytes)
    {
        const fs::path p = dir_ / name;
        FILE* f = std::fopen(p.c_str(), "wb");
        // EXPECT and not ASSERT: ASSERT returns without a value, which does not compile in a
        // function that returns a path. The null pointer therefore has to be kept away from fwrite
        // below.
        EXPECT_NE(f, nullptr);
        if (f) {
            std::fwrite(bytes.data(), 1, bytes.size(), f);
            std::fclose(f);
        }
        return p;
    }

    // Lists the direct entries of the folder, hidden ones and subfolders included. The set sorts
    // them, so comparisons do not depend on the order in which the system lists a directory.
    std::set<std::string> Names() const
    {
        std::set<std::string> names;
        for (const auto& e : fs::directory_iterator(dir_))
            names.insert(e.path().filename().string());
        return names;
    }
};

using Lines = std::vector<std::string>;

TEST_F(TextFileTest, LineEndingsTable)
{
    struct Case {
        std::string bytes;
        Lines lines;
    };
    // The number of lines is the number of "\n", plus one if bytes follow the last of them: "" has
    // none, "\n" has one empty line. The last row passes lengths because a literal turned into a
    // string without one would stop at its zero byte.
    const Case cases[] = {
        {"", {}},
        {"a\n", {"a"}},
        {"\n", {""}},
        {"\n\n", {"", ""}},
        {"a\r\nb\n\nc\r\n\r\nlast", {"a", "b", "", "c", "", "last"}},
        {"x\r", {"x"}},                // last line without "\n", CR still removed
        {"a\r\r\n", {"a\r"}},          // only the CR of the line end goes
        {"mid\rdle\n", {"mid\rdle"}},  // a lone CR inside a line stays
        {std::string("a\0b\n\xE4\n", 6), {std::string("a\0b", 3), "\xE4"}},
    };
    int i = 0;
    for (const auto& c : cases) {
        const fs::path p = Write("case" + std::to_string(i++), c.bytes);
        // Starts with an entry so that the comparison also shows that ReadAllLines replaces the
        // contents and does not append to them.
        Lines lines{"stale"};
        ASSERT_TRUE(krv::ReadAllLines(p, lines));
        EXPECT_EQ(lines, c.lines) << "case " << i - 1;
        // Text in memory splits by the same rules, as strings and as views.
        EXPECT_EQ(krv::SplitTextLines(c.bytes), c.lines) << "case " << i - 1;
        // Views own no text, so they are copied into strings for the comparison while c.bytes is
        // still alive.
        const std::vector<std::string_view> views = krv::SplitTextLineViews(c.bytes);
        EXPECT_EQ(Lines(views.begin(), views.end()), c.lines) << "case " << i - 1;
    }
}

TEST_F(TextFileTest, TellGivesLineStartsAndSeekRereads)
{
    const fs::path p = Write("pos.txt", "ab\r\ncd\n\r\nef");
    krv::TextFileReader r;
    ASSERT_TRUE(r.Open(p));
    std::vector<uint64_t> starts;
    Lines lines;
    std::string line;
    for (;;) {
        // The position is taken before the read, when it is the start of the line to come. It is
        // stored only if the read succeeds, so the end of the file does not get into starts.
        const uint64_t at = r.Tell();
        if (!r.ReadLine(line))
            break;
        starts.push_back(at);
        lines.push_back(line);
    }
    // Positions count the file's bytes with line ends: "ab" CR LF fills 0 to 3, "cd" LF 4 to 6,
    // the blank line's CR LF 7 and 8, "ef" 9 and 10. The end is therefore 11.
    EXPECT_EQ(starts, (std::vector<uint64_t>{0, 4, 7, 9}));
    EXPECT_EQ(lines, (Lines{"ab", "cd", "", "ef"}));
    EXPECT_EQ(r.Tell(), 11u);
    EXPECT_EQ(r.GetLength(), 11u);
    // The last successful read left "ef" here; the failed one at the end cleared it.
    EXPECT_TRUE(line.empty());
    // Back to each start, in any order.
    for (size_t k : {2u, 0u, 3u, 1u}) {
        // The first of these seeks follows a read that failed at the end of the file, so Seek must
        // also make the reader ready to read again.
        ASSERT_TRUE(r.Seek(starts[k]));
        ASSERT_TRUE(r.ReadLine(line));
        EXPECT_EQ(line, lines[k]);
    }
    // A seek beyond the 11 bytes succeeds; it is the next read that reports that nothing is there.
    ASSERT_TRUE(r.Seek(100));
    EXPECT_FALSE(r.ReadLine(line));
}

TEST_F(TextFileTest, PositionsStayExactAcrossBufferRefills)
{
    // Lines of many lengths, one longer than the read buffer, CR LF and LF mixed.
    std::string bytes;
    Lines expected;
    std::vector<uint64_t> starts;
    for (int i = 0; i < 3000; ++i) {
        // The fill runs through the lengths 0 to 210 in scattered order, so line starts and CR LF
        // pairs meet the buffer's edge at many different offsets. For i = 3 the line is "3:" and
        // 111 times 'd'.
        std::string text = std::to_string(i) + ":" + std::string(static_cast<size_t>(i * 37 % 211), 'a' + i % 26);
        if (i == 1500)
            text = std::string(70000, 'L');
        starts.push_back(bytes.size());
        expected.push_back(text);
        bytes += text + (i % 3 == 0 ? "\r\n" : "\n");
    }
    const fs::path p = Write("big.txt", bytes);
    krv::TextFileReader r(p);
    ASSERT_TRUE(r.IsOpen());
    std::string line;
    for (size_t i = 0; i < expected.size(); ++i) {
        // ASSERT ends the test at the first wrong line; one lost byte would otherwise be reported
        // for each of the thousands of lines after it.
        ASSERT_EQ(r.Tell(), starts[i]) << i;
        ASSERT_TRUE(r.ReadLine(line));
        ASSERT_EQ(line, expected[i]) << i;
    }
    EXPECT_FALSE(r.ReadLine(line));
    // Jump marks: seek far back and forward to recorded line starts.
    for (size_t i : {2999u, 3u, 1500u, 1501u, 0u, 1499u}) {
        ASSERT_TRUE(r.Seek(starts[i]));
        ASSERT_TRUE(r.ReadLine(line));
        EXPECT_EQ(line, expected[i]) << i;
        // The last line, 2999, has no next start, so the position after it must be the file's
        // size.
        EXPECT_EQ(r.Tell(), i + 1 < starts.size() ? starts[i + 1] : bytes.size());
    }
}

// Files that end short of, at and past a read buffer's size are read to
// their last line; a seek back from the end reads them again to the end.
TEST_F(TextFileTest, FilesEndingAroundTheReadBufferReadWholeAndAgain)
{
    // The sizes below are set around this value, so it has to follow the reader's buffer size for
    // the test to reach the edges.
    constexpr std::size_t kBuffer = 64 * 1024;
    for (const std::size_t size : {std::size_t{0}, std::size_t{1}, kBuffer - 1, kBuffer, kBuffer + 1, 2 * kBuffer}) {
        // Lines of ten bytes, the last one cut to fit the size.
        std::string bytes;
        Lines expected;
        while (bytes.size() < size) {
            std::string text = std::to_string(expected.size());
            // Nine characters and "\n" make ten bytes. For kBuffer - 1 = 65535, 6553 full lines
            // fill 65530 bytes, so the last text "6553" is padded to the five bytes left, "6553.",
            // and gets no "\n".
            text.resize(std::min<std::size_t>(9, size - bytes.size()), '.');
            expected.push_back(text);
            bytes += text;
            if (bytes.size() < size)
                bytes += '\n';
        }
        const fs::path p = Write("around.txt", bytes);
        krv::TextFileReader r(p);
        ASSERT_TRUE(r.IsOpen()) << size;
        // The Seek(0) that closes the first pass sets up the second, which must give the same
        // lines although the reader has already run into the end.
        for (int pass = 0; pass < 2; ++pass) {
            Lines lines;
            std::string line;
            while (r.ReadLine(line))
                lines.push_back(line);
            EXPECT_EQ(lines, expected) << size << " pass " << pass;
            EXPECT_EQ(r.Tell(), size) << size;
            EXPECT_FALSE(r.ReadLine(line)) << size;
            ASSERT_TRUE(r.Seek(0)) << size;
        }
    }
}

TEST_F(TextFileTest, ReaderFailures)
{
    krv::TextFileReader r;
    std::string line = "x";
    // Nothing is open yet: reading and seeking both fail, and the failed read still empties line.
    EXPECT_FALSE(r.ReadLine(line));
    EXPECT_TRUE(line.empty());
    EXPECT_FALSE(r.Seek(0));
    EXPECT_FALSE(r.Open(dir_ / "missing.txt"));
    // On Linux a directory can be opened for reading and only the read fails, so a successful open
    // alone does not prove that there is a file.
    EXPECT_FALSE(r.Open(dir_));  // a directory is no text file
    Lines lines{"x"};
    EXPECT_FALSE(krv::ReadAllLines(dir_ / "missing.txt", lines));
    EXPECT_TRUE(lines.empty());
}

TEST_F(TextFileTest, ReadFileBytesExact)
{
    // Nine bytes with CR LF, a zero, 0xFF and 0x1A, none of which may be changed or end the read.
    // The literal is split because "\x1A" would otherwise take the "e" of "end" as another hex
    // digit.
    const std::string bytes("a\r\n\0\xFF\x1A"
                            "end",
                            9);
    EXPECT_EQ(krv::ReadFileBytes(Write("bin", bytes)), bytes);
    // An empty file gives an empty string, a missing one no value, so callers can tell the two
    // apart.
    EXPECT_EQ(krv::ReadFileBytes(Write("empty", "")), std::string());
    EXPECT_FALSE(krv::ReadFileBytes(dir_ / "missing").has_value());
    EXPECT_FALSE(krv::ReadFileBytes(dir_).has_value());
}

TEST_F(TextFileTest, AppendKeepsEachCallTogether)
{
    const fs::path p = dir_ / "log.txt";
    // The file does not exist before this call; appending creates it.
    ASSERT_TRUE(krv::AppendToFile(p, "first\n"));
    constexpr int kThreads = 8, kLines = 200;
    std::vector<std::thread> threads;
    // t is captured by value because the loop changes it while threads are running. What is
    // captured by reference lives until after the joins.
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int j = 0; j < kLines; ++j)
                krv::AppendToFile(p, "T" + std::to_string(t) + "-" + std::to_string(j) + std::string(300, '.') + "\n");
        });
    for (auto& th : threads)
        th.join();
    Lines lines;
    ASSERT_TRUE(krv::ReadAllLines(p, lines));
    ASSERT_EQ(lines.size(), 1u + kThreads * kLines);
    EXPECT_EQ(lines[0], "first");
    std::set<std::string> seen;
    for (size_t i = 1; i < lines.size(); ++i) {
        const auto dash = lines[i].find('-');
        ASSERT_NE(dash, std::string::npos) << lines[i];
        // From its first dot to its end a line must hold exactly the 300 dots of one call; bytes
        // of another call in between would change that length.
        ASSERT_EQ(lines[i].size() - lines[i].find('.'), 300u) << lines[i];
        // Collects the parts before the dots, such as "T3-17". With 1601 lines in the file, 1600
        // different ones show that no call was lost or written twice.
        seen.insert(lines[i].substr(0, lines[i].find('.')));
    }
    EXPECT_EQ(seen.size(), static_cast<size_t>(kThreads * kLines));
    // Missing parent folders are not created; the call fails.
    EXPECT_FALSE(krv::AppendToFile(dir_ / "no" / "such" / "dir.txt", "x"));
}

TEST_F(TextFileTest, AtomicWriterReplacesOnCommitOnly)
{
    const fs::path p = Write("data.txt", "old");
    {
        krv::AtomicFileWriter w(p);
        ASSERT_TRUE(w.IsOk());
        // The temporary file has to be in the target's folder, as a rename can replace a file only
        // within one file system.
        EXPECT_EQ(w.TempPath().parent_path(), p.parent_path());
        // The setting applies to the end that WriteLine adds. Write passes its bytes on as they
        // are, so "tail" stays without a line end.
        w.SetLineEnding("\r\n");
        EXPECT_TRUE(w.WriteLine("new 1"));
        EXPECT_TRUE(w.Write("tail"));
        EXPECT_EQ(krv::ReadFileBytes(p), "old");  // not visible before Commit
        EXPECT_TRUE(w.Commit());
        // A writer commits once; after that both Commit and Write report failure and the new file
        // stays as it is.
        EXPECT_FALSE(w.Commit());
        EXPECT_FALSE(w.Write("late"));
    }
    EXPECT_EQ(krv::ReadFileBytes(p), "new 1\r\ntail");
    EXPECT_EQ(Names(), (std::set<std::string>{"data.txt"}));

    {
        krv::AtomicFileWriter w(p);
        w.Write("discarded");
    }  // no Commit
    EXPECT_EQ(krv::ReadFileBytes(p), "new 1\r\ntail");
    EXPECT_EQ(Names(), (std::set<std::string>{"data.txt"}));

    // The target need not exist beforehand. The length 2 keeps the leading zero byte in the
    // string.
    EXPECT_TRUE(krv::WriteFileAtomically(dir_ / "fresh.bin", std::string("\0\n", 2)));
    EXPECT_EQ(krv::ReadFileBytes(dir_ / "fresh.bin"), std::string("\0\n", 2));
}

TEST_F(TextFileTest, AtomicWriterFailedWriteKeepsOldFile)
{
    const fs::path p = Write("data.txt", "precious");
    // Make writing fail for real: a file size limit (honoured even for root).
    struct rlimit old {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    // Writing past the limit raises SIGXFSZ, which ends the process by default. With the signal
    // ignored the write fails with EFBIG instead.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    // Only the soft limit is lowered; raising it again up to the unchanged hard limit needs no
    // privilege.
    small.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    bool committed = true;
    {
        krv::AtomicFileWriter w(p);
        // The result of Write is left unused on purpose of the check: Commit alone must report
        // that 200000 bytes did not fit into 4096.
        w.Write(std::string(200000, 'x'));
        committed = w.Commit();
    }
    ::setrlimit(RLIMIT_FSIZE, &old);
    // The handler returns after the limit is lifted, and both before the checks, whose output may
    // itself go to a file.
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(committed);
    EXPECT_EQ(krv::ReadFileBytes(p), "precious");
    EXPECT_EQ(Names(), (std::set<std::string>{"data.txt"}));
}

TEST_F(TextFileTest, AtomicWriterFailedRenameAndMissingDirectory)
{
    fs::create_directory(dir_ / "target");
    Write("target/inside", "kept");
    EXPECT_FALSE(krv::WriteFileAtomically(dir_ / "target", "x"));  // cannot replace a directory
    EXPECT_EQ(krv::ReadFileBytes(dir_ / "target" / "inside"), "kept");
    EXPECT_EQ(Names(), (std::set<std::string>{"target"}));

    // The constructor does not throw for a missing folder. The writer reports it through IsOk, and
    // each later call fails without creating the folder.
    krv::AtomicFileWriter w(dir_ / "missing" / "f.txt");
    EXPECT_FALSE(w.IsOk());
    EXPECT_FALSE(w.Write("x"));
    EXPECT_FALSE(w.Commit());
    EXPECT_FALSE(fs::exists(dir_ / "missing"));
}

// A failed write names the file it was to replace and the system's reason,
// for the writer's caller and in the thread's record of failures.
TEST_F(TextFileTest, AtomicWriterFailuresNameTheFileAndTheSystemsReason)
{
    fs::create_directory(dir_ / "folder");
    struct Case {
        const char* what;
        fs::path target;
        std::string content;
        bool limitSize;
        int error;
    };
    // Each row fails for another reason: no folder to hold the temporary file, a target that no
    // file can be renamed over, and 200000 bytes against a limit of 4096.
    const Case cases[] = {
        {"missing folder", dir_ / "missing" / "BGE00001.01.xml", "x", false, ENOENT},
        {"target is a folder", dir_ / "folder", "x", false, EISDIR},
        {"file too large", dir_ / "ST_Job", std::string(200000, 'x'), true, EFBIG},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The last failure is kept for the thread, so one from the row before would otherwise
        // satisfy the check below.
        krv::ClearLastWriteFailure();
        const krv::WriteFailureLog log;
        struct rlimit old {};
        ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
        auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        if (c.limitSize) {
            struct rlimit small = old;
            small.rlim_cur = 4096;
            ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
        }
        int error = 0;
        std::string text;
        bool committed = true;
        {
            krv::AtomicFileWriter w(c.target);
            w.Write(c.content);
            committed = w.Commit();
            // Number and text are copied while the writer exists. The thread's record is read
            // after it is gone and must still agree with them.
            error = w.ErrorNumber();
            text = w.ErrorText();
        }
        ::setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, oldHandler);
        EXPECT_FALSE(committed);
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(text, "cannot write " + c.target.string() + ": " + std::strerror(c.error));
        const std::optional<krv::WriteFailure> last = krv::LastWriteFailure();
        ASSERT_TRUE(last.has_value());
        EXPECT_EQ(last->file, c.target);
        EXPECT_EQ(last->Text(), text);
        ASSERT_EQ(log.Failures().size(), 1u);  // one failure, noted once
        EXPECT_EQ(log.Failures()[0].Reason(), std::strerror(c.error));
    }
    EXPECT_FALSE(fs::exists(dir_ / "ST_Job"));
    EXPECT_EQ(Names(), (std::set<std::string>{"folder"}));
}

TEST_F(TextFileTest, WriteFailureLogsCollectTheirThreadsFailuresWhileTheyLive)
{
    const krv::WriteFailureLog outer;
    EXPECT_TRUE(krv::WriteFileAtomically(dir_ / "good.txt", "fine"));  // no failure, nothing noted
    EXPECT_TRUE(outer.Empty());
    {
        const krv::WriteFailureLog inner;
        EXPECT_FALSE(krv::WriteFileAtomically(dir_ / "no" / "a.txt", "x"));
        ASSERT_EQ(inner.Failures().size(), 1u);
        EXPECT_EQ(inner.Failures()[0].file, dir_ / "no" / "a.txt");
    }
    EXPECT_FALSE(krv::WriteFileAtomically(dir_ / "no" / "b.txt", "x"));
    // A log also takes in what happens while an inner one exists: a.txt went to both, b.txt only
    // to outer, which makes two.
    ASSERT_EQ(outer.Failures().size(), 2u);
    EXPECT_EQ(outer.Failures()[1].file, dir_ / "no" / "b.txt");
    // Another thread's failures are its own.
    std::thread([this] { EXPECT_FALSE(krv::WriteFileAtomically(dir_ / "no" / "c.txt", "x")); }).join();
    EXPECT_EQ(outer.Failures().size(), 2u);
    EXPECT_EQ(krv::LastWriteFailure()->file, dir_ / "no" / "b.txt");
    // Zero is no error number, and strerror would describe it as success, so Reason gives a fixed
    // text instead.
    const krv::WriteFailure unknown{dir_ / "x", 0};
    EXPECT_EQ(unknown.Reason(), "unknown cause");
}

TEST_F(TextFileTest, AtomicWriterKeepsPermissions)
{
    const fs::path p = Write("mode.txt", "a");
    // 0640 differs from the 0644 that a new file gets under the common umask 022, so the mode must
    // come from the replaced file.
    ASSERT_EQ(::chmod(p.c_str(), 0640), 0);
    ASSERT_TRUE(krv::WriteFileAtomically(p, "b"));
    struct stat st {};
    ASSERT_EQ(::stat(p.c_str(), &st), 0);
    // st_mode also holds the file type; the mask leaves the permission bits.
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

}  // namespace

// A save killed between writing its temporary file and the rename leaves the
// file behind; the next start removes it, but never one of a running writer.
TEST_F(TextFileTest, StaleTemporaryFilesOfKilledSavesAreRemoved)
{
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        krv::AtomicFileWriter writer(dir_ / "SYSTEM_DATA.TXT");
        writer.Write("half");
        // SIGKILL discards what stdio still buffers and runs no destructors. Flushing first gets
        // buffered bytes out, and the temporary file then stays behind.
        std::fflush(nullptr);
        ::raise(SIGKILL);  // killed in the middle of the save
    }
    int status = 0;
    // Until it is waited for, a killed child remains as a zombie and its process id still exists,
    // so the writer would not look gone.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    krv::AtomicFileWriter running(dir_ / "MachineData_2.xml");  // this process still writes
    Write("SYSTEM_DATA.TXT", "whole\n");
    Write(".notes.tmp", "not a temporary file of ours");
    // The four are the child's temporary file, that of running, SYSTEM_DATA.TXT and .notes.tmp.
    // MachineData_2.xml is not among them, since running has not committed.
    ASSERT_EQ(Names().size(), 4u);

    EXPECT_EQ(krv::RemoveStaleTemporaryFiles(dir_), 1);
    const std::set<std::string> left = Names();
    EXPECT_EQ(left.size(), 3u);
    EXPECT_TRUE(left.count("SYSTEM_DATA.TXT"));
    EXPECT_TRUE(left.count(".notes.tmp"));
    EXPECT_TRUE(left.count(running.TempPath().filename().string()));
    // A missing folder, or a file in place of one, counts as nothing removed and raises no error.
    EXPECT_EQ(krv::RemoveStaleTemporaryFiles(dir_ / "missing"), 0);
    EXPECT_EQ(krv::RemoveStaleTemporaryFiles(dir_ / "SYSTEM_DATA.TXT"), 0);
    // Only files go: a folder with such a name stays.
    std::filesystem::create_directory(dir_ / ".folder.tmp99999999_1");
    EXPECT_EQ(krv::RemoveStaleTemporaryFiles(dir_), 0);
    EXPECT_TRUE(std::filesystem::is_directory(dir_ / ".folder.tmp99999999_1"));
}
