#pragma once
// Text files as byte files: line reading with exact byte positions,
// whole-file reading, appending, and atomic replacement of data files.
//
// Nothing here converts the encoding: lines are the file's bytes
// (Windows-1252 in the module's files).

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/RegularFile.h"

namespace krv {

// Reads a file line by line. A line ends at "\n"; the "\n" and one "\r"
// directly before it are removed, so LF and CR LF files read alike. A last
// line without "\n" is still a line (its trailing "\r" is removed too); an
// empty file has no lines, and "a\n" has exactly one.
//
// Tell() is the byte offset of the next unread byte, so a Tell() taken before
// ReadLine() is the start of that line and Seek() to it reads the same line
// again. Positions are plain byte offsets (64-bit).
class TextFileReader {
public:
    TextFileReader() = default;
    explicit TextFileReader(const std::filesystem::path& path, std::uint64_t maxBytes = kDataFileLimit)
    {
        Open(path, maxBytes);
    }
    ~TextFileReader();
    TextFileReader(TextFileReader&& other) noexcept;
    TextFileReader& operator=(TextFileReader&& other) noexcept;
    TextFileReader(const TextFileReader&) = delete;
    TextFileReader& operator=(const TextFileReader&) = delete;

    // Opens for reading (closing a file held before). False when it cannot be
    // opened: not there, not a regular file (OpenRegularFile) or larger than
    // maxBytes; Error() then says why, naming the file.
    bool Open(const std::filesystem::path& path, std::uint64_t maxBytes = kDataFileLimit);
    // The same for an entry of the type a look-up that does not follow a
    // final link has just found (OpenRegularFileForReading).
    bool Open(const std::filesystem::path& path, std::uint64_t maxBytes, std::filesystem::file_type found);
    const FileReadError& Error() const { return error_; }
    void Close();
    bool IsOpen() const { return fd_ >= 0; }

    // Reads the next line into line (emptied first). False at the end of the
    // file or on a read error, with line empty.
    bool ReadLine(std::string& line);
    // Whether the line that ReadLine gave last ended with "\n": false for a
    // last line that a cut-short file leaves without its line end.
    bool LineEnded() const { return lineEnded_; }

    uint64_t Tell() const { return bufferStart_ + bufferPos_; }
    // Moves to a byte offset (beyond the end: the next ReadLine answers false).
    // False when the file is not open or the offset cannot be reached.
    bool Seek(uint64_t offset);
    // Length of the file in bytes (0 when not open).
    uint64_t GetLength() const;

private:
    bool Fill();

    int fd_ = -1;
    std::unique_ptr<char[]> buffer_;
    uint64_t bufferStart_ = 0;  // file offset of buffer_[0]
    size_t bufferPos_ = 0;      // next byte in buffer_
    size_t bufferLen_ = 0;      // valid bytes in buffer_
    uint64_t openedSize_ = 0;   // the file's size when it was opened
    bool endMet_ = false;       // the read that filled buffer_ met the file's end
    bool lineEnded_ = false;    // the last line read had its "\n"
    FileReadError error_;       // why the last Open failed
};

// All lines of a file with TextFileReader's rules; lines is emptied first.
// False when the file cannot be opened (the reason in *error).
[[nodiscard]] bool ReadAllLines(const std::filesystem::path& path, std::vector<std::string>& lines,
                                std::uint64_t maxBytes = kDataFileLimit, FileReadError* error = nullptr);

// Text split into lines by TextFileReader's rules: a line ends at "\n", one
// "\r" before it is dropped, and a last line without "\n" still counts.
std::vector<std::string> SplitTextLines(const std::string& text);
// The same lines as views of text, for a reader that keeps few of them.
std::vector<std::string_view> SplitTextLineViews(std::string_view text);

// The lines of a keyed text file (box files, machine variables, configuration)
// in Windows-1252 whether it was saved so or in UTF-8 (KeyedTextAsCp1252),
// split by TextFileReader's rules, within kKeyedTextLimit. *lastLineEnded
// (when given) is false when the last line has no "\n": a file cut short.
// False when the file cannot be read (the reason in *error).
[[nodiscard]] bool ReadKeyedTextLines(const std::filesystem::path& path, std::vector<std::string>& lines,
                                      FileReadError* error = nullptr, bool* lastLineEnded = nullptr);

// The whole file as bytes, or nothing when it cannot be read (ReadRegularFile).
std::optional<std::string> ReadFileBytes(const std::filesystem::path& path, std::uint64_t maxBytes = kDataFileLimit,
                                         FileReadError* error = nullptr);

// Appends bytes at the end of the file, creating it when missing. One call's
// bytes stay together even when several threads append to the same file.
bool AppendToFile(const std::filesystem::path& path, std::string_view bytes);

// Writes a new version of a file so that readers see either the old file or
// the complete new one, never a part:
// the bytes go to a temporary file in the same directory, Commit() flushes
// and fsyncs it and renames it over the target. When anything fails, or the
// writer is destroyed without Commit(), the temporary file is removed and the
// target is left untouched. An existing target's permission bits are kept.
class AtomicFileWriter {
public:
    explicit AtomicFileWriter(const std::filesystem::path& path);
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    // True while the temporary file is open and no write has failed.
    bool IsOk() const { return file_ != nullptr && !failed_; }

    // Line ending that WriteLine appends; "\n" unless set ("\r\n" for files
    // the controller or Windows tools read).
    void SetLineEnding(std::string_view ending) { lineEnding_ = ending; }

    bool Write(std::string_view bytes);
    bool WriteLine(std::string_view line);

    // Makes the new content the file. False when anything failed; then the
    // old file is unchanged. A second Commit() answers false.
    bool Commit();
    // Drops the new content (also done by the destructor without Commit()).
    void Abandon();

    const std::filesystem::path& TargetPath() const { return target_; }
    const std::filesystem::path& TempPath() const { return temp_; }

    // After a failure: errno of the first call that failed (0 when none did,
    // or when the cause is not known), and "cannot write <target>: <reason>".
    // Each failure is also noted in WriteFailures.h's record of the thread.
    int ErrorNumber() const { return error_; }
    std::string ErrorText() const;

private:
    void Fail(int error);

    std::filesystem::path target_;
    std::filesystem::path temp_;
    std::FILE* file_ = nullptr;
    std::string lineEnding_ = "\n";
    bool failed_ = false;
    bool done_ = false;
    int error_ = 0;
};

// Replaces a file with bytes through AtomicFileWriter.
bool WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes);

// Copies an existing file to "<name>.<yyyymmdd-hhmmss>.bak" beside it (local
// time; "-1", "-2", ... before ".bak" when that name is taken), so that the
// file as it was before a rewrite is kept. True when there is no such file or
// the copy was made; false with the reason in error otherwise.
// *made (when given) is the copy's path, empty when there was no file.
bool KeepBackupCopy(const std::filesystem::path& file, std::string* error = nullptr,
                    std::filesystem::path* made = nullptr);

// Removes the temporary files of AtomicFileWriter in dir whose writing
// process no longer runs (a save that was killed before its rename). Answers
// how many were removed. Files of running processes are left alone.
int RemoveStaleTemporaryFiles(const std::filesystem::path& dir);

}  // namespace krv
