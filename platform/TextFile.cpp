/*
 * Reads text files line by line or whole, and replaces files through a temporary file so that the
 * target changes in one step. TextFileReader works on blocks in its own buffer: ReadLine consumes
 * a block and calls Fill when it runs out, while Seek moves within the block or drops it. The
 * whole-file helpers build on that reader or on ReadRegularFile and split at LF, removing a CR
 * before it. AtomicFileWriter gathers bytes beside the target, and Commit must follow the writes,
 * since destruction without it discards them. RemoveStaleTemporaryFiles parses the names that the
 * writer's constructor builds, so the two must change together.
 */
#include "platform/TextFile.h"

#include "platform/Text.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/WriteFailures.h"

namespace krv {
namespace {

constexpr size_t kReadBuffer = 64 * 1024;

void StripLineEnd(std::string& line)
{
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
}

// write() may take fewer bytes than asked, so the loop goes on from where it stopped. On false,
// part of the data may already be in the file.
bool WriteAll(int fd, const char* data, size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            // A signal interrupted the call before it wrote a byte, so the same range is tried
            // again.
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// Makes the rename itself durable; best effort, a failure here does not undo
// the replacement that already happened.
void SyncDirectory(const std::filesystem::path& dir)
{
    const int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

// ---------------------------------------------------------------- TextFileReader

TextFileReader::~TextFileReader()
{
    Close();
}

// Assignment closes this object's descriptor first, so fd_ must already be negative here, or Close
// would shut a descriptor that the object never owned.
TextFileReader::TextFileReader(TextFileReader&& other) noexcept
{
    *this = std::move(other);
}

TextFileReader& TextFileReader::operator=(TextFileReader&& other) noexcept
{
    if (this != &other) {
        // The descriptor held so far is released before fd_ is overwritten, otherwise it would
        // leak.
        Close();
        fd_ = other.fd_;
        buffer_ = std::move(other.buffer_);
        bufferStart_ = other.bufferStart_;
        bufferPos_ = other.bufferPos_;
        bufferLen_ = other.bufferLen_;
        openedSize_ = other.openedSize_;
        endMet_ = other.endMet_;
        lineEnded_ = other.lineEnded_;
        error_ = std::move(other.error_);
        // Ownership has passed on: with -1 the source's destructor closes nothing, and its emptied
        // positions match the buffer it gave away. Open allocates a new buffer if the source is
        // used again.
        other.fd_ = -1;
        other.bufferStart_ = other.bufferPos_ = other.bufferLen_ = 0;
        other.endMet_ = false;
    }
    return *this;
}

bool TextFileReader::Open(const std::filesystem::path& path, std::uint64_t maxBytes)
{
    return Open(path, maxBytes, std::filesystem::file_type::none);
}

bool TextFileReader::Open(const std::filesystem::path& path, std::uint64_t maxBytes, std::filesystem::file_type found)
{
    // A reader can be opened again. The previous file is closed and its error forgotten, but the
    // buffer is kept for reuse.
    Close();
    error_ = {};
    // Read with read() into our own buffer, which keeps Tell() exact.
    fd_ = OpenRegularFileForReading(path, maxBytes, &error_, &openedSize_, found);
    if (fd_ < 0)
        return false;
    // Left uninitialised: every byte used is written by read() first.
    if (!buffer_)
        buffer_ = std::make_unique_for_overwrite<char[]>(kReadBuffer);
    return true;
}

void TextFileReader::Close()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    bufferStart_ = bufferPos_ = bufferLen_ = 0;
    endMet_ = false;
}

// Replaces the used-up block with the next one; false means that no more bytes came. bufferStart_
// is the file offset of buffer_[0], so it moves on by the old length before that length is reset.
// For a 65,636-byte file the first read fills all 65,536 bytes and leaves endMet_ false; the
// second gets 100, reaches openedSize_ and sets it.
bool TextFileReader::Fill()
{
    bufferStart_ += bufferLen_;
    bufferPos_ = 0;
    bufferLen_ = 0;
    if (endMet_)
        return false;
    // A read error ends the file, as the end does.
    const ssize_t n = ReadOpenedFile(fd_, buffer_.get(), kReadBuffer);
    bufferLen_ = n > 0 ? static_cast<size_t>(n) : 0;
    // A regular file's read stops short only at the file's end: one that
    // stopped short where the file had all the bytes it was opened with met
    // the end, and the end needs no read of its own. (The end read again
    // would tell only bytes written since that read.)
    endMet_ = bufferLen_ > 0 && bufferLen_ < kReadBuffer && bufferStart_ + bufferLen_ >= openedSize_;
    return bufferLen_ > 0;
}

// Gives the next line without its LF or CR LF. A line longer than the buffer is collected over
// several blocks. False comes only when no byte was left, so "a\n" gives one line and no empty one
// after it. lineEnded_ records whether the line returned had an LF.
bool TextFileReader::ReadLine(std::string& line)
{
    line.clear();
    if (fd_ < 0)
        return false;
    bool any = false;
    for (;;) {
        // The file ended. Bytes gathered so far form a last line without LF; a lone CR at its end
        // is removed too.
        if (bufferPos_ == bufferLen_ && !Fill()) {
            if (any) {
                StripLineEnd(line);
                lineEnded_ = false;
            }
            return any;
        }
        const char* begin = buffer_.get() + bufferPos_;
        const size_t avail = bufferLen_ - bufferPos_;
        const void* nl = std::memchr(begin, '\n', avail);
        any = true;
        if (nl) {
            const size_t n = static_cast<size_t>(static_cast<const char*>(nl) - begin);
            line.append(begin, n);
            bufferPos_ += n + 1;
            // Stripped from the whole line and not from the block: when CR ends one block and LF
            // begins the next, the CR is already in line and n is 0.
            StripLineEnd(line);
            lineEnded_ = true;
            return true;
        }
        line.append(begin, avail);
        bufferPos_ = bufferLen_;
    }
}

bool TextFileReader::Seek(uint64_t offset)
{
    if (fd_ < 0)
        return false;
    // The offset lies in the block held, its end included, so no system call is needed. endMet_
    // stays valid because the descriptor's own position has not moved.
    if (offset >= bufferStart_ && offset <= bufferStart_ + bufferLen_) {
        bufferPos_ = static_cast<size_t>(offset - bufferStart_);
        return true;
    }
    // off_t is signed; a larger offset would turn negative in the cast below.
    if (offset > static_cast<uint64_t>(INT64_MAX))
        return false;
    if (::lseek(fd_, static_cast<off_t>(offset), SEEK_SET) < 0)
        return false;
    bufferStart_ = offset;
    bufferPos_ = bufferLen_ = 0;
    // The next read starts elsewhere, so the end met earlier says nothing about it. Left set, Fill
    // would refuse to read.
    endMet_ = false;
    return true;
}

// Asks for the size as it is now, which may differ from openedSize_ if the file has changed since
// Open. A closed reader gives 0, as an empty file does.
uint64_t TextFileReader::GetLength() const
{
    if (fd_ < 0)
        return 0;
    struct stat st {};
    if (::fstat(fd_, &st) != 0)
        return 0;
    return static_cast<uint64_t>(st.st_size);
}

// ---------------------------------------------------------------- whole files

bool ReadAllLines(const std::filesystem::path& path, std::vector<std::string>& lines, std::uint64_t maxBytes,
                  FileReadError* error)
{
    lines.clear();
    TextFileReader reader;
    if (!reader.Open(path, maxBytes)) {
        if (error)
            *error = reader.Error();
        return false;
    }
    std::string line;
    // line is moved from on each round, which is fine because ReadLine clears it before use.
    while (reader.ReadLine(line))
        lines.push_back(std::move(line));
    return true;
}

namespace {

// The lines SplitTextLineViews gives: one per LF, and a last one without.
std::size_t CountTextLines(std::string_view text)
{
    std::size_t lines = 0;
    for (std::size_t at = text.find('\n'); at != std::string_view::npos; at = text.find('\n', at + 1))
        ++lines;
    // Text after the last LF counts as a line: "a\nb" gives 1 + 1 = 2, "a\n" gives 1 and an empty
    // text 0. This must agree with ForEachTextLine for the reserve calls to fit exactly.
    return lines + (!text.empty() && text.back() != '\n' ? 1 : 0);
}

// Calls line(view) for each line of text, its CR LF or LF removed.
template <class Line>
void ForEachTextLine(std::string_view text, Line line)
{
    std::size_t start = 0;
    // After a final LF start equals the size and the loop ends without an extra empty line:
    // "a\r\n\nb" gives "a", "" and "b".
    while (start < text.size()) {
        const std::size_t nl = text.find('\n', start);
        const std::size_t end = nl == std::string_view::npos ? text.size() : nl;
        std::string_view view = text.substr(start, end - start);
        if (!view.empty() && view.back() == '\r')
            view.remove_suffix(1);
        line(view);
        if (nl == std::string_view::npos)
            break;
        start = nl + 1;
    }
}

}  // namespace

// The views point into the caller's bytes, so they are valid only while that storage lives
// unchanged.
std::vector<std::string_view> SplitTextLineViews(std::string_view text)
{
    std::vector<std::string_view> lines;
    lines.reserve(CountTextLines(text));
    ForEachTextLine(text, [&](std::string_view line) { lines.push_back(line); });
    return lines;
}

std::vector<std::string> SplitTextLines(const std::string& text)
{
    // Made at their final place: the list is not grown line by line.
    std::vector<std::string> lines;
    lines.reserve(CountTextLines(text));
    ForEachTextLine(text, [&](std::string_view line) { lines.emplace_back(line); });
    return lines;
}

bool ReadKeyedTextLines(const std::filesystem::path& path, std::vector<std::string>& lines, FileReadError* error,
                        bool* lastLineEnded)
{
    lines.clear();
    // Set before reading, so a failed read reports true here together with empty lines. An empty
    // file counts as ended as well.
    if (lastLineEnded)
        *lastLineEnded = true;
    std::optional<std::string> bytes = ReadRegularFile(path, kKeyedTextLimit, error);
    if (!bytes)
        return false;
    const std::string text = KeyedTextAsCp1252(std::move(*bytes));
    lines = SplitTextLines(text);
    if (lastLineEnded)
        *lastLineEnded = text.empty() || text.back() == '\n';
    return true;
}

std::optional<std::string> ReadFileBytes(const std::filesystem::path& path, std::uint64_t maxBytes,
                                         FileReadError* error)
{
    return ReadRegularFile(path, maxBytes, error);
}

bool AppendToFile(const std::filesystem::path& path, std::string_view bytes)
{
    // O_APPEND places every write at the end; the lock keeps one call's bytes
    // together when a write is split.
    static std::mutex appendLock;
    // The lock is shared by all calls in this process, whatever their path; it does not hold back
    // other processes.
    std::lock_guard lock(appendLock);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    const bool ok = WriteAll(fd, bytes.data(), bytes.size());
    // The descriptor is closed even after a failed write, and an error reported only by close()
    // also makes the call fail.
    return (::close(fd) == 0) && ok;
}

// ---------------------------------------------------------------- AtomicFileWriter

AtomicFileWriter::AtomicFileWriter(const std::filesystem::path& path) : target_(path)
{
    // Shared by all writers of the process. Together with the process id it gives two writers for
    // the same target different temporary names.
    static std::atomic<unsigned> counter{0};
    const std::filesystem::path dir = path.parent_path();
    const std::string name = path.filename().string();
    // A path without a file name, such as "dir/", names no file that could be replaced.
    if (name.empty()) {
        Fail(EISDIR);
        return;
    }
    int openError = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string tempName =
            "." + name + ".tmp" + std::to_string(::getpid()) + "_" + std::to_string(counter.fetch_add(1));
        // Placed in the target's own directory, because rename() cannot move a file across file
        // systems.
        std::filesystem::path temp = dir.empty() ? std::filesystem::path(tempName) : dir / tempName;
        // 0666 lets the umask decide, as for any newly created file.
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            openError = errno;
            // Only a name already taken is worth another try, which uses the next counter value.
            // Other errors would come back, so they end the loop.
            if (errno == EEXIST)
                continue;
            break;
        }
        file_ = ::fdopen(fd, "wb");
        if (!file_) {
            openError = errno;
            ::close(fd);
            ::unlink(temp.c_str());
            break;
        }
        temp_ = std::move(temp);
        return;
    }
    Fail(openError);
}

void AtomicFileWriter::Fail(int error)
{
    // Only the first failure counts: what follows it is its consequence.
    if (failed_)
        return;
    failed_ = true;
    error_ = error;
    NoteWriteFailure({target_, error});
}

std::string AtomicFileWriter::ErrorText() const
{
    return WriteFailure{target_, error_}.Text();
}

AtomicFileWriter::~AtomicFileWriter()
{
    Abandon();
}

bool AtomicFileWriter::Write(std::string_view bytes)
{
    if (!IsOk() || done_)
        return false;
    // Empty input skips fwrite, as an empty view may hold a null pointer, and still succeeds on a
    // usable writer.
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size())
        Fail(errno);
    return !failed_;
}

