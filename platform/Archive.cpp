/*
 * Turns numbers, strings and graphs of CObject instances into a little-endian byte stream and
 * back. Storing an object runs from WriteObject through WriteClass into the object's own
 * Serialize, which calls back into the archive for its members; loading mirrors this with
 * ReadObjectImpl, ReadTag, CreateObject and Serialize. Both directions number classes and objects
 * from one counter, a class before its first object and an object before its data, so a back
 * reference resolves only while the two sides take indexes in the same order. Errors surface as
 * CArchiveException, after which a load cannot resume at a known boundary.
 */
#include "platform/Archive.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace {

// The tag values must not overlap. A short index ends at 0x7FFE, so an object reference never
// equals 0x7FFF, and a class reference (0x8000 | index) reaches at most 0xFFFE, never 0xFFFF.
constexpr std::uint16_t kNullTag = 0;
constexpr std::uint16_t kNewClassTag = 0xFFFF;
constexpr std::uint16_t kClassTag = 0x8000;
constexpr std::uint32_t kBigClassTag = 0x80000000u;
constexpr std::uint16_t kBigObjectTag = 0x7FFF;
// The highest index given out keeps bit 31 clear, because the long tag form uses that bit to tell
// a class from an object.
constexpr std::uint32_t kMaxMapCount = 0x7FFFFFFEu;

// Strings are read in steps of this many bytes, so that a length is never trusted for one
// allocation beyond what has actually arrived.
constexpr std::size_t kReadStep = 1u << 20;

