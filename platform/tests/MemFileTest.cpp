/*
 * Pins down, byte by byte, how a file in memory and a file on disk behave, and how an archive
 * stores values to them and loads them back. Storing archives are closed before the bytes are
 * looked at, either through Detach or by reading the disk file again. Both kinds of file keep a
 * position, read short at the end and fill a skipped gap with zeros. Failures are thrown as
 * exceptions, except in Open, which returns false and can fill in an error text.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/Archive.h"
#include "platform/DiskFile.h"
#include "platform/File.h"
#include "platform/MemFile.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(MemFileTest, GrowsInStepsAndDetachHoldsExactlyTheBytesWritten)
{
    CMemFile file;
    EXPECT_EQ(file.GetGrowBytes(), 4096u);
    EXPECT_EQ(file.GetBufferSize(), 0u);
    const std::uint8_t one = 0xAB;
    // The buffer grows by whole steps while the length counts bytes written: 1 byte takes 4096,
    // and 4097 bytes need a second step, 8192.
    file.Write(&one, 1);
    EXPECT_EQ(file.GetBufferSize(), 4096u);
    EXPECT_EQ(file.GetLength(), 1u);
    const Bytes block(4096, 0x11);
    file.Write(block.data(), block.size());
    EXPECT_EQ(file.GetBufferSize(), 8192u);
    EXPECT_EQ(file.GetLength(), 4097u);

    const Bytes out = file.Detach();
    ASSERT_EQ(out.size(), 4097u);
    EXPECT_EQ(out[0], 0xAB);
    EXPECT_EQ(out[4096], 0x11);
    EXPECT_EQ(file.GetLength(), 0u);  // the file is empty after detaching
}

TEST(MemFileTest, ArchiveOfThreePointsIsCountPlusThreeTimes24Bytes)
{
    // A point list of three 3-D points: WORD count + 3 x 3 doubles.
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store, 4096);
        ar.WriteCount(3);
        for (int i = 0; i < 9; ++i)
            ar << static_cast<double>(i);
        ar.Close();
    }
    const Bytes bytes = file.Detach();
    // 2 bytes of count and 9 doubles of 8 bytes make 74. The count is stored low byte first, so 3
    // becomes the bytes 3 and 0.
    ASSERT_EQ(bytes.size(), 74u);
    EXPECT_EQ(bytes[0], 3);
    EXPECT_EQ(bytes[1], 0);

    CMemFile in;
    in.Attach(bytes);
    CArchive ar(in, CArchive::load);
    // 24 is the size of one point, three doubles of 8 bytes; the 72 bytes after the count hold
    // exactly three of them.
    EXPECT_EQ(ar.ReadCount(24), 3u);
    double d = 0;
    for (int i = 0; i < 9; ++i) {
        ar >> d;
        EXPECT_EQ(d, i);
    }
    EXPECT_TRUE(ar.IsAtEnd());
}

TEST(MemFileTest, AttachedArrayReadsAndGrowsOnlyWhenAllowed)
{
    CMemFile file;
    file.Attach(Bytes{1, 2, 3, 4}, /*mayGrow=*/false);
    EXPECT_EQ(file.GetLength(), 4u);
    std::uint8_t buf[8] = {};
    EXPECT_EQ(file.Read(buf, 8), 4u);  // short read at the end, no throw
    EXPECT_EQ(buf[3], 4);
    EXPECT_EQ(file.Read(buf, 8), 0u);
    file.SeekToBegin();
    const std::uint8_t nine = 9;
    file.Write(&nine, 1);  // inside the array: fine
    file.SeekToEnd();
    // The position is 4, the full length, so one more byte would need growth, which mayGrow=false
    // forbids. The failed write leaves the content unchanged, as the Detach below shows.
    EXPECT_THROW(file.Write(&nine, 1), CFileException);
    EXPECT_EQ(file.Detach(), (Bytes{9, 2, 3, 4}));

    CMemFile growing(Bytes{1, 2});
    growing.SeekToEnd();
    growing.Write(&nine, 1);
    EXPECT_EQ(growing.Detach(), (Bytes{1, 2, 9}));
}

TEST(MemFileTest, SeekAndSetLength)
{
    CMemFile file(Bytes{1, 2, 3});
    // Offsets count from the given origin: 3 - 1 = 2 from the end, then 2 - 2 = 0 from the current
    // position. A target before the start throws and does not move the position.
    EXPECT_EQ(file.Seek(-1, CFile::end), 2u);
    EXPECT_EQ(file.Seek(-2, CFile::current), 0u);
    EXPECT_THROW(file.Seek(-1, CFile::begin), CFileException);
    EXPECT_EQ(file.GetPosition(), 0u);
    // Writing past the end fills the gap with zeros.
    file.Seek(5, CFile::begin);
    const std::uint8_t seven = 7;
    file.Write(&seven, 1);
    EXPECT_EQ(file.GetLength(), 6u);
    // Cutting the file also pulls the position back, from 6 after the write to the new end at 2.
    file.SetLength(2);
    EXPECT_EQ(file.GetPosition(), 2u);
    file.SetLength(4);  // growing again shows zeros, not the old bytes
    EXPECT_EQ(file.Detach(), (Bytes{1, 2, 0, 0}));
    CMemFile gap(Bytes{1});
    gap.Seek(3, CFile::begin);
    gap.Write(&seven, 1);
    EXPECT_EQ(gap.Detach(), (Bytes{1, 0, 0, 7}));
}