bool AtomicFileWriter::WriteLine(std::string_view line)
{
    return Write(line) && Write(lineEnding_);
}

// Order matters: fflush hands the stdio buffer to the kernel, fsync brings it to the disk, and
// only then does rename put the file in the target's place. Renaming earlier could leave an
// incomplete target after a crash. Until the rename succeeds the target is untouched, and any
// failure removes the temporary file. A writer can be committed once; later calls return false.
bool AtomicFileWriter::Commit()
{
    if (!IsOk() || done_) {
        if (!done_ && !failed_)
            Fail(EBADF);
        Abandon();
        return false;
    }
    // Each step keeps the errno of the first call that failed.
    int error = 0;
    auto step = [&error](bool ok) {
        if (!ok && error == 0)
            error = errno != 0 ? errno : EIO;
        return ok;
    };
    const int fd = fileno(file_);
    bool ok = step(std::fflush(file_) == 0);
    ok = ok && step(::fsync(fd) == 0);
    struct stat st {};
    // An existing target passes its permission bits on to the new file. If there is none, stat
    // fails and the mode given by the umask stays.
    if (ok && ::stat(target_.c_str(), &st) == 0)
        ok = step(::fchmod(fd, st.st_mode & 07777) == 0);
    // fclose stands before "&& ok" so that it runs even after an earlier failure; it also frees
    // the stream. Clearing file_ then keeps Abandon from closing it twice.
    ok = step(std::fclose(file_) == 0) && ok;
    file_ = nullptr;
    if (ok)
        ok = step(::rename(temp_.c_str(), target_.c_str()) == 0);
    if (!ok) {
        Fail(error);
        Abandon();
        return false;
    }
    // The temporary name no longer exists. Forgetting it keeps the destructor's Abandon from
    // unlinking whatever might bear that name later.
    temp_.clear();
    done_ = true;
    SyncDirectory(target_.parent_path());
    return true;
}