// Windows-1252 bytes 0x80..0x9F and the Unicode characters they stand for. The five bytes
// that the code page leaves undefined map to the C1 controls of the same number, as Windows
// converts them.
constexpr char16_t kCp1252High[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                      0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Units below 0x80 and from 0xA0 to 0xFF have the same number in both encodings. Others are
// searched in the table, where the position gives the byte: 0x201A is entry 2, so it becomes 0x82.
// A unit found nowhere, such as 0x0080, becomes '?'.
char Utf16UnitToCp1252(char16_t u)
{
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return static_cast<char>(u);
    for (int i = 0; i < 32; ++i)
        if (kCp1252High[i] == u)
            return static_cast<char>(0x80 + i);
    return '?';
}

// Expects 2 * units readable bytes at p. The units are put together byte by byte, so neither the
// alignment of p nor the host's byte order matters.
std::string Utf16LeToCp1252(const unsigned char* p, std::size_t units)
{
    std::string out;
    out.reserve(units);
    for (std::size_t i = 0; i < units; ++i) {
        const char16_t u = static_cast<char16_t>(p[2 * i] | (p[2 * i + 1] << 8));
        // A high surrogate with its low partner uses up two units but gives one '?': D83D DE00
        // 0041 becomes "?A". Without a partner only the surrogate is replaced, and the next unit
        // is converted on its own.
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units) {
            const char16_t next = static_cast<char16_t>(p[2 * i + 2] | (p[2 * i + 3] << 8));
            if (next >= 0xDC00 && next <= 0xDFFF)
                ++i;  // one character outside the code page
            out.push_back('?');
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            out.push_back('?');
        } else {
            out.push_back(Utf16UnitToCp1252(u));
        }
    }
    return out;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// CArchiveException

const char* CArchiveException::CauseName(Cause cause)
{
    switch (cause) {
    case none: return "none";
    case generic: return "generic";
    case readOnly: return "readOnly";
    case endOfFile: return "endOfFile";
    case writeOnly: return "writeOnly";
    case badIndex: return "badIndex";
    case badClass: return "badClass";
    case badSchema: return "badSchema";
    }
    return "unknown";
}

CArchiveException::CArchiveException(Cause cause, const std::string& detail)
    : std::runtime_error(std::string("archive error (") + CauseName(cause) + "): " + detail), m_cause(cause)
{}

// ---------------------------------------------------------------------------------------------
// CArchive: set-up

CArchive::CArchive(CFile& file, Mode mode) : m_file(&file), m_mode(mode)
{
    // With this entry the table has size 1 while m_mapCount starts at 1, so each later push_back
    // lands at the index that NextIndex has just returned.
    m_loadTable.emplace_back();  // index 0: the null object
}

CArchive::CArchive(CFile* file, Mode mode, int) : m_file(file), m_mode(mode)
{
    // A null m_file later means "closed", so a null argument is refused here rather than showing
    // up as a closed archive at the first read or write.
    if (!file)
        throw CArchiveException(CArchiveException::generic, "no file given");
    m_loadTable.emplace_back();
}

// A flush error is swallowed here, since an exception must not leave a destructor. Call Close()
// directly to learn whether the flush succeeded.
CArchive::~CArchive()
{
    try {
        Close();
    } catch (...) {
    }
}

void CArchive::Flush()
{
    if (m_file && IsStoring())
        m_file->Flush();
}

void CArchive::Close()
{
    if (!m_file)
        return;
    CFile* file = m_file;
    // Detached before the flush, so that if Flush throws the archive already counts as closed and
    // the destructor does not flush a second time.
    m_file = nullptr;
    if (IsStoring())
        file->Flush();
}

void CArchive::Abort() noexcept
{
    m_file = nullptr;
}

// The position is added only while a file is attached; after Close or Abort there is none to ask.
void CArchive::Fail(CArchiveException::Cause cause, const std::string& detail) const
{
    std::string text = detail;
    if (m_file)
        text += " (at byte " + std::to_string(m_file->GetPosition()) + ")";
    throw CArchiveException(cause, text);
}

// Tests for a closed archive first, because Close leaves the mode unchanged and the mode alone
// would let the call go on to a null m_file.
void CArchive::RequireStoring(const char* op) const
{
    if (!m_file)
        throw CArchiveException(CArchiveException::generic, std::string(op) + ": archive is closed");
    if (!IsStoring())
        throw CArchiveException(CArchiveException::readOnly, std::string(op) + ": archive is loading");
}

void CArchive::RequireLoading(const char* op) const
{
    if (!m_file)
        throw CArchiveException(CArchiveException::generic, std::string(op) + ": archive is closed");
    if (!IsLoading())
        throw CArchiveException(CArchiveException::writeOnly, std::string(op) + ": archive is storing");
}

// ---------------------------------------------------------------------------------------------
// Bytes and numbers

void CArchive::Write(const void* data, std::size_t count)
{
    RequireStoring("write");
    if (count)
        m_file->Write(data, count);
}

std::size_t CArchive::Read(void* data, std::size_t count)
{
    RequireLoading("read");
    auto* p = static_cast<unsigned char*>(data);
    std::size_t done = 0;
    // One file read may return fewer bytes than asked for, so only a return of 0 counts as the
    // end.
    while (done < count) {
        const std::size_t got = m_file->Read(p + done, count - done);
        if (got == 0)
            break;
        done += got;
    }
    return done;
}

// The slow path of ReadExact. A closed or storing archive arrives with done = 0 and is rejected by
// the mode check, and so does a read of 0 bytes, which would otherwise skip that check. After a
// short first read it goes on from there: with count 8 and done 3 it asks for 5 bytes at p + 3.
void CArchive::ReadExactRest(void* data, std::size_t count, std::size_t done)
{
    RequireLoading("read");
    auto* p = static_cast<unsigned char*>(data);
    while (done < count) {
        const std::size_t got = m_file->Read(p + done, count - done);
        if (got == 0)
            break;
        done += got;
    }
    if (done != count)
        Fail(CArchiveException::endOfFile, "archive ends inside " + std::to_string(count) + " bytes of data");
}

std::uint64_t CArchive::GetRemaining() const
{
    if (!m_file || !IsLoading())
        return 0;
    return m_file->GetRemaining();
}

void CArchive::ToLittleEndian(const void* value, unsigned char* out, std::size_t n)
{
    std::memcpy(out, value, n);
    if constexpr (std::endian::native == std::endian::big)
        std::reverse(out, out + n);
}

// Goes through uint8_t, so the stored width does not depend on the size of bool on the platform.
CArchive& CArchive::operator<<(bool v)
{
    return WriteValue(static_cast<std::uint8_t>(v ? 1 : 0));
}

CArchive& CArchive::operator>>(bool& v)
{
    std::uint8_t b = 0;
    ReadValue(b);
    v = b != 0;
    return *this;
}

// ---------------------------------------------------------------------------------------------
// Counts and strings

void CArchive::WriteCount(std::uint64_t count)
{
    // 65534 is the largest count in the short form; 65535 is written as 0xFFFF followed by the
    // DWORD 0x0000FFFF, since the WORD 0xFFFF itself is the escape.
    if (count < 0xFFFF) {
        *this << static_cast<std::uint16_t>(count);
        return;
    }
    *this << static_cast<std::uint16_t>(0xFFFF);
    if (count < 0xFFFFFFFFu) {
        *this << static_cast<std::uint32_t>(count);
        return;
    }
    *this << static_cast<std::uint32_t>(0xFFFFFFFFu);
    *this << static_cast<std::uint64_t>(count);
}

std::uint64_t CArchive::ReadCount(std::size_t minBytesPerItem)
{
    std::uint16_t w = 0;
    *this >> w;
    std::uint64_t count = w;
    if (w == 0xFFFF) {
        std::uint32_t d = 0;
        *this >> d;
        count = d;
        if (d == 0xFFFFFFFFu)
            *this >> count;
    }
    // Dividing the bytes left, rather than multiplying the count, cannot overflow. With 10 bytes
    // left and 4 per item the limit is 2, so a count of 3 fails before the caller allocates for
    // it.
    if (minBytesPerItem && count > GetRemaining() / minBytesPerItem)
        Fail(CArchiveException::endOfFile,
             "count " + std::to_string(count) + " exceeds the " + std::to_string(GetRemaining()) + " bytes left");
    return count;
}

void CArchive::WriteString(std::string_view s)
{
    const std::uint64_t n = s.size();
    // A length of 254 takes one byte; 255 becomes 0xFF and the WORD 0x00FF. A length of 65534 must
    // skip the WORD form, as 0xFFFE there would be read as the Unicode marker, and becomes 0xFF,
    // 0xFFFF and a DWORD.
    if (n < 0xFF) {
        *this << static_cast<std::uint8_t>(n);
    } else {
        *this << static_cast<std::uint8_t>(0xFF);
        if (n < 0xFFFE) {  // 0xFFFE is the Unicode marker, 0xFFFF announces a DWORD
            *this << static_cast<std::uint16_t>(n);
        } else {
            *this << static_cast<std::uint16_t>(0xFFFF);
            if (n < 0xFFFFFFFFu) {
                *this << static_cast<std::uint32_t>(n);
            } else {
                *this << static_cast<std::uint32_t>(0xFFFFFFFFu);
                *this << n;
            }
        }
    }
    Write(s.data(), s.size());
}

std::string CArchive::ReadString()
{
    RequireLoading("read string");
    bool unicode = false;
    std::uint8_t b = 0;
    *this >> b;
    std::uint64_t length = b;
    if (b == 0xFF) {
        std::uint16_t w = 0;
        *this >> w;
        if (w == 0xFFFE) {  // UTF-16 string: the length forms start over, counting units
            unicode = true;
            *this >> b;
            length = b;
            // The second WORD is a plain length: 0xFFFE here means 65534 units, not another
            // marker. If b is below 0xFF, w still holds the old marker, but the next test keeps it
            // from being used.
            if (b == 0xFF)
                *this >> w;
        }
        if (b == 0xFF) {
            length = w;
            if (w == 0xFFFF) {
                std::uint32_t d = 0;
                *this >> d;
                length = d;
                if (d == 0xFFFFFFFFu)
                    *this >> length;
            }
        }
    }
    const std::uint64_t unit = unicode ? 2 : 1;
    // Checked by division before length * unit is formed, so that product cannot wrap.
    if (length > GetRemaining() / unit)
        Fail(CArchiveException::endOfFile, "string of " + std::to_string(length) + (unicode ? " units" : " bytes") +
                                               " exceeds the " + std::to_string(GetRemaining()) + " bytes left");
    const std::uint64_t bytes = length * unit;
    std::string raw;
    while (raw.size() < bytes) {
        const std::size_t step = static_cast<std::size_t>(std::min<std::uint64_t>(kReadStep, bytes - raw.size()));
        const std::size_t at = raw.size();
        raw.resize(at + step);
        ReadExact(raw.data() + at, step);
    }
    if (!unicode)
        return raw;
    return Utf16LeToCp1252(reinterpret_cast<const unsigned char*>(raw.data()), static_cast<std::size_t>(length));
}

// ---------------------------------------------------------------------------------------------
// Objects and classes

std::uint32_t CArchive::NextIndex()
{
    if (m_mapCount > kMaxMapCount)
        Fail(CArchiveException::generic, "too many objects in one archive");
    return m_mapCount++;
}

void CArchive::WriteIndexTag(std::uint32_t index, bool isClass)
{
    if (index < kBigObjectTag) {
        *this << static_cast<std::uint16_t>(isClass ? (kClassTag | index) : index);
    } else {
        *this << kBigObjectTag;
        *this << static_cast<std::uint32_t>(isClass ? (kBigClassTag | index) : index);
    }
}

void CArchive::WriteClass(const CRuntimeClass* cls)
{
    RequireStoring("write class");
    if (!cls || !cls->IsSerializable())
        Fail(CArchiveException::badClass, std::string("class ") +
                                              (cls && cls->m_lpszClassName ? cls->m_lpszClassName : "?") +
                                              " is not serialisable");
    // Classes and objects share this map, keyed by address. Whatever has been stored must
    // therefore stay alive while the archive is in use, or a new object at a reused address would
    // be written as a back reference to the old one.
    if (auto it = m_storeMap.find(cls); it != m_storeMap.end()) {
        WriteIndexTag(it->second, true);
        return;
    }
    const std::size_t nameLength = std::strlen(cls->m_lpszClassName);
    // The length goes into a WORD. This test and the one above come before the first tag byte, so
    // a rejected class leaves no partial header in the file.
    if (nameLength > 0xFFFF)
        Fail(CArchiveException::badClass, "class name too long");
    *this << kNewClassTag;
    *this << static_cast<std::uint16_t>(cls->GetStoredSchema());
    *this << static_cast<std::uint16_t>(nameLength);
    Write(cls->m_lpszClassName, nameLength);
    m_storeMap[cls] = NextIndex();
}

void CArchive::WriteObject(const CObject* obj)
{
    RequireStoring("write object");
    if (!obj) {
        *this << kNullTag;
        return;
    }
    if (auto it = m_storeMap.find(obj); it != m_storeMap.end()) {
        WriteIndexTag(it->second, false);
        return;
    }
    // The class takes its index first. For the first object in a new archive the class gets 1 and
    // the object 2; a second object of that class is written with tag 0x8001 and gets 3.
    WriteClass(obj->GetRuntimeClass());
    // Entered before Serialize runs, so an object that reaches itself through its members is
    // written as a reference instead of recursing without end.
    m_storeMap[obj] = NextIndex();
    // Serialize is not const, but storing leaves the object as it is.
    const_cast<CObject*>(obj)->Serialize(*this);
}

void CArchive::MapObject(const CObject* obj)
{
    if (!obj || !m_file)
        return;
    if (IsStoring()) {
        if (!m_storeMap.contains(obj))
            m_storeMap[obj] = NextIndex();
    } else {
        NextIndex();
        // The table keeps a plain pointer and takes no ownership, so the mapped object must
        // outlive the references that resolve to it.
        m_loadTable.push_back(LoadEntry{nullptr, const_cast<CObject*>(obj), 0});
    }
}

const CRuntimeClass* CArchive::ReadTag(const CRuntimeClass* expected, unsigned* schema, std::uint32_t* objIndex)
{
    std::uint16_t word = 0;
    *this >> word;
    bool isClass = false;
    std::uint32_t index = 0;
    if (word == kBigObjectTag) {
        std::uint32_t big = 0;
        *this >> big;
        isClass = (big & kBigClassTag) != 0;
        index = big & ~kBigClassTag;
    } else {
        isClass = (word & kClassTag) != 0;
        index = word & ~static_cast<std::uint32_t>(kClassTag);
    }
    if (!isClass) {
        *objIndex = index;
        return nullptr;
    }

    const CRuntimeClass* cls = nullptr;
    unsigned storedSchema = 0;
    // 0xFFFF also has the class bit set, so it arrives here as a class with index 0x7FFF; that
    // index is ignored for a new class.
    if (word == kNewClassTag) {
        std::uint16_t wSchema = 0, nameLength = 0;
        *this >> wSchema >> nameLength;
        // A name longer than the bytes left gives an empty buffer, and the size comparison below
        // then reports the error.
        std::string name(nameLength <= GetRemaining() ? nameLength : 0, '\0');
        if (name.size() != nameLength)
            Fail(CArchiveException::endOfFile, "archive ends inside a class name");
        ReadExact(name.data(), name.size());
        cls = CRuntimeClass::FromName(name);
        if (!cls)
            Fail(CArchiveException::badClass, "unknown class '" + name + "'");
        if (!cls->IsSerializable())
            Fail(CArchiveException::badClass, "class '" + name + "' is not serialisable");
        storedSchema = wSchema;
        // A versionable class accepts a differing schema; its Serialize can get the stored number
        // from GetObjectSchema and choose the layout to read.
        if (storedSchema != cls->GetStoredSchema() && !(cls->m_wSchema & VERSIONABLE_SCHEMA))
            Fail(CArchiveException::badSchema, "class '" + name + "' stored with schema " + std::to_string(wSchema) +
                                                   ", expected " + std::to_string(cls->GetStoredSchema()));
        NextIndex();
        m_loadTable.push_back(LoadEntry{cls, nullptr, storedSchema});
    } else {
        // Entry 0 and object entries have no cls, so a class tag pointing at either fails just
        // like one past the end of the table.
        if (index == 0 || index >= m_loadTable.size() || !m_loadTable[index].cls)
            Fail(CArchiveException::badIndex,
                 "class reference " + std::to_string(index) + " names no class read so far");
        cls = m_loadTable[index].cls;
        storedSchema = m_loadTable[index].schema;
    }
    // Covers new classes and class references alike. Object references have returned above, so
    // ReadObjectImpl checks their type itself.
    if (expected && !cls->IsDerivedFrom(expected))
        Fail(CArchiveException::badClass, std::string("class '") + cls->m_lpszClassName + "' is not a " +
                                              (expected->m_lpszClassName ? expected->m_lpszClassName : "?"));
    *schema = storedSchema;
    return cls;
}

const CRuntimeClass* CArchive::ReadClass(const CRuntimeClass* expected, unsigned* schema)
{
    RequireLoading("read class");
    unsigned storedSchema = 0;
    std::uint32_t objIndex = 0;
    const CRuntimeClass* cls = ReadTag(expected, &storedSchema, &objIndex);
    if (!cls)
        Fail(CArchiveException::badIndex, "object tag where a class tag is expected");
    // Without an output pointer the schema is left for the next GetObjectSchema call.
    if (schema)
        *schema = storedSchema;
    else
        m_objectSchema = storedSchema;
    return cls;
}

CObject* CArchive::ReadObjectImpl(const CRuntimeClass* expected, Want want, std::unique_ptr<CObject>& created)
{
    RequireLoading("read object");
    unsigned schema = 0;
    std::uint32_t index = 0;
    const CRuntimeClass* cls = ReadTag(expected, &schema, &index);
    if (!cls) {
        if (index == 0)
            return nullptr;
        if (index >= m_loadTable.size() || !m_loadTable[index].obj)
            Fail(CArchiveException::badIndex,
                 "object reference " + std::to_string(index) + " names no object read so far");
        CObject* obj = m_loadTable[index].obj;
        if (expected && !obj->IsKindOf(expected))
            Fail(CArchiveException::badClass, std::string("object of class '") +
                                                  obj->GetRuntimeClass()->m_lpszClassName + "' is not a " +
                                                  expected->m_lpszClassName);
        if (want == Want::owned)
            Fail(CArchiveException::badIndex,
                 "object " + std::to_string(index) + " was read before and cannot be owned a second time");
        return obj;
    }

    // Refused before anything is created, so a link read never produces an object without an
    // owner.
    if (want == Want::link)
        Fail(CArchiveException::badIndex,
             std::string("new object of class '") + cls->m_lpszClassName + "' where a reference is expected");
    // Each nested object adds stack frames through Serialize, so this limit bounds the recursion
    // that the input can cause.
    if (m_depth >= kMaxObjectDepth)
        Fail(CArchiveException::generic, "objects nested too deeply");
    created = cls->CreateObject();
    if (!created)
        Fail(CArchiveException::badClass, std::string("class '") + cls->m_lpszClassName + "' cannot be created");
    // Enter the object before its data, so that the data may refer back to it.
    const std::size_t slot = m_loadTable.size();
    NextIndex();
    m_loadTable.push_back(LoadEntry{nullptr, created.get(), 0});
    // Serialize may load further objects that set their own schema; saving it here gives the
    // enclosing object its value back afterwards.
    const unsigned savedSchema = m_objectSchema;
    m_objectSchema = schema;
    ++m_depth;
    try {
        created->Serialize(*this);
    } catch (...) {
        // Depth and schema are restored so that a caller who catches the error finds them as
        // before. Class entries added meanwhile stay valid, since only the obj pointers are
        // cleared.
        --m_depth;
        m_objectSchema = savedSchema;
        // The object and whatever it read die with it: later references to them are bad.
        for (std::size_t i = slot; i < m_loadTable.size(); ++i)
            m_loadTable[i].obj = nullptr;
        created.reset();
        throw;
    }
    --m_depth;
    m_objectSchema = savedSchema;
    return nullptr;
}

CObject* CArchive::ReadObject(const CRuntimeClass* expected)
{
    std::unique_ptr<CObject> created;
    CObject* existing = ReadObjectImpl(expected, Want::any, created);
    // For a new object the return value of ReadObjectImpl is null and `created` holds it;
    // release() passes ownership to the caller as a raw pointer.
    return created ? created.release() : existing;
}

std::unique_ptr<CObject> CArchive::ReadObjectOwned(const CRuntimeClass* expected)
{
    std::unique_ptr<CObject> created;
    // The return value can be ignored: with Want::owned a back reference throws, so it is null
    // here and an empty `created` means that a null tag was read.
    ReadObjectImpl(expected, Want::owned, created);
    return created;
}

CObject* CArchive::ReadObjectLink(const CRuntimeClass* expected)
{
    std::unique_ptr<CObject> created;
    return ReadObjectImpl(expected, Want::link, created);
}

unsigned CArchive::GetObjectSchema()
{
    const unsigned schema = m_objectSchema;
    // A second call for the same object gets kNoSchema, so Serialize must keep the value if it
    // needs it again.
    m_objectSchema = kNoSchema;
    return schema;
}

// Reached from the typed templates when dynamic_cast fails although the runtime class test passed.
// It is static, so the message has no file position, and obj must not be null.
void CArchive::ThrowBadCast(const CObject* obj, const CRuntimeClass* wanted)
{
    throw CArchiveException(CArchiveException::badClass,
                            std::string("object of class '") + obj->GetRuntimeClass()->m_lpszClassName + "' is not a " +
                                (wanted && wanted->m_lpszClassName ? wanted->m_lpszClassName : "?"));
}

// ---------------------------------------------------------------------------------------------

namespace krv {

void SerializeStrings(CArchive& ar, std::vector<std::string>& items)
{
    if (ar.IsStoring()) {
        ar.WriteCount(items.size());
        for (const auto& s : items)
            ar.WriteString(s);
    } else {
        const std::uint64_t n = ar.ReadCount(1);  // each string takes at least its length byte
        // Filled separately and moved in at the end, so an exception part way leaves items as it
        // was. The vector grows as strings arrive instead of reserving n, because a std::string
        // takes far more memory than the one byte that the count check assumes.
        std::vector<std::string> loaded;
        for (std::uint64_t i = 0; i < n; ++i)
            loaded.push_back(ar.ReadString());
        items = std::move(loaded);
    }
}

}  // namespace krv
