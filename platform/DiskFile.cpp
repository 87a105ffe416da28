/*
 * Implements CFile on a std::fstream while keeping its own position and length in m_pos and
 * m_length. Seek only changes m_pos; the stream itself is moved by PositionStream just before a
 * transfer, so reads and writes can be mixed. Open must have succeeded before Read, Write, Seek or
 * SetLength, which throw otherwise, whereas Flush and Close do nothing on a closed file. Open
 * returns false for a file it cannot open, and the destructor swallows what Close throws.
 */
#include "platform/DiskFile.h"

#include <limits>
#include <system_error>
#include <vector>

namespace {

std::string Describe(const std::filesystem::path& path, const char* what)
{
    return std::string(what) + " '" + path.string() + "'";
}

std::uint64_t NewPosition(std::uint64_t pos, std::uint64_t length, std::int64_t offset, CFile::SeekPosition from)
{
    std::int64_t base = 0;
    switch (from) {
    case CFile::begin: base = 0; break;
    case CFile::current: base = static_cast<std::int64_t>(pos); break;
    case CFile::end: base = static_cast<std::int64_t>(length); break;
    default: throw CFileException(CFileException::badSeek, "seek: bad origin");
    }
    // Tests by comparison before adding, as signed overflow would be undefined. From position 10,
    // an offset of -10 gives 0, while -20 throws because 10 < 20. The second half refuses a sum
    // above the largest int64.
    if ((offset < 0 && base < -offset) || (offset > 0 && base > std::numeric_limits<std::int64_t>::max() - offset))
        throw CFileException(CFileException::badSeek, "seek before the start of the file");
    return static_cast<std::uint64_t>(base + offset);
}

}  // namespace

CDiskFile::CDiskFile(const std::filesystem::path& path, unsigned flags)
{
    std::string error;
    if (!Open(path, flags, &error)) {
        std::error_code ec;
        // Open gives only a text, so the cause is chosen afterwards: a path that exists counts as
        // accessDenied, even when it is a folder, and the rest as fileNotFound.
        const bool exists = std::filesystem::exists(path, ec);
        throw CFileException(exists ? CFileException::accessDenied : CFileException::fileNotFound, error);
    }
}

CDiskFile::~CDiskFile()
{
    // An exception leaving a destructor would end the program. A caller that must know whether the
    // last bytes were written has to call Close or Flush itself.
    try {
        Close();
    } catch (...) {
    }
}

bool CDiskFile::Open(const std::filesystem::path& path, unsigned flags, std::string* error)
{
    if (m_stream.is_open())
        Close();
    // A folder (or device) of that name would open as a stream of no
    // length: only regular files are files here.
    {
        std::error_code ec;
        if (std::filesystem::exists(path, ec) && !std::filesystem::is_regular_file(path, ec)) {
            if (error)
                *error = Describe(path, "cannot open (not a regular file)");
            return false;
        }
    }
    // Input is asked for even with modeWrite, because out alone would empty an existing file. Read
    // refuses such a file by looking at m_flags instead.
    std::ios::openmode mode = std::ios::binary | std::ios::in;
    if (flags & (modeWrite | modeReadWrite)) {
        mode |= std::ios::out;
        std::error_code ec;
        const bool exists = std::filesystem::exists(path, ec);
        if (!exists && !(flags & modeCreate)) {
            if (error)
                *error = Describe(path, "cannot open (no such file)");
            return false;
        }
        // in|out opens an existing file as it is; in|out|trunc creates or empties it.
        if ((flags & modeCreate) && !(exists && (flags & modeNoTruncate)))
            mode |= std::ios::trunc;
    }
    m_stream.open(path, mode);
    if (!m_stream.is_open()) {
        if (error)
            *error = Describe(path, "cannot open");
        return false;
    }
    m_path = path;
    m_flags = flags;
    m_pos = 0;
    // The length is measured once here and then kept up by Write and SetLength, so growth caused
    // by another process is not noticed.
    m_stream.seekg(0, std::ios::end);
    const auto end = m_stream.tellg();
    m_length = end < 0 ? 0 : static_cast<std::uint64_t>(end);
    m_stream.seekg(0, std::ios::beg);
    m_stream.seekp(0, std::ios::beg);
    m_streamPositioned = true;
    return true;
}

void CDiskFile::RequireOpen(const char* op) const
{
    if (!m_stream.is_open())
        throw CFileException(CFileException::generic, std::string(op) + ": file not open");
}

void CDiskFile::PositionStream()
{
    if (m_streamPositioned)
        return;
    // Clearing comes first, since a seek on a stream with its fail bit set does nothing.
    m_stream.clear();
    m_stream.seekg(static_cast<std::streamoff>(m_pos));
    m_stream.seekp(static_cast<std::streamoff>(m_pos));
    m_streamPositioned = true;
}