// May be called repeatedly: the handle and the name are cleared once dealt with. After a
// successful Commit both are already empty, so nothing is removed.
void AtomicFileWriter::Abandon()
{
    if (file_)
        std::fclose(file_);
    file_ = nullptr;
    if (!temp_.empty())
        ::unlink(temp_.c_str());
    temp_.clear();
    done_ = true;
}

bool WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes)
{
    AtomicFileWriter writer(path);
    // If either step fails, the writer's destructor drops the temporary file and the old target
    // remains.
    return writer.Write(bytes) && writer.Commit();
}

}  // namespace krv

namespace krv {

// Copies the file beside itself under a name with the local time. True with an empty made means
// there was nothing to keep; false means the copy failed, with the reason in error.
bool KeepBackupCopy(const std::filesystem::path& file, std::string* error, std::filesystem::path* made)
{
    if (made)
        made->clear();
    std::error_code ec;
    if (!std::filesystem::exists(file, ec))
        return true;
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char stamp[32];
    // tm_year counts from 1900 and tm_mon from 0, hence the additions; January is printed as 01.
    std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                  tm.tm_hour, tm.tm_min, tm.tm_sec);
    const std::string base = file.filename().string() + "." + stamp;
    std::filesystem::path backup = file.parent_path() / (base + ".bak");
    // Two backups within one second would share a name, so "-1", "-2" and so on is put before
    // ".bak" until one is free.
    for (int i = 1; std::filesystem::exists(backup, ec); ++i)
        backup = file.parent_path() / (base + "-" + std::to_string(i) + ".bak");
    // With copy_options::none an existing destination is an error, so a backup that appears after
    // the check above is not overwritten.
    std::filesystem::copy_file(file, backup, std::filesystem::copy_options::none, ec);
    if (ec) {
        if (error)
            *error = "cannot keep " + file.string() + " as " + backup.string() + ": " + ec.message();
        return false;
    }
    if (made)
        *made = backup;
    return true;
}

