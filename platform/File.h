#pragma once
// Byte sources and sinks for archives: the abstract CFile and CDiskFile on a disk file.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

// A failed file operation (open, read, write, seek).
class CFileException : public std::runtime_error {
public:
    enum Cause { none = 0, generic, fileNotFound, accessDenied, badSeek, hardIO, endOfFile, diskFull };
    CFileException(Cause cause, const std::string& what) : std::runtime_error(what), m_cause(cause) {}
    Cause GetCause() const { return m_cause; }
    Cause m_cause;
};

class CFile {
public:
    enum SeekPosition { begin = 0, current = 1, end = 2 };

    virtual ~CFile();

    // Reads up to `count` bytes; returns how many were read (fewer only at the end).
    virtual std::size_t Read(void* buffer, std::size_t count) = 0;
    // Writes all `count` bytes or throws CFileException.
    virtual void Write(const void* buffer, std::size_t count) = 0;
    virtual std::uint64_t GetPosition() const = 0;
    // Moves the position; returns the new one. A position before 0 throws CFileException(badSeek);
    // one past the end is allowed (a later write fills the gap with zeros).
    virtual std::uint64_t Seek(std::int64_t offset, SeekPosition from) = 0;
    virtual std::uint64_t GetLength() const = 0;
    virtual void SetLength(std::uint64_t newLength) = 0;
    virtual void Flush() {}
    virtual void Close() {}

    void SeekToBegin() { Seek(0, begin); }
    std::uint64_t SeekToEnd() { return Seek(0, end); }
    // Bytes between the position and the end (0 when the position is past the end).
    std::uint64_t GetRemaining() const {
        const std::uint64_t len = GetLength(), pos = GetPosition();
        return pos < len ? len - pos : 0;
    }

protected:
    CFile() = default;
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;
};

// A file on disk (buffered by std::filebuf).
class CDiskFile : public CFile {
public:
    // Open flags, combinable as in MFC: modeRead, modeWrite | modeCreate, modeReadWrite, ...
    enum OpenFlags : unsigned {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        modeCreate = 0x1000,      // create the file, or truncate it unless modeNoTruncate
        modeNoTruncate = 0x2000,
    };

    CDiskFile() = default;
    // Opens or throws CFileException.
    CDiskFile(const std::filesystem::path& path, unsigned flags);
    ~CDiskFile() override;

    // Opens the file; false (and the reason in *error) when it cannot.
    bool Open(const std::filesystem::path& path, unsigned flags, std::string* error = nullptr);
    bool IsOpen() const { return m_stream.is_open(); }
    const std::filesystem::path& GetFilePath() const { return m_path; }

    std::size_t Read(void* buffer, std::size_t count) override;
    void Write(const void* buffer, std::size_t count) override;
    std::uint64_t GetPosition() const override { return m_pos; }
    std::uint64_t Seek(std::int64_t offset, SeekPosition from) override;
    std::uint64_t GetLength() const override { return m_length; }
    void SetLength(std::uint64_t newLength) override;
    void Flush() override;
    void Close() override;

private:
    void RequireOpen(const char* op) const;
    void PositionStream();

    std::fstream m_stream;
    std::filesystem::path m_path;
    unsigned m_flags = 0;
    std::uint64_t m_pos = 0;
    std::uint64_t m_length = 0;
    bool m_streamPositioned = false;  // the stream's get/put position equals m_pos
};
