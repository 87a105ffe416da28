/*
 * Implements a file over a byte vector whose size is the capacity, while m_length marks where the
 * contents end. Write and SetLength go through GrowTo before they touch contents or position, so a
 * refused growth leaves the file as it was. Attach and Detach move the whole array in and out.
 */
#include "platform/MemFile.h"

#include <cstring>
#include <limits>
#include <string>

// A grow size of 0 becomes 4096, because GrowTo divides by it.
CMemFile::CMemFile(std::size_t growBytes) : m_growBytes(growBytes ? growBytes : 4096) {}

CMemFile::CMemFile(std::vector<std::uint8_t> data, std::size_t growBytes) : CMemFile(growBytes)
{
    Attach(std::move(data), true);
}

CMemFile::~CMemFile() = default;

void CMemFile::Attach(std::vector<std::uint8_t> data, bool mayGrow)
{
    m_buffer = std::move(data);
    m_length = m_buffer.size();
    m_pos = 0;
    m_mayGrow = mayGrow;
}

std::vector<std::uint8_t> CMemFile::Detach()
{
    std::vector<std::uint8_t> out = std::move(m_buffer);
    // Cuts off the spare capacity, so the caller gets the contents alone.
    out.resize(static_cast<std::size_t>(m_length));
    out.shrink_to_fit();
    m_buffer.clear();
    m_length = m_pos = 0;
    m_mayGrow = true;
    return out;
}

void CMemFile::GrowTo(std::uint64_t newLength)
{
    // Tested before m_mayGrow, so a fixed array can still be written up to its full size.
    if (newLength <= m_buffer.size())
        return;
    if (!m_mayGrow)
        throw CFileException(CFileException::diskFull, "memory file: the attached array may not grow");
    if (newLength > std::numeric_limits<std::size_t>::max() / 2)
        throw CFileException(CFileException::diskFull, "memory file: size too large");
    // Grow in whole steps of the grow size.
    std::uint64_t size = m_buffer.size();
    // Rounds up: from an empty buffer with steps of 4096, a length of 5000 gives 9095 / 4096 = 2
    // steps, so 8192 bytes.
    const std::uint64_t steps = (newLength - size + m_growBytes - 1) / m_growBytes;
    size += steps * m_growBytes;
    m_buffer.resize(static_cast<std::size_t>(size));
}

std::size_t CMemFile::Read(void* buffer, std::size_t count)
{
    // The position may lie past the end, where the unsigned subtraction below would wrap.
    if (m_pos >= m_length || count == 0)
        return 0;
    const std::uint64_t avail = m_length - m_pos;
    const std::size_t n = count < avail ? count : static_cast<std::size_t>(avail);
    std::memcpy(buffer, m_buffer.data() + m_pos, n);
    m_pos += n;
    return n;
}

void CMemFile::Write(const void* buffer, std::size_t count)
{
    if (count == 0)
        return;
    if (count > std::numeric_limits<std::uint64_t>::max() - m_pos)
        throw CFileException(CFileException::diskFull, "memory file: size too large");
    const std::uint64_t end = m_pos + count;
    GrowTo(end);
    // The gap may hold old bytes from before a shortening. With length 10 and position 20, bytes
    // 10 to 19 are zeroed before the new data goes in at 20.
    if (m_pos > m_length)  // a seek past the end: the gap reads as zeros
        std::memset(m_buffer.data() + m_length, 0, static_cast<std::size_t>(m_pos - m_length));
    std::memcpy(m_buffer.data() + m_pos, buffer, count);
    m_pos = end;
    if (m_pos > m_length)
        m_length = m_pos;
}

std::uint64_t CMemFile::Seek(std::int64_t offset, SeekPosition from)
{
    std::int64_t base = 0;
    switch (from) {
    case begin: base = 0; break;
    case current: base = static_cast<std::int64_t>(m_pos); break;
    case end: base = static_cast<std::int64_t>(m_length); break;
    default: throw CFileException(CFileException::badSeek, "memory file: bad seek origin");
    }
    if ((offset < 0 && base < -offset) || (offset > 0 && base > std::numeric_limits<std::int64_t>::max() - offset))
        throw CFileException(CFileException::badSeek, "memory file: seek before the start");
    // A position past the end is accepted; the buffer grows only when something is written there.
    m_pos = static_cast<std::uint64_t>(base + offset);
    return m_pos;
}

void CMemFile::SetLength(std::uint64_t newLength)
{
    // Does nothing when shortening: the buffer keeps its size and its old bytes, which is why
    // lengthening zeroes the added range.
    GrowTo(newLength);
    if (newLength > m_length)
        std::memset(m_buffer.data() + m_length, 0, static_cast<std::size_t>(newLength - m_length));
    m_length = newLength;
    if (m_pos > m_length)
        m_pos = m_length;
}
