// Golden byte sequences below are written by hand from the archive format, not taken from
// the writer: a wrong byte order, width or tag on either side fails them.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/Archive.h"
#include "platform/MemFile.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// "01 ff 7f" -> {0x01, 0xFF, 0x7F}; quoted text "'abc'" stands for its bytes.
Bytes Hex(std::string_view text)
{
    // Two cursors' worth of input: an unquoted byte is taken as exactly two characters, so a
    // separator may stand between bytes but not inside one. "01 ff" gives two steps of 2 with a
    // skip of 1 between them.
    Bytes out;
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (c == ' ' || c == '\n' || c == '|') {
            ++i;
        } else if (c == '\'') {
            // Quoted characters are copied as they are, blanks and bars included, and i then moves
            // past the closing quote. Quoted text must therefore be closed and can't itself hold a
            // quote.
            const std::size_t end = text.find('\'', i + 1);
            for (std::size_t k = i + 1; k < end; ++k)
                out.push_back(static_cast<std::uint8_t>(text[k]));
            i = end + 1;
        } else {
            out.push_back(static_cast<std::uint8_t>(std::stoul(std::string(text.substr(i, 2)), nullptr, 16)));
            i += 2;
        }
    }
    return out;
}

Bytes operator+(Bytes a, const Bytes& b)
{
    // The left operand is a copy, so constants such as kPointClass stay as they are when a test
    // appends object data to them.
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Bytes Store(const std::function<void(CArchive&)>& write)
{
    CMemFile file;
    {
        // The archive lives in a block of its own: it is closed and destroyed before Detach takes
        // the bytes, so the result is read only when writing has ended.
        CArchive ar(file, CArchive::store);
        write(ar);
        ar.Close();
    }
    return file.Detach();
}

void Load(const Bytes& bytes, const std::function<void(CArchive&)>& read)
{
    // The file is declared before the archive that uses it, so it outlives the archive, also when
    // read throws. Bytes left over are not an error here; a test that wants the input used up asks
    // IsAtEnd itself.
    CMemFile file(bytes);
    CArchive ar(file, CArchive::load);
    read(ar);
}

// The cause of the CArchiveException that `read` throws on `bytes`, or none.
CArchiveException::Cause LoadCause(const Bytes& bytes, const std::function<void(CArchive&)>& read)
{
    // Only a CArchiveException is turned into a value. An exception of another type passes through
    // and fails the test, which is what the tests of malformed input rely on.
    try {
        Load(bytes, read);
    } catch (const CArchiveException& e) {
        return e.GetCause();
    }
    return CArchiveException::none;
}

// ---- test classes (names are part of the golden bytes) -------------------------------------

class CArTestPoint : public CObject {
    DECLARE_SERIAL(CArTestPoint)
public:
    // Loading builds the object without arguments and then fills it through Serialize, so a class
    // that is read from an archive needs this constructor next to the convenient one.
    CArTestPoint() = default;
    CArTestPoint(std::int32_t x, std::int32_t y) : m_x(x), m_y(y) {}
    void Serialize(CArchive& ar) override
    {
        // Both branches must name the fields in the same order. The data are 8 bytes with no tag:
        // the point (1, 2) is 01 00 00 00 02 00 00 00, as the golden bytes below spell out.
        if (ar.IsStoring())
            ar << m_x << m_y;
        else
            ar >> m_x >> m_y;
    }
    std::int32_t m_x = 0, m_y = 0;
};

// Serves the tests in which a derived object stands where its base class is expected. Its schema
// number differs from that of the base, and just its own class is named in the archive: the base
// part adds data but no class entry.
class CArTestPoint3 : public CArTestPoint {
    DECLARE_SERIAL(CArTestPoint3)
public:
    CArTestPoint3() = default;
    CArTestPoint3(std::int32_t x, std::int32_t y, std::int32_t z) : CArTestPoint(x, y), m_z(z) {}
    void Serialize(CArchive& ar) override
    {
        // The base part goes first in both directions and looks at the mode itself, so the call
        // stands outside the if. The point (7, 8, 9) becomes 12 bytes: x, y, then z.
        CArTestPoint::Serialize(ar);
        if (ar.IsStoring())
            ar << m_z;
        else
            ar >> m_z;
    }
    std::int32_t m_z = 0;
};

// A tree node: owns its child, links back to its parent.
class CArTestNode : public CObject {
    DECLARE_SERIAL(CArTestNode)
public:
    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring()) {
            // The child is written in full inside its parent's data, while the parent pointer
            // becomes a mere reference, because the parent got its index before its data were
            // begun.
            ar << m_value << m_child;
            ar.WriteObject(m_parent);
        } else {
            ar >> m_value >> m_child;
            // The link gives a plain pointer, since the parent is owned elsewhere. The order
            // value, child, parent has to match the storing branch: the child's whole data lie
            // between the node's value and its parent tag.
            m_parent = ar.ReadObjectLink<CArTestNode>();
        }
    }
    std::int32_t m_value = 0;
    std::unique_ptr<CArTestNode> m_child;
    CArTestNode* m_parent = nullptr;
};

// Schema 2 added m_b; schema 1 archives are still readable.
class CArTestVersioned : public CObject {
    DECLARE_SERIAL(CArTestVersioned)
public:
    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring()) {
            ar << m_a << m_b;
        } else {
            // The schema is known only while this object is being read, so it is copied to a
            // member for the test to look at afterwards.
            m_loadedSchema = ar.GetObjectSchema();
            ar >> m_a;
            // With schema 1 nothing may be read for m_b: the next two bytes already belong to the
            // following entry. After "05 00 | 01 80" such a read would swallow the class reference
            // 01 80 and shift all that follows.
            if (m_loadedSchema >= 2)
                ar >> m_b;
        }
    }
    // The start value -1 tells "not in the archive" from a stored 0; the test of the old schema
    // checks that it is still there after loading.
    std::int16_t m_a = 0, m_b = -1;
    unsigned m_loadedSchema = 0;
};