std::size_t CDiskFile::Read(void* buffer, std::size_t count)
{
    RequireOpen("read");
    if ((m_flags & modeWrite) && !(m_flags & modeReadWrite))
        throw CFileException(CFileException::accessDenied, Describe(m_path, "file opened for writing:"));
    // At or past the end this is a plain 0, not an error.
    if (count == 0 || m_pos >= m_length)
        return 0;
    // Switching between writing and reading needs a seek on a filebuf.
    m_streamPositioned = false;
    PositionStream();
    m_stream.read(static_cast<char*>(buffer), static_cast<std::streamsize>(count));
    const auto got = static_cast<std::size_t>(m_stream.gcount());
    if (m_stream.bad())
        throw CFileException(CFileException::hardIO, Describe(m_path, "read error on"));
    // A read that meets the end sets the eof and fail bits. With 100 bytes left and 150 asked for,
    // got is 100, and the bits must go or later calls would take them for failures.
    m_stream.clear();
    m_pos += got;
    m_streamPositioned = false;
    return got;
}

void CDiskFile::Write(const void* buffer, std::size_t count)
{
    RequireOpen("write");
    if (!(m_flags & (modeWrite | modeReadWrite)))
        throw CFileException(CFileException::accessDenied, Describe(m_path, "file opened for reading:"));
    if (count == 0)
        return;
    m_streamPositioned = false;
    PositionStream();
    if (m_pos > m_length) {  // a seek past the end: fill the gap with zeros
        m_stream.seekp(static_cast<std::streamoff>(m_length));
        // With a length of 4 and a position of 10, six zeros go to offsets 4 to 9, which leaves
        // the stream at 10 for the caller's bytes. The whole gap is held in memory at once.
        const std::vector<char> zeros(static_cast<std::size_t>(m_pos - m_length), 0);
        m_stream.write(zeros.data(), static_cast<std::streamsize>(zeros.size()));
    }
    m_stream.write(static_cast<const char*>(buffer), static_cast<std::streamsize>(count));
    if (!m_stream)
        throw CFileException(CFileException::diskFull, Describe(m_path, "write error on"));
    // Reached only when the stream took everything, so a failed write leaves m_pos and m_length as
    // they were.
    m_pos += count;
    if (m_pos > m_length)
        m_length = m_pos;
    m_streamPositioned = false;
}

std::uint64_t CDiskFile::Seek(std::int64_t offset, SeekPosition from)
{
    RequireOpen("seek");
    // NewPosition throws before the assignment, so a refused seek keeps the old position.
    m_pos = NewPosition(m_pos, m_length, offset, from);
    m_streamPositioned = false;
    return m_pos;
}

void CDiskFile::SetLength(std::uint64_t newLength)
{
    RequireOpen("set length");
    if (!(m_flags & (modeWrite | modeReadWrite)))
        throw CFileException(CFileException::accessDenied, Describe(m_path, "file opened for reading:"));
    // Buffered bytes must reach the file before it is resized by path; written later, they could
    // lengthen it again.
    m_stream.flush();
    std::error_code ec;
    std::filesystem::resize_file(m_path, newLength, ec);
    if (ec)
        throw CFileException(CFileException::hardIO, Describe(m_path, "cannot resize"));
    m_length = newLength;
    // The filebuf may hold stale data: reopen it at the same position.
    const auto flags = m_flags & ~static_cast<unsigned>(modeCreate);
    // Open sets the position to 0, so it is saved here and put back below. It may then lie past a
    // shortened end, as after a Seek.
    const auto pos = m_pos;
    m_stream.close();
    std::string error;
    if (!Open(m_path, flags | modeNoTruncate, &error))
        throw CFileException(CFileException::hardIO, error);
    m_pos = pos;
    m_streamPositioned = false;
}

void CDiskFile::Flush()
{
    if (!m_stream.is_open())
        return;
    m_stream.flush();
    if (!m_stream)
        throw CFileException(CFileException::diskFull, Describe(m_path, "cannot flush"));
}

void CDiskFile::Close()
{
    if (!m_stream.is_open())
        return;
    m_stream.flush();
    // The state is taken before close(), and the throw waits until the stream is closed and the
    // counters are reset, so the object can be opened again even after a failed write.
    const bool ok = static_cast<bool>(m_stream);
    m_stream.close();
    m_pos = m_length = 0;
    if (!ok)
        throw CFileException(CFileException::diskFull, Describe(m_path, "cannot write"));
}
