#pragma once
// Byte sources and sinks for archives: the abstract CFile (CDiskFile on a disk
// file: DiskFile.h; CMemFile in memory: MemFile.h).

#include <cstddef>
#include <cstdint>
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
    std::uint64_t GetRemaining() const
    {
        const std::uint64_t len = GetLength(), pos = GetPosition();
        return pos < len ? len - pos : 0;
    }

protected:
    CFile() = default;
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;
};