// No data at all: for index-counting tests.
class CArTestTag : public CObject {
    // Without a Serialize of its own an object adds nothing after its tag, so tens of thousands of
    // them cost two bytes each and only the index moves on.
    DECLARE_SERIAL(CArTestTag)
};
class CArTestOther : public CObject {
    // A second class without data, needed so that a new class entry can be made after the index
    // has passed the range of the small form.
    DECLARE_SERIAL(CArTestOther)
};
class CArTestAbstract : public CObject {
    // Declared with runtime class information but not as serialisable. It is used for the refusal
    // on both sides: when its name turns up in an archive and when such an object is written.
    DECLARE_DYNAMIC(CArTestAbstract)
};

}  // namespace

// These stand outside the unnamed namespace but name classes inside it. The class name becomes
// part of the stored bytes, so renaming a class means changing the golden text and its length word
// too. The second argument links a class to its base, which is how a CArTestPoint3 is accepted as
// a CArTestPoint.
IMPLEMENT_SERIAL(CArTestPoint, CObject, 1)
IMPLEMENT_SERIAL(CArTestPoint3, CArTestPoint, 2)
IMPLEMENT_SERIAL(CArTestNode, CObject, 1)
IMPLEMENT_SERIAL(CArTestVersioned, CObject, VERSIONABLE_SCHEMA | 2)
IMPLEMENT_SERIAL(CArTestTag, CObject, 1)
IMPLEMENT_SERIAL(CArTestOther, CObject, 1)
IMPLEMENT_DYNAMIC(CArTestAbstract, CObject)

