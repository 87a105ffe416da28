#pragma once
// A memory file over a growable byte array, so that archives can live in memory and in
// database columns. The buffer grows in steps of the grow size (4096 by default); after
// storing, Detach() hands back exactly the bytes written (the file's length).

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/File.h"

class CMemFile : public CFile {
public:
    explicit CMemFile(std::size_t growBytes = 4096);
    // Attached to `data` (see Attach), growable.
    explicit CMemFile(std::vector<std::uint8_t> data, std::size_t growBytes = 4096);
    ~CMemFile() override;

    // Takes over the array as the file's contents: length = data.size(), position 0.
    // When `mayGrow` is false, writing past the array's size throws CFileException(diskFull).
    void Attach(std::vector<std::uint8_t> data, bool mayGrow = true);
    // Hands back the contents, exactly GetLength() bytes, and leaves the file empty.
    std::vector<std::uint8_t> Detach();

    // The file's bytes (GetLength() of them) without detaching.
    const std::uint8_t* Data() const { return m_buffer.data(); }
    // The size of the allocated buffer (a multiple of the grow size once the file has grown).
    std::size_t GetBufferSize() const { return m_buffer.size(); }
    std::size_t GetGrowBytes() const { return m_growBytes; }

    std::size_t Read(void* buffer, std::size_t count) override;
    void Write(const void* buffer, std::size_t count) override;
    std::uint64_t GetPosition() const override { return m_pos; }
    std::uint64_t Seek(std::int64_t offset, SeekPosition from) override;
    std::uint64_t GetLength() const override { return m_length; }
    void SetLength(std::uint64_t newLength) override;

private:
    void GrowTo(std::uint64_t newLength);

    std::vector<std::uint8_t> m_buffer;  // size() is the buffer size, m_length <= size()
    std::size_t m_growBytes;
    std::uint64_t m_length = 0;
    std::uint64_t m_pos = 0;
    bool m_mayGrow = true;
};