// Removes temporary files whose writing process is gone and returns how many. A folder that cannot
// be opened gives 0. Files of this process are kept, since its own id is found running.
int RemoveStaleTemporaryFiles(const std::filesystem::path& dir)
{
    int removed = 0;
    // Read with the C library: a start looks through some ten folders, and a
    // path object per entry costs more than the look.
    DIR* folder = ::opendir(dir.c_str());
    if (folder == nullptr)
        return removed;
    while (const dirent* entry = ::readdir(folder)) {
        // ".<name>.tmp<pid>_<n>", as AtomicFileWriter names them.
        const std::string name = entry->d_name;
        if (name.size() < 2 || name[0] != '.' || name == "..")
            continue;
        // Searched from the right, because the target's name may itself contain ".tmp" or "_". For
        // ".a.tmp12_3", tmp is 2 and under is 8, which gives the process id "12" and the counter
        // "3". A tmp of 0 would mean that no target name stands before it.
        const std::size_t tmp = name.rfind(".tmp");
        const std::size_t under = name.rfind('_');
        if (tmp == std::string::npos || tmp == 0 || under == std::string::npos || under < tmp + 5 ||
            under + 1 >= name.size())
            continue;
        const std::string pidText = name.substr(tmp + 4, under - tmp - 4);
        const std::string counter = name.substr(under + 1);
        auto digits = [](const std::string& t) {
            // At most nine digits, so the value fits a 32-bit pid_t and stol cannot throw.
            return !t.empty() && t.size() < 10 && t.find_first_not_of("0123456789") == std::string::npos;
        };
        if (!digits(pidText) || !digits(counter))
            continue;
        const pid_t pid = static_cast<pid_t>(std::stol(pidText));
        // Signal 0 delivers nothing and only tests whether the process exists; EPERM means it
        // does, under another user. Zero is ruled out first, since kill(0, ...) addresses the
        // caller's whole process group.
        if (pid <= 0 || (::kill(pid, 0) == 0 || errno == EPERM))
            continue;  // the writer still runs
        // A regular file, or a link to one.
        const std::filesystem::path file = dir / name;
        struct stat st {};
        std::error_code rm;
        if (::stat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode) && std::filesystem::remove(file, rm))
            ++removed;
    }
    ::closedir(folder);
    return removed;
}

}  // namespace krv
