#pragma once
// CDiskFile: a CFile on a file of the file system (File.h).

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/File.h"

// A file on disk (buffered by std::filebuf).
class CDiskFile : public CFile {
public:
    // Open flags, combinable as in MFC: modeRead, modeWrite | modeCreate, modeReadWrite, ...
    enum OpenFlags : unsigned {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        modeCreate = 0x1000,  // create the file, or truncate it unless modeNoTruncate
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