namespace {

// The layout is a tag word ff ff, the schema word, the length word and the name without a closing
// NUL. The object's data follow at once, with no tag of their own. Words are low byte first, so 0c
// 00 is 12.
const Bytes kPointClass = Hex("ff ff 01 00 0c 00 'CArTestPoint'");    // new class, schema 1, 12 chars
const Bytes kPoint3Class = Hex("ff ff 02 00 0d 00 'CArTestPoint3'");  // schema 2, 13 chars
const Bytes kNodeClass = Hex("ff ff 01 00 0b 00 'CArTestNode'");

// ---- numbers -------------------------------------------------------------------------------

TEST(ArchiveTest, NumbersAreLittleEndianInTheirWidth)
{
    // The bars part the 14 values, 53 bytes in all. Negative numbers are in two's complement: -8
    // in 64 bits is f8 followed by seven ff. The double -2.5 is 0xC004000000000000, hence its last
    // bytes 04 c0.
    const Bytes golden = Hex("12 | 80 | fe ff | ef be | fe ff ff ff | 78 56 34 12 | f8 ff ff ff ff ff ff ff |"
                             "08 07 06 05 04 03 02 01 | 01 | 00 | 00 00 80 3f | 00 00 00 00 00 00 f0 3f |"
                             "00 00 00 00 00 00 04 c0 | 41");
    const Bytes stored = Store([](CArchive& ar) {
        // The braces fix each operand's type, and the type alone decides how many bytes are
        // written: -2 takes two bytes as int16_t and four as int32_t.
        ar << std::uint8_t{0x12} << std::int8_t{-128} << std::int16_t{-2} << std::uint16_t{0xBEEF} << std::int32_t{-2}
           << std::uint32_t{0x12345678} << std::int64_t{-8} << std::uint64_t{0x0102030405060708} << true << false
           << 1.0f << 1.0 << -2.5 << 'A';
    });
    EXPECT_EQ(stored, golden);

    // Reading starts from the golden bytes and not from what was just stored, so an error made
    // alike by writer and reader can't cancel out.
    Load(golden, [](CArchive& ar) {
        std::uint8_t u8;
        std::int8_t i8;
        std::int16_t i16;
        std::uint16_t u16;
        std::int32_t i32;
        std::uint32_t u32;
        std::int64_t i64;
        std::uint64_t u64;
        bool t, f;
        float fl;
        double d1, d2;
        char c;
        ar >> u8 >> i8 >> i16 >> u16 >> i32 >> u32 >> i64 >> u64 >> t >> f >> fl >> d1 >> d2 >> c;
        EXPECT_EQ(u8, 0x12);
        EXPECT_EQ(i8, -128);
        EXPECT_EQ(i16, -2);
        EXPECT_EQ(u16, 0xBEEF);
        EXPECT_EQ(i32, -2);
        EXPECT_EQ(u32, 0x12345678u);
        EXPECT_EQ(i64, -8);
        EXPECT_EQ(u64, 0x0102030405060708u);
        EXPECT_TRUE(t);
        EXPECT_FALSE(f);
        EXPECT_EQ(fl, 1.0f);
        EXPECT_EQ(d1, 1.0);
        EXPECT_EQ(d2, -2.5);
        EXPECT_EQ(c, 'A');
        // The end is reached only if each width was right; a value read one byte too short or too
        // long would also show here.
        EXPECT_TRUE(ar.IsAtEnd());
    });
}

TEST(ArchiveTest, AnyNonZeroByteReadsAsTrue)
{
    Load(Hex("02 ff 00"), [](CArchive& ar) {
        // Each variable starts with the opposite of the value expected, so a read that leaves it
        // untouched fails.
        bool a = false, b = false, c = true;
        ar >> a >> b >> c;
        EXPECT_TRUE(a);
        EXPECT_TRUE(b);
        EXPECT_FALSE(c);
    });
}

// ---- counts --------------------------------------------------------------------------------

TEST(ArchiveTest, CountFormsAtTheirBoundaries)
{
    // A count is a word, unless it doesn't fit below 0xFFFF; then ff ff is an escape and a DWORD
    // follows, whose own escape 0xFFFFFFFF leads to a QWORD. That is why 0xFFFF itself, though it
    // fits in a word, is stored as ff ff | ff ff 00 00.
    const struct {
        std::uint64_t count;
        const char* hex;
    } cases[] = {
        {0, "00 00"},
        {1, "01 00"},
        {0xFFFE, "fe ff"},
        {0xFFFF, "ff ff | ff ff 00 00"},
        {0x10000, "ff ff | 00 00 01 00"},
        {0xFFFFFFFE, "ff ff | fe ff ff ff"},
        {0xFFFFFFFF, "ff ff | ff ff ff ff | ff ff ff ff 00 00 00 00"},
        {0x123456789A, "ff ff | ff ff ff ff | 9a 78 56 34 12 00 00 00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        EXPECT_EQ(Store([&](CArchive& ar) { ar.WriteCount(c.count); }), Hex(c.hex));
        // The argument is the least size of one item. With 0 the count isn't held against the
        // bytes left, which is needed here because no items follow: the default of 1 would reject
        // 0xFFFE at the end of the data.
        Load(Hex(c.hex), [&](CArchive& ar) { EXPECT_EQ(ar.ReadCount(0), c.count); });
    }
}

TEST(ArchiveTest, CountLargerThanTheBytesLeftIsRejected)
{
    // 3 items of at least 1 byte need 3 bytes; 2 are there.
    EXPECT_EQ(LoadCause(Hex("03 00 aa bb"), [](CArchive& ar) { ar.ReadCount(); }), CArchiveException::endOfFile);
    // The limit is inclusive: two items of one byte fit exactly in the two bytes left. ReadCount
    // only compares and doesn't consume the items.
    EXPECT_EQ(LoadCause(Hex("02 00 aa bb"), [](CArchive& ar) { EXPECT_EQ(ar.ReadCount(), 2u); }),
              CArchiveException::none);
    // A giant count in front of a few bytes fails before anything is allocated.
    std::vector<double> values;
    // The bytes are both escapes, 2 and 4 long, then the QWORD 0x7FFFFFFFFFFFFFFF, and only 01 02
    // remain for that many doubles.
    EXPECT_EQ(LoadCause(Hex("ff ff ff ff ff ff ff ff ff ff ff ff ff 7f 01 02"),
                        [&](CArchive& ar) { krv::SerializeValues(ar, values); }),
              CArchiveException::endOfFile);
    std::vector<std::unique_ptr<CArTestPoint>> objects;
    // Here the DWORD form announces 0xFFFFFFFE objects, while the two bytes left would make a
    // single null tag.
    EXPECT_EQ(LoadCause(Hex("ff ff fe ff ff ff 00 00"), [&](CArchive& ar) { krv::SerializeObjects(ar, objects); }),
              CArchiveException::endOfFile);
}

// A file that hands out its bytes one at a time, as a pipe or a slow device may.
class TrickleFile : public CMemFile {
public:
    using CMemFile::CMemFile;
    // A request for 0 bytes stays 0; a larger one is cut to 1. A 32-bit number thus takes at least
    // four calls, and the archive has to go on asking until it has the whole number.
    std::size_t Read(void* buffer, std::size_t count) override { return CMemFile::Read(buffer, count == 0 ? 0 : 1); }
};

// Numbers come whole from a file that gives fewer bytes per read than asked;
// one cut short, or read from an archive that is storing or closed, fails.
TEST(ArchiveTest, NumbersReadFromAFileOfShortReads)
{
    // The single 07 at the end is there to be too short: after the int and the double, a further
    // int finds 1 byte of the 4 it needs.
    const Bytes bytes = Hex("01 02 03 04 | 00 00 00 00 00 00 f8 3f | 07");
    {
        TrickleFile file(bytes);
        CArchive ar(file, CArchive::load);
        std::int32_t i = 0;
        double d = 0;
        ar >> i >> d;
        EXPECT_EQ(i, 0x04030201);
        EXPECT_EQ(d, 1.5);
        // The cause is caught by hand because LoadCause reads from an ordinary CMemFile, which
        // would not give the short reads.
        try {
            ar >> i;
            ADD_FAILURE() << "read past the end";
        } catch (const CArchiveException& e) {
            EXPECT_EQ(e.GetCause(), CArchiveException::endOfFile);
        }
    }
    struct Case {
        const char* what;
        CArchive::Mode mode;
        bool close;
        CArchiveException::Cause cause;
    };
    const Case cases[] = {
        {"storing", CArchive::store, false, CArchiveException::writeOnly},
        {"closed", CArchive::load, true, CArchiveException::generic},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CMemFile file(bytes);
        CArchive ar(file, c.mode);
        if (c.close)
            ar.Close();
        std::int32_t i = 0;
        try {
            ar >> i;
            ADD_FAILURE() << "read";
        } catch (const CArchiveException& e) {
            EXPECT_EQ(e.GetCause(), c.cause);
        }
        // A refused read must leave the caller's variable alone. The file holds bytes that would
        // have made it 0x04030201.
        EXPECT_EQ(i, 0);
    }
}

// ---- strings -------------------------------------------------------------------------------

TEST(ArchiveTest, StringLengthFormsAtTheirBoundaries)
{
    // A length is one byte up to 254; ff is the escape to a word, and the word ff ff the escape to
    // a DWORD. The word form ends at 65533, since the next value, 0xFFFE, is taken, so 65534
    // already needs ff | ff ff | fe ff 00 00.
    const struct {
        std::size_t length;
        const char* prefix;
    } cases[] = {
        {0, "00"},
        {3, "03"},
        {254, "fe"},
        {255, "ff | ff 00"},
        {256, "ff | 00 01"},
        {65533, "ff | fd ff"},
        {65534, "ff | ff ff | fe ff 00 00"},  // 0xFFFE would be the Unicode marker
        {65535, "ff | ff ff | ff ff 00 00"},
        {65536, "ff | ff ff | 00 00 01 00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        std::string text(c.length, 'x');
        // A running pattern shows bytes that are lost, doubled or moved, which a string of equal
        // letters would hide. As 256 leaves 22 when divided by 26, a shift by a block of 256 bytes
        // shows as well.
        for (std::size_t i = 0; i < text.size(); ++i)
            text[i] = static_cast<char>('a' + i % 26);
        const Bytes golden = Hex(c.prefix) + Bytes(text.begin(), text.end());
        EXPECT_EQ(Store([&](CArchive& ar) { ar << text; }), golden);
        Load(golden, [&](CArchive& ar) {
            EXPECT_EQ(ar.ReadString(), text);
            EXPECT_TRUE(ar.IsAtEnd());
        });
    }
}

TEST(ArchiveTest, StringsKeepWindows1252Bytes)
{
    // The a-umlaut is the one byte e4 and the length counts bytes, 5 for the first string; in
    // UTF-8 it would be 6. The default string_view, which has no data at all, is stored as an
    // empty string, 00.
    const Bytes golden = Hex("05 4c e4 6e 67 65 | 02 80 ff | 00");
    EXPECT_EQ(Store([](CArchive& ar) { ar << "L\xE4nge" << std::string("\x80\xFF") << std::string_view(); }), golden);
    Load(golden, [](CArchive& ar) {
        // The third string starts with text in it, so that reading an empty string is seen to
        // clear it.
        std::string a, b, c = "old";
        ar >> a >> b >> c;
        EXPECT_EQ(a, "L\xE4nge");
        EXPECT_EQ(b, "\x80\xFF");
        EXPECT_EQ(c, "");
    });
}

TEST(ArchiveTest, UnicodeStringsAreReadAsWindows1252)
{
    // The marker is the string escape ff followed by the word 0xFFFE; after it the length starts
    // anew with its byte form. The length counts UTF-16 units, so in the fourth case 5 units give
    // 4 characters: the surrogate pair becomes one question mark, and the lone surrogate becomes
    // another without swallowing the A after it.
    const struct {
        const char* hex;
        std::string expected;
    } cases[] = {
        {"ff fe ff | 00", ""},
        {"ff fe ff | 03 | 41 00 e4 00 ac 20", "A\xE4\x80"},         // A, a-umlaut, euro sign
        {"ff fe ff | 02 | 1e 20 78 01", "\x84\x9F"},                // low quote, Y-diaeresis
        {"ff fe ff | 05 | 2d 4e 3d d8 00 de 00 d8 41 00", "???A"},  // CJK, surrogate pair, lone surrogate
        {"ff fe ff | 02 | 81 00 80 00", "\x81?"},                   // undefined 0x81 maps, U+0080 does not
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hex);
        Load(Hex(c.hex), [&](CArchive& ar) {
            EXPECT_EQ(ar.ReadString(), c.expected);
            EXPECT_TRUE(ar.IsAtEnd());
        });
    }
    // Longer forms after the marker count UTF-16 units.
    Bytes wordForm = Hex("ff fe ff | ff | 00 01");
    // The marker is followed by the same escapes as in a byte string. Both forms say 256, as 00 01
    // and as 00 01 00 00, and the loop then adds 256 units, which are 512 bytes.
    Bytes dwordForm = Hex("ff fe ff | ff | ff ff | 00 01 00 00");
    for (int i = 0; i < 256; ++i) {
        wordForm.push_back('z');
        wordForm.push_back(0);
        dwordForm.push_back('z');
        dwordForm.push_back(0);
    }
    Load(wordForm, [](CArchive& ar) { EXPECT_EQ(ar.ReadString(), std::string(256, 'z')); });
    Load(dwordForm, [](CArchive& ar) { EXPECT_EQ(ar.ReadString(), std::string(256, 'z')); });
}

TEST(ArchiveTest, StringLongerThanTheArchiveIsRejected)
{
    // The length must be checked in bytes, not in units: in the fourth case 2 units need 4 bytes
    // and 3 are there, so comparing 2 with 3 would let it pass. The third case is 15 times ff,
    // that is 1 + 2 + 4 for the escapes and 8 for the length itself.
    const char* cases[] = {
        "05 41 42",                                         // 5 bytes announced, 2 there
        "ff ff ff ff ff ff 7f 41",                          // DWORD length 0x7FFFFFFF
        "ff ff ff ff ff ff ff ff ff ff ff ff ff ff ff 41",  // QWORD length
        "ff fe ff 02 41 00 42",                             // 2 UTF-16 units, 3 bytes
        "ff",                                               // length cut off
    };
    for (const char* hex : cases) {
        SCOPED_TRACE(hex);
        EXPECT_EQ(LoadCause(Hex(hex), [](CArchive& ar) { ar.ReadString(); }), CArchiveException::endOfFile);
    }
}

// ---- objects -------------------------------------------------------------------------------

TEST(ArchiveTest, ObjectTagsNewClassClassReferenceObjectReferenceAndNull)
{
    // Classes and objects share one numbering that starts at 1, because the tag 0 means null. The
    // high bit of the tag word tells the two apart: 01 80 is class 1, with a new object of it to
    // follow, while 02 00 is object 2, with nothing after it.
    CArTestPoint p1(1, 2), p2(3, 4);
    // Indexes: class CArTestPoint = 1, p1 = 2, p2 = 3.
    const Bytes golden = kPointClass + Hex("01 00 00 00 02 00 00 00") +  // p1: new class + data
                         Hex("01 80 | 03 00 00 00 04 00 00 00") +        // p2: class reference 1
                         Hex("02 00") +                                  // p1 again: object 2
                         Hex("00 00");                                   // null
    EXPECT_EQ(Store([&](CArchive& ar) { ar << &p1 << &p2 << &p1 << nullptr; }), golden);

    Load(golden, [](CArchive& ar) {
        std::unique_ptr<CArTestPoint> a, b;
        ar >> a >> b;
        // A failed ASSERT leaves only this lambda, and Load then returns as usual; here it keeps
        // the checks below from using a null pointer.
        ASSERT_TRUE(a && b);
        EXPECT_EQ(a->m_x, 1);
        EXPECT_EQ(a->m_y, 2);
        EXPECT_EQ(b->m_x, 3);
        EXPECT_EQ(b->m_y, 4);
        EXPECT_EQ(ar.ReadObjectLink<CArTestPoint>(), a.get());  // the same object, not a copy
        EXPECT_EQ(ar.ReadObject(RUNTIME_CLASS(CArTestPoint)), nullptr);
        EXPECT_TRUE(ar.IsAtEnd());
    });
}

TEST(ArchiveTest, CollectionOfObjectsWithNullAndDerivedClass)
{
    std::vector<std::unique_ptr<CArTestPoint>> items;
    items.push_back(std::make_unique<CArTestPoint>(5, 6));
    // A null element counts in the list's length but gets no index, so the numbering goes on as if
    // it were not there.
    items.push_back(nullptr);
    items.push_back(std::make_unique<CArTestPoint3>(7, 8, 9));
    items.push_back(std::make_unique<CArTestPoint>(-1, 0));
    // Indexes: CArTestPoint 1, item0 2, CArTestPoint3 3, item2 4, item3 5.
    const Bytes golden = Hex("04 00") + kPointClass + Hex("05 00 00 00 06 00 00 00") + Hex("00 00") + kPoint3Class +
                         Hex("07 00 00 00 08 00 00 00 09 00 00 00") + Hex("01 80 ff ff ff ff 00 00 00 00");
    EXPECT_EQ(Store([&](CArchive& ar) { krv::SerializeObjects(ar, items); }), golden);

    std::vector<std::unique_ptr<CArTestPoint>> loaded;
    loaded.push_back(std::make_unique<CArTestPoint>());  // replaced by loading
    // The same function stores and loads, going by the archive's mode, and on loading it puts the
    // archive's elements in place of the old ones.
    Load(golden, [&](CArchive& ar) { krv::SerializeObjects(ar, loaded); });
    ASSERT_EQ(loaded.size(), 4u);
    EXPECT_EQ(loaded[0]->m_x, 5);
    EXPECT_EQ(loaded[1], nullptr);
    auto* p3 = dynamic_cast<CArTestPoint3*>(loaded[2].get());
    ASSERT_NE(p3, nullptr);
    EXPECT_EQ(p3->m_z, 9);
    // The exact class is compared, since a check by dynamic_cast to the base would also pass for a
    // CArTestPoint3.
    EXPECT_EQ(loaded[3]->GetRuntimeClass(), RUNTIME_CLASS(CArTestPoint));
    EXPECT_EQ(loaded[3]->m_x, -1);
}

TEST(ArchiveTest, StringAndValueCollections)
{
    std::vector<std::string> names{"a", "", "\xE4"};
    std::vector<std::int16_t> values{1, -1};
    // An empty string still takes its length byte, the lone 00 in the middle. The values have no
    // tags: after their count 02 00 come 1 and -1 in two bytes each.
    const Bytes golden = Hex("03 00 | 01 61 | 00 | 01 e4 | 02 00 | 01 00 ff ff");
    EXPECT_EQ(Store([&](CArchive& ar) {
                  krv::SerializeStrings(ar, names);
                  krv::SerializeValues(ar, values);
              }),
              golden);
    std::vector<std::string> names2;
    std::vector<std::int16_t> values2;
    Load(golden, [&](CArchive& ar) {
        krv::SerializeStrings(ar, names2);
        krv::SerializeValues(ar, values2);
    });
    EXPECT_EQ(names2, names);
    EXPECT_EQ(values2, values);
}

TEST(ArchiveTest, ObjectDataMayReferToItsOwnerBeforeTheOwnerIsComplete)
{
    CArTestNode root;
    root.m_value = 7;
    root.m_child = std::make_unique<CArTestNode>();
    root.m_child->m_value = 8;
    root.m_child->m_parent = &root;
    // Indexes: class 1, root 2, child 3. The child's parent link is object 2.
    const Bytes golden = kNodeClass + Hex("07 00 00 00") +             // root
                         Hex("01 80 | 08 00 00 00 | 00 00 | 02 00") +  // child, no child, parent root
                         Hex("00 00");                                 // root has no parent
    EXPECT_EQ(Store([&](CArchive& ar) { ar.WriteObject(&root); }), golden);

    Load(golden, [](CArchive& ar) {
        auto loaded = ar.ReadObjectOwned<CArTestNode>();
        ASSERT_TRUE(loaded && loaded->m_child);
        EXPECT_EQ(loaded->m_value, 7);
        EXPECT_EQ(loaded->m_child->m_value, 8);
        // The link was resolved while the root was still being read, so an object has to be
        // entered under its index before its Serialize runs. Entered afterwards, index 2 would
        // name nothing when the child asks for it.
        EXPECT_EQ(loaded->m_child->m_parent, loaded.get());
        EXPECT_EQ(loaded->m_parent, nullptr);
    });
}

TEST(ArchiveTest, BigIndexForm)
{
    // Class CArTestTag is index 1; objects 2 .. 0x7FFF; then CArTestOther is class 0x8000.
    std::vector<CArTestTag> tags(0x7FFE);
    CArTestOther o1, o2;
    const Bytes stored = Store([&](CArchive& ar) {
        // The reference matters: objects are told apart by address, and with a copy in t each turn
        // would pass the same address and store a back reference instead of a new object.
        for (const auto& t : tags)
            ar << &t;
        ar << &tags.front() << &tags.back() << &o1 << &o2 << &o2;
    });
    // The small form ends at 0x7FFE. Index 0x7FFF can't use it, because the word 0x7FFF announces
    // the big form and, with the class bit, 0xFFFF announces a new class. After ff 7f comes a
    // DWORD whose own high bit marks a class: 00 80 00 80 is 0x80008000, class 0x8000.
    const Bytes tail = Hex("02 00") +                             // first tag: small index
                       Hex("ff 7f | ff 7f 00 00") +               // last tag: index 0x7FFF, big form
                       Hex("ff ff 01 00 0c 00 'CArTestOther'") +  // o1: new class 0x8000, o1 = 0x8001
                       Hex("ff 7f | 00 80 00 80") +               // o2: class 0x8000 in big form, o2 = 0x8002
                       Hex("ff 7f | 02 80 00 00");                // o2 again: object 0x8002
    // Guards the iterator arithmetic on the next line, which would step before the first byte if
    // too little had been stored.
    ASSERT_GE(stored.size(), tail.size());
    EXPECT_EQ(Bytes(stored.end() - static_cast<std::ptrdiff_t>(tail.size()), stored.end()), tail);
    // The first objects use the small forms.
    EXPECT_EQ(Bytes(stored.begin(), stored.begin() + 20), Hex("ff ff 01 00 0a 00 'CArTestTag' 01 80 01 80"));

    Load(stored, [&](CArchive& ar) {
        // The objects are all kept until the links have been compared; an object freed early could
        // have its address given to a later one.
        std::vector<std::unique_ptr<CArTestTag>> loaded;
        for (std::size_t i = 0; i < tags.size(); ++i)
            loaded.push_back(ar.ReadObjectOwned<CArTestTag>());
        EXPECT_EQ(ar.ReadObjectLink<CArTestTag>(), loaded.front().get());
        EXPECT_EQ(ar.ReadObjectLink<CArTestTag>(), loaded.back().get());
        auto a = ar.ReadObjectOwned<CArTestOther>();
        auto b = ar.ReadObjectOwned<CArTestOther>();
        ASSERT_TRUE(a && b);
        // Two objects without data look the same in the archive but for their tags, so it is the
        // addresses that prove two were made and, on the next line, that the last tag named the
        // second.
        EXPECT_NE(a.get(), b.get());
        EXPECT_EQ(ar.ReadObjectLink<CArTestOther>(), b.get());
        EXPECT_TRUE(ar.IsAtEnd());
    });
}

TEST(ArchiveTest, VersionableSchemaReadsOldSchemaAndTellsTheObject)
{
    CArTestVersioned v;
    v.m_a = 3;
    v.m_b = 4;
    // Stored with the current schema 2 (the versionable flag is not stored).
    const Bytes current = Hex("ff ff 02 00 10 00 'CArTestVersioned' 03 00 04 00");
    EXPECT_EQ(Store([&](CArchive& ar) { ar << &v; }), current);
    // Schema 1 had no m_b; the second object, by class reference, has schema 1 too.
    const Bytes old = Hex("ff ff 01 00 10 00 'CArTestVersioned' 05 00 | 01 80 06 00");
    // The second object carries no schema of its own, only the reference 01 80, so the archive
    // must keep the schema it read with the class entry and tell it again for b.
    Load(old, [](CArchive& ar) {
        auto a = ar.ReadObjectOwned<CArTestVersioned>();
        auto b = ar.ReadObjectOwned<CArTestVersioned>();
        EXPECT_EQ(a->m_loadedSchema, 1u);
        EXPECT_EQ(a->m_a, 5);
        EXPECT_EQ(a->m_b, -1);
        EXPECT_EQ(b->m_loadedSchema, 1u);
        EXPECT_EQ(b->m_a, 6);
        EXPECT_EQ(ar.GetObjectSchema(), CArchive::kNoSchema);  // only inside Serialize
    });
    Load(current, [](CArchive& ar) {
        auto a = ar.ReadObjectOwned<CArTestVersioned>();
        EXPECT_EQ(a->m_loadedSchema, 2u);
        EXPECT_EQ(a->m_b, 4);
    });
}

// ---- malformed archives --------------------------------------------------------------------

TEST(ArchiveTest, MalformedObjectTagsGiveTheirCause)
{
    using C = CArchiveException;
    const Bytes point = kPointClass + Hex("01 00 00 00 02 00 00 00");
    // The reader below asks for two points. Entries that start with the complete point use the
    // first read to fill indexes 1 (class) and 2 (object) and fail in the second; the others fail
    // in the first. So 01 00 names a class where an object is wanted, and 02 80 the reverse.
    const struct {
        const char* what;
        Bytes bytes;
        C::Cause cause;
    } cases[] = {
        {"object reference to nothing", Hex("05 00"), C::badIndex},
        {"class reference to nothing", Hex("05 80 00 00"), C::badIndex},
        {"class reference 0", Hex("00 80"), C::badIndex},
        {"big class reference to nothing", Hex("ff 7f 05 00 00 80"), C::badIndex},
        {"big object reference to nothing", Hex("ff 7f 09 00 00 00"), C::badIndex},
        {"object reference to a class entry", point + Hex("01 00"), C::badIndex},
        {"class reference to an object entry", point + Hex("02 80"), C::badIndex},
        {"unknown class", Hex("ff ff 01 00 07 00 'CNobody'"), C::badClass},
        {"class that is not serialisable", Hex("ff ff ff ff 0f 00 'CArTestAbstract'"), C::badClass},
        {"non-versionable schema mismatch", Hex("ff ff 02 00 0c 00 'CArTestPoint' 01 00 00 00 02 00 00 00"),
         C::badSchema},
        {"class name cut off", Hex("ff ff 01 00 0c 00 'CArTest'"), C::endOfFile},
        {"class name longer than the archive", Hex("ff ff 01 00 ff ff 'CArTest'"), C::endOfFile},
        {"empty archive", Bytes{}, C::endOfFile},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(LoadCause(c.bytes,
                            [](CArchive& ar) {
                                ar.ReadObjectOwned<CArTestPoint>();
                                ar.ReadObjectOwned<CArTestPoint>();
                            }),
                  c.cause);
    }
}

TEST(ArchiveTest, ObjectOfAnUnexpectedClassIsRejected)
{
    const Bytes point = kPointClass + Hex("01 00 00 00 02 00 00 00");
    EXPECT_EQ(LoadCause(point, [](CArchive& ar) { ar.ReadObjectOwned<CArTestNode>(); }), CArchiveException::badClass);
    // The check runs one way only: a base object doesn't do where the derived class is asked for,
    // though the bytes themselves are in order.
    EXPECT_EQ(LoadCause(point, [](CArchive& ar) { ar.ReadObject(RUNTIME_CLASS(CArTestPoint3)); }),
              CArchiveException::badClass);
    // A base class expected: a derived object is fine, an unrelated one is not.
    const Bytes point3 = kPoint3Class + Hex("01 00 00 00 02 00 00 00 03 00 00 00");
    EXPECT_EQ(LoadCause(point3, [](CArchive& ar) { EXPECT_NE(ar.ReadObjectOwned<CArTestPoint>(), nullptr); }),
              CArchiveException::none);
    // A back reference to an object of the wrong class.
    EXPECT_EQ(LoadCause(point + Hex("02 00"),
                        [](CArchive& ar) {
                            // The object is held in p so that it still exists when the next tag,
                            // 02 00, refers back to it.
                            auto p = ar.ReadObjectOwned<CArTestPoint>();
                            ar.ReadObjectLink<CArTestNode>();
                        }),
              CArchiveException::badClass);
    // A class reference to a known class that is not the expected one.
    EXPECT_EQ(LoadCause(point + Hex("01 80 01 00 00 00 02 00 00 00"),
                        [](CArchive& ar) {
                            auto p = ar.ReadObjectOwned<CArTestPoint>();
                            ar.ReadObjectOwned<CArTestVersioned>();
                        }),
              CArchiveException::badClass);
}

TEST(ArchiveTest, OwnershipOfReadObjectsIsNeverShared)
{
    const Bytes point = kPointClass + Hex("01 00 00 00 02 00 00 00");
    // The same object twice in an owning list would have two owners.
    EXPECT_EQ(LoadCause(Hex("02 00") + point + Hex("02 00"),
                        [](CArchive& ar) {
                            std::vector<std::unique_ptr<CArTestPoint>> items;
                            // The bytes 02 00 occur twice with different meanings: first the
                            // list's count, then, after the point, a reference to object 2, which
                            // the first element already owns.
                            krv::SerializeObjects(ar, items);
                        }),
              CArchiveException::badIndex);
    // A link must name an object read before, not bring a new one.
    EXPECT_EQ(LoadCause(point, [](CArchive& ar) { ar.ReadObjectLink<CArTestPoint>(); }), CArchiveException::badIndex);
}

// A golden archive with every kind of entry: strings, counts, classes, back references, nesting.
Bytes RichGolden()
{
    // Indexes in order: class CArTestPoint 1, its object 2, class CArTestPoint3 3, its object 4,
    // class CArTestNode 5, node 6, child 7. The null in the list takes none. The first string has
    // its length 3 in the word form, which the writer would not choose but the reader must accept.
    return Hex("ff 03 00 'abc' | 05 'hallo' | ff fe ff 02 41 00 42 00") +  // strings
           Hex("03 00") + kPointClass + Hex("01 00 00 00 02 00 00 00") +   // list of 3
           Hex("00 00") + kPoint3Class + Hex("07 00 00 00 08 00 00 00 09 00 00 00") + kNodeClass +
           Hex("07 00 00 00 | 05 80 | 08 00 00 00 | 00 00 | 06 00 | 00 00") +  // node 6, child 7 -> 6
           Hex("02 00 | 00 00 00 00 00 00 f0 3f");                             // link to point, double
}

void ReadRich(CArchive& ar)
{
    std::string a, b, c;
    // All reads come before the first check, so on a truncated archive the exception is thrown
    // before an EXPECT could fail on half-filled values. The items must stay alive meanwhile, as
    // the link points into them.
    ar >> a >> b >> c;
    std::vector<std::unique_ptr<CArTestPoint>> items;
    krv::SerializeObjects(ar, items);
    auto node = ar.ReadObjectOwned<CArTestNode>();
    CArTestPoint* link = ar.ReadObjectLink<CArTestPoint>();
    double d = 0;
    ar >> d;
    EXPECT_EQ(a, "abc");
    EXPECT_EQ(b, "hallo");
    EXPECT_EQ(c, "AB");
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(link, items[0].get());
    EXPECT_EQ(node->m_child->m_parent, node.get());
    EXPECT_EQ(d, 1.0);
    EXPECT_TRUE(ar.IsAtEnd());
}

TEST(ArchiveTest, TruncationAtEveryByteThrowsArchiveException)
{
    const Bytes golden = RichGolden();
    // The whole archive must load first; otherwise the loop would prove nothing about the cuts.
    // Its last entry is a double, so even a cut of one byte leaves a value incomplete.
    ASSERT_EQ(LoadCause(golden, ReadRich), CArchiveException::none);
    for (std::size_t n = 0; n < golden.size(); ++n) {
        SCOPED_TRACE(n);
        const Bytes cut(golden.begin(), golden.begin() + static_cast<std::ptrdiff_t>(n));
        EXPECT_EQ(LoadCause(cut, ReadRich), CArchiveException::endOfFile);
    }
}

TEST(ArchiveTest, CorruptionAtEveryByteNeverCrashes)
{
    // Each byte flipped to a few hostile values: any failure must be a CArchiveException.
    const Bytes golden = RichGolden();
    for (std::size_t i = 0; i < golden.size(); ++i) {
        // These values hit the special meanings of the format: 00 for null and zero, 7f and ff for
        // the escapes, 80 for the class bit.
        for (std::uint8_t v : {std::uint8_t{0x00}, std::uint8_t{0x7f}, std::uint8_t{0x80}, std::uint8_t{0xff}}) {
            Bytes bad = golden;
            bad[i] = v;
            try {
                // ReadRich isn't used because its checks would fail: a changed byte may simply
                // give another number or a null object, which is a valid load. The results are
                // left unchecked, and an exception of another type would escape the catch and fail
                // the test.
                Load(bad, [](CArchive& ar) {
                    std::string a, b, c;
                    ar >> a >> b >> c;
                    std::vector<std::unique_ptr<CArTestPoint>> items;
                    krv::SerializeObjects(ar, items);
                    auto node = ar.ReadObjectOwned<CArTestNode>();
                    ar.ReadObjectLink<CArTestPoint>();
                });
            } catch (const CArchiveException&) {
            }
        }
    }
}

TEST(ArchiveTest, DeepNestingIsRejectedNotOverflowingTheStack)
{
    // Each node's child is a new node of the known class: 01 80 <value>, never ending.
    Bytes deep = kNodeClass + Hex("00 00 00 00");
    // Each turn adds 6 bytes, a class reference and the value 0, and so one level. The cause tells
    // which end came first: without a depth limit the reader would run out of bytes and report
    // endOfFile, so the levels must outnumber the limit for generic to appear.
    for (int i = 0; i < CArchive::kMaxObjectDepth + 10; ++i)
        deep = deep + Hex("01 80 00 00 00 00");
    EXPECT_EQ(LoadCause(deep, [](CArchive& ar) { ar.ReadObjectOwned<CArTestNode>(); }), CArchiveException::generic);
}

TEST(ArchiveTest, ModeAndStateErrors)
{
    CMemFile file;
    CArchive store(file, CArchive::store);
    std::int32_t x = 0;
    EXPECT_THROW(store >> x, CArchiveException);
    CArTestAbstract abstractObj;
    try {
        // The archive is still open and in the right mode here, so the class is the only reason
        // left for the refusal, which the cause confirms.
        store.WriteObject(&abstractObj);
        FAIL();
    } catch (const CArchiveException& e) {
        EXPECT_EQ(e.GetCause(), CArchiveException::badClass);
    }
    store.Close();
    EXPECT_THROW(store << x, CArchiveException);

    CMemFile in(Hex("01 00 00 00"));
    CArchive load(in, CArchive::load);
    EXPECT_THROW(load << x, CArchiveException);
    // The refused write just before must not have moved the position or spoilt the archive: the
    // four bytes still read as 1.
    load >> x;
    EXPECT_EQ(x, 1);
    EXPECT_EQ(load.Read(&x, 4), 0u);  // plain Read reports the short read
    EXPECT_THROW(load.ReadExact(&x, 1), CArchiveException);
}

TEST(ArchiveTest, MapObjectGivesBothSidesTheSameIndex)
{
    // Both sides must map the object at the same point, here before anything else, or the later
    // indexes no longer agree. Without the call on loading, the first tag 01 00 would name an
    // entry that doesn't exist.
    CArTestPoint doc(0, 0), p(1, 1);
    // doc is mapped (index 1) without being written; the point's class is 2, the point 3.
    const Bytes golden = Hex("01 00") + kPointClass + Hex("01 00 00 00 01 00 00 00 03 00");
    EXPECT_EQ(Store([&](CArchive& ar) {
                  ar.MapObject(&doc);
                  ar << &doc << &p << &p;
              }),
              golden);
    Load(golden, [&](CArchive& ar) {
        ar.MapObject(&doc);
        // The link gives the very object that the loading side mapped, by address; nothing about
        // doc is in the archive except its index.
        EXPECT_EQ(ar.ReadObjectLink<CArTestPoint>(), &doc);
        auto q = ar.ReadObjectOwned<CArTestPoint>();
        EXPECT_EQ(ar.ReadObjectLink<CArTestPoint>(), q.get());
    });
}

}  // namespace