// Gives each test an empty folder of its own under the system's temporary folder and removes it
// afterwards.
class DiskFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_dir = std::filesystem::temp_directory_path() /
                ("krv-diskfile-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // The name is made of the seed and the test's name and can recur in a later run, so
        // leftovers of an aborted run are cleared first.
        std::filesystem::remove_all(m_dir);
        std::filesystem::create_directories(m_dir);
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }
    static Bytes ReadAll(const std::filesystem::path& p)
    {
        // Binary mode keeps the platform from translating line ends, so the bytes compare exactly.
        std::ifstream in(p, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }
    std::filesystem::path m_dir;
};

TEST_F(DiskFileTest, ArchiveRoundTripThroughADiskFile)
{
    const auto path = m_dir / "data.bin";
    {
        CDiskFile file(path, CDiskFile::modeCreate | CDiskFile::modeWrite);
        CArchive ar(file, CArchive::store);
        ar << std::int32_t{0x01020304} << std::string("ab");
        ar.Close();
        file.Close();
    }
    // The integer takes four bytes, lowest first; the string follows as one length byte, 2, and
    // its two characters, 7 bytes in all.
    EXPECT_EQ(ReadAll(path), (Bytes{0x04, 0x03, 0x02, 0x01, 0x02, 'a', 'b'}));

    CDiskFile file(path, CDiskFile::modeRead);
    EXPECT_EQ(file.GetLength(), 7u);
    CArchive ar(file, CArchive::load);
    std::int32_t v = 0;
    std::string s;
    ar >> v >> s;
    EXPECT_EQ(v, 0x01020304);
    EXPECT_EQ(s, "ab");
    EXPECT_TRUE(ar.IsAtEnd());
    EXPECT_THROW(ar >> v, CArchiveException);  // the end of a disk file is a clean error too
}

TEST_F(DiskFileTest, OpenModes)
{
    const auto path = m_dir / "f.bin";
    CDiskFile missing;
    std::string error;
    EXPECT_FALSE(missing.Open(path, CDiskFile::modeRead, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(missing.Open(path, CDiskFile::modeWrite));  // no modeCreate: the file must exist
    // A folder of the name is no file to read or write; the error names it.
    const auto folder = m_dir / "Settings.xml";
    std::filesystem::create_directory(folder);
    // The casts give both list elements the same type, which the braced list in a range-for needs.
    for (unsigned mode : {unsigned{CDiskFile::modeRead}, unsigned{CDiskFile::modeCreate | CDiskFile::modeWrite}}) {
        EXPECT_FALSE(missing.Open(folder, mode, &error));
        EXPECT_NE(error.find("Settings.xml"), std::string::npos) << error;
    }
    // The constructor throws where Open would return false, and the cause tells a missing file
    // from other failures.
    try {
        CDiskFile f(path, CDiskFile::modeRead);
        FAIL();
    } catch (const CFileException& e) {
        EXPECT_EQ(e.GetCause(), CFileException::fileNotFound);
    }

    {
        CDiskFile f(path, CDiskFile::modeCreate | CDiskFile::modeWrite);
        f.Write("hello", 5);
        std::uint8_t c;
        EXPECT_THROW(f.Read(&c, 1), CFileException);  // opened for writing only
    }
    {
        // modeNoTruncate keeps the five bytes of the block before, although modeCreate is given as
        // well.
        CDiskFile f(path, CDiskFile::modeCreate | CDiskFile::modeNoTruncate | CDiskFile::modeReadWrite);
        EXPECT_EQ(f.GetLength(), 5u);
        char buf[2] = {};
        EXPECT_EQ(f.Read(buf, 2), 2u);
        // Reading and writing share one position: after two bytes read it is 2, so "hello" becomes
        // "heXYo".
        f.Write("XY", 2);  // overwrites at the position after reading
        f.SeekToBegin();
        char all[6] = {};
        // Asks for one byte more than the file holds, so the answer 5 also shows that the
        // overwrite did not lengthen it.
        EXPECT_EQ(f.Read(all, 6), 5u);
        EXPECT_EQ(std::string(all, 5), "heXYo");
    }
    {
        CDiskFile f(path, CDiskFile::modeRead);
        EXPECT_THROW(f.Write("z", 1), CFileException);
    }
    {
        CDiskFile f(path, CDiskFile::modeCreate | CDiskFile::modeWrite);  // truncates
        EXPECT_EQ(f.GetLength(), 0u);
        // Seeking past the end of the emptied file is allowed; the write at 2 then leaves bytes 0
        // and 1 as zeros.
        f.Seek(2, CFile::begin);
        f.Write("z", 1);
    }
    EXPECT_EQ(ReadAll(path), (Bytes{0, 0, 'z'}));
    {
        CDiskFile f(path, CDiskFile::modeReadWrite);
        f.SetLength(1);
        EXPECT_EQ(f.GetLength(), 1u);
    }
    EXPECT_EQ(ReadAll(path), (Bytes{0}));
}

}  // namespace
