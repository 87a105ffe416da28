#pragma once
// CArchive: reads and writes the MFC binary archive format byte for byte.
//
// Format (little-endian throughout):
//  - integers in their width (BYTE, WORD, DWORD, QWORD), float and double as IEEE 754;
//    bool as one BYTE (0/1; any non-zero byte reads as true). Windows' BOOL is a 32-bit int:
//    write it as int32_t. Note that `long` is 64-bit on Linux: use int32_t for LONG.
//  - counts: WORD below 0xFFFF, else 0xFFFF + DWORD, and for 0xFFFFFFFF and more also
//    0xFFFFFFFF + QWORD.
//  - strings (CString, Windows-1252 bytes): BYTE length below 0xFF; else 0xFF + WORD length
//    below 0xFFFE; else 0xFF 0xFFFF + DWORD (and 0xFFFFFFFF + QWORD). On reading, 0xFF 0xFFFE
//    marks a UTF-16LE string (then the same length forms, counting UTF-16 units); it is
//    converted to Windows-1252, unrepresentable characters become '?'.
//  - objects: the null tag WORD 0; a new class: WORD 0xFFFF, schema WORD, name length WORD,
//    name bytes, then the object's data; a known class: WORD 0x8000|class index, then the
//    object's data; an object written before: WORD object index. Indexes of 0x7FFF and more:
//    WORD 0x7FFF + DWORD (class references with the 0x80000000 bit). Classes and objects share
//    one index space, counted from 1 in order of first appearance.
//
// Truncated or malformed input throws CArchiveException; nothing reads past the end and no
// count from the input allocates more than the input can hold.
//
// Writes go straight to the file, so the file holds the archived bytes at once; Close() (or
// the destructor) flushes the file.

#include <algorithm>
#include <bit>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "platform/File.h"
#include "platform/Object.h"

class CArchiveException : public std::runtime_error {
public:
    enum Cause {
        none = 0,
        generic = 1,
        genericException = generic,
        readOnly,   // writing to a loading archive
        endOfFile,  // the archive ends before the data does
        writeOnly,  // reading from a storing archive
        badIndex,   // a back reference to nothing read so far, or to the wrong kind of entry
        badClass,   // unknown class, class not derived from the expected one, class not creatable
        badSchema,  // stored schema differs from the class's and the class is not versionable
    };
    CArchiveException(Cause cause, const std::string& detail);
    Cause GetCause() const { return m_cause; }
    static const char* CauseName(Cause cause);

    Cause m_cause;
};

class CArchive {
public:
    enum Mode { store = 0, load = 1 };
    // GetObjectSchema() when no object is being loaded.
    static constexpr unsigned kNoSchema = 0xFFFFFFFFu;
    // Deepest nesting of objects loaded inside objects (a guard against hostile input).
    static constexpr int kMaxObjectDepth = 2000;

    CArchive(CFile& file, Mode mode);
    // MFC form; the buffer size is accepted for compatibility (writes go straight to the file).
    CArchive(CFile* file, Mode mode, int bufferSize = 4096);
    ~CArchive();  // Close() unless closed or aborted; never throws
    CArchive(const CArchive&) = delete;
    CArchive& operator=(const CArchive&) = delete;

    bool IsLoading() const { return m_mode == load; }
    bool IsStoring() const { return m_mode == store; }
    CFile* GetFile() const { return m_file; }

    // Raw bytes.
    void Write(const void* data, std::size_t count);
    // Reads up to `count` bytes; returns how many (fewer only at the end of the file).
    std::size_t Read(void* data, std::size_t count);
    // Reads exactly `count` bytes or throws CArchiveException(endOfFile).
    // Inline, as every number read comes here: the first read of the file
    // gives all bytes as a rule; the rest and every error are out of line.
    void ReadExact(void* data, std::size_t count)
    {
        const std::size_t got = m_file != nullptr && IsLoading() ? m_file->Read(data, count) : 0;
        if (got != count || count == 0)
            ReadExactRest(data, count, got);
    }
    // Bytes left to read.
    std::uint64_t GetRemaining() const;
    bool IsAtEnd() const { return GetRemaining() == 0; }

    // Numbers, each in its own width.
    CArchive& operator<<(bool v);
    CArchive& operator<<(char v) { return WriteValue(v); }
    CArchive& operator<<(signed char v) { return WriteValue(v); }
    CArchive& operator<<(unsigned char v) { return WriteValue(v); }
    CArchive& operator<<(short v) { return WriteValue(v); }
    CArchive& operator<<(unsigned short v) { return WriteValue(v); }
    CArchive& operator<<(int v) { return WriteValue(v); }
    CArchive& operator<<(unsigned int v) { return WriteValue(v); }
    CArchive& operator<<(long v) { return WriteValue(v); }
    CArchive& operator<<(unsigned long v) { return WriteValue(v); }
    CArchive& operator<<(long long v) { return WriteValue(v); }
    CArchive& operator<<(unsigned long long v) { return WriteValue(v); }
    CArchive& operator<<(float v) { return WriteValue(v); }
    CArchive& operator<<(double v) { return WriteValue(v); }

    CArchive& operator>>(bool& v);
    CArchive& operator>>(char& v) { return ReadValue(v); }
    CArchive& operator>>(signed char& v) { return ReadValue(v); }
    CArchive& operator>>(unsigned char& v) { return ReadValue(v); }
    CArchive& operator>>(short& v) { return ReadValue(v); }
    CArchive& operator>>(unsigned short& v) { return ReadValue(v); }
    CArchive& operator>>(int& v) { return ReadValue(v); }
    CArchive& operator>>(unsigned int& v) { return ReadValue(v); }
    CArchive& operator>>(long& v) { return ReadValue(v); }
    CArchive& operator>>(unsigned long& v) { return ReadValue(v); }
    CArchive& operator>>(long long& v) { return ReadValue(v); }
    CArchive& operator>>(unsigned long long& v) { return ReadValue(v); }
    CArchive& operator>>(float& v) { return ReadValue(v); }
    CArchive& operator>>(double& v) { return ReadValue(v); }

    // Element counts of collections.
    void WriteCount(std::uint64_t count);
    // Reads a count. Where the file's length is known, a count whose items (each at least
    // `minBytesPerItem` bytes) cannot fit in the bytes left throws CArchiveException(endOfFile).
    // Pass 0 to skip that check.
    std::uint64_t ReadCount(std::size_t minBytesPerItem = 1);

    // Strings in CString form (Windows-1252 bytes).
    void WriteString(std::string_view s);
    std::string ReadString();
    CArchive& operator<<(const std::string& s)
    {
        WriteString(s);
        return *this;
    }
    CArchive& operator<<(std::string_view s)
    {
        WriteString(s);
        return *this;
    }
    CArchive& operator<<(const char* s)
    {
        WriteString(s ? std::string_view(s) : std::string_view());
        return *this;
    }
    CArchive& operator>>(std::string& s)
    {
        s = ReadString();
        return *this;
    }

    // Objects. Writing an object written before writes a back reference to it.
    void WriteObject(const CObject* obj);
    CArchive& operator<<(const CObject* obj)
    {
        WriteObject(obj);
        return *this;
    }
    CArchive& operator<<(std::nullptr_t)
    {
        WriteObject(nullptr);
        return *this;
    }  // the null tag
    // Pointers to anything that is not a CObject must not silently become bools.
    template <class T>
    requires(!std::derived_from<T, CObject>) CArchive& operator<<(const T*) = delete;

    // Reads an object (or null). `expected` (may be null) is the class the object must be or
    // derive from, else CArchiveException(badClass). A new object belongs to the caller; a back
    // reference returns the object read before, owned by whoever took it then. Prefer
    // ReadObjectOwned (owners) and ReadObjectLink (non-owning links), which cannot leak.
    CObject* ReadObject(const CRuntimeClass* expected);
    // Reads a new object or null and hands it over. A back reference here means one object
    // would have two owners: CArchiveException(badIndex).
    std::unique_ptr<CObject> ReadObjectOwned(const CRuntimeClass* expected);
    // Reads a non-owning link: null or a back reference to an object read before. A new
    // object here would have no owner: CArchiveException(badIndex).
    CObject* ReadObjectLink(const CRuntimeClass* expected);
    template <class T>
    requires std::derived_from<T, CObject> T* ReadObjectLink()
    {
        CObject* obj = ReadObjectLink(T::GetThisClass());
        if (!obj)
            return nullptr;
        T* typed = dynamic_cast<T*>(obj);
        if (!typed)
            ThrowBadCast(obj, T::GetThisClass());
        return typed;
    }
    template <class T>
    requires std::derived_from<T, CObject> std::unique_ptr<T> ReadObjectOwned()
    {
        std::unique_ptr<CObject> obj = ReadObjectOwned(T::GetThisClass());
        return CastOwned<T>(std::move(obj));
    }

    // Class tags on their own (MFC's WriteClass / ReadClass).
    void WriteClass(const CRuntimeClass* cls);
    // Reads a class tag (new class or class reference); *schema gets the stored schema.
    const CRuntimeClass* ReadClass(const CRuntimeClass* expected = nullptr, unsigned* schema = nullptr);
    // Enters an object in the index table without writing or reading it, so that later back
    // references to it resolve (both sides must map the same objects in the same order).
    void MapObject(const CObject* obj);

    // In an object's Serialize while loading: the schema it was stored with; then resets to
    // kNoSchema (as MFC does), so read it once.
    unsigned GetObjectSchema();
    void SetObjectSchema(unsigned schema) { m_objectSchema = schema; }

    void Flush();
    // Flushes (when storing) and detaches from the file; the archive cannot be used afterwards.
    void Close();
    // Detaches without flushing; never throws.
    void Abort() noexcept;

    // Internal: turns an owned CObject into an owned T, or throws CArchiveException(badClass).
    template <class T>
    static std::unique_ptr<T> CastOwned(std::unique_ptr<CObject> obj)
    {
        if (!obj)
            return nullptr;
        T* typed = dynamic_cast<T*>(obj.get());
        if (!typed)
            ThrowBadCast(obj.get(), T::GetThisClass());
        obj.release();
        return std::unique_ptr<T>(typed);
    }

private:
    template <class T>
    CArchive& WriteValue(T v)
    {
        unsigned char bytes[sizeof(T)];
        ToLittleEndian(&v, bytes, sizeof(T));
        Write(bytes, sizeof(T));
        return *this;
    }
    template <class T>
    CArchive& ReadValue(T& v)
    {
        unsigned char bytes[sizeof(T)];
        ReadExact(bytes, sizeof(T));
        if constexpr (std::endian::native == std::endian::big)
            std::reverse(bytes, bytes + sizeof(T));
        std::memcpy(&v, bytes, sizeof(T));
        return *this;
    }
    static void ToLittleEndian(const void* value, unsigned char* out, std::size_t n);
    // ReadExact after `done` bytes came: reads the rest, or throws.
    void ReadExactRest(void* data, std::size_t count, std::size_t done);
    [[noreturn]] static void ThrowBadCast(const CObject* obj, const CRuntimeClass* wanted);

    struct LoadEntry {
        const CRuntimeClass* cls = nullptr;  // set for class entries
        CObject* obj = nullptr;              // set for object entries
        unsigned schema = 0;                 // class entries: the schema stored in the archive
    };

    // Reads a tag; returns the class of a new object, or null with *objIndex set for an object
    // reference (0 = null).
    const CRuntimeClass* ReadTag(const CRuntimeClass* expected, unsigned* schema, std::uint32_t* objIndex);
    // A new object comes back in `created`; a back reference (or null) as the return value.
    enum class Want { any, owned, link };
    CObject* ReadObjectImpl(const CRuntimeClass* expected, Want want, std::unique_ptr<CObject>& created);
    void WriteIndexTag(std::uint32_t index, bool isClass);
    std::uint32_t NextIndex();
    void RequireStoring(const char* op) const;
    void RequireLoading(const char* op) const;
    [[noreturn]] void Fail(CArchiveException::Cause cause, const std::string& detail) const;

    CFile* m_file;
    Mode m_mode;
    unsigned m_objectSchema = kNoSchema;
    int m_depth = 0;
    std::uint32_t m_mapCount = 1;                               // next index to give
    std::unordered_map<const void*, std::uint32_t> m_storeMap;  // storing: class/object -> index
    std::vector<LoadEntry> m_loadTable;                         // loading: index -> entry
};

// Owned objects: ar << uniquePtr writes the object (or null); ar >> uniquePtr reads a new
// object (or null) of class T or a class derived from it.
template <class T>
requires std::derived_from<T, CObject> CArchive& operator<<(CArchive& ar, const std::unique_ptr<T>& obj)
{
    ar.WriteObject(obj.get());
    return ar;
}

template <class T>
requires std::derived_from<T, CObject> CArchive& operator>>(CArchive& ar, std::unique_ptr<T>& obj)
{
    obj = ar.ReadObjectOwned<T>();
    return ar;
}

namespace krv {

// A CObArray / typed pointer array / CObList of owned objects: count, then each object
// (null entries allowed). Loading replaces the vector's contents.
template <class T>
requires std::derived_from<T, CObject>
void SerializeObjects(CArchive& ar, std::vector<std::unique_ptr<T>>& items)
{
    if (ar.IsStoring()) {
        ar.WriteCount(items.size());
        for (const auto& item : items)
            ar.WriteObject(item.get());
    } else {
        const std::uint64_t n = ar.ReadCount(2);  // each object takes at least a WORD tag
        std::vector<std::unique_ptr<T>> loaded;
        for (std::uint64_t i = 0; i < n; ++i)
            loaded.push_back(ar.ReadObjectOwned<T>());
        items = std::move(loaded);
    }
}

// A CStringArray: count, then each string.
void SerializeStrings(CArchive& ar, std::vector<std::string>& items);

// A CArray / CDWordArray / CByteArray of numbers: count, then each value in its width.
template <class T>
requires std::is_arithmetic_v<T>
void SerializeValues(CArchive& ar, std::vector<T>& items)
{
    if (ar.IsStoring()) {
        ar.WriteCount(items.size());
        for (const T& v : items)
            ar << v;
    } else {
        const std::uint64_t n = ar.ReadCount(std::is_same_v<T, bool> ? 1 : sizeof(T));
        std::vector<T> loaded;
        loaded.reserve(static_cast<std::size_t>(n < 65536 ? n : 65536));
        for (std::uint64_t i = 0; i < n; ++i) {
            T v{};
            ar >> v;
            loaded.push_back(v);
        }
        items = std::move(loaded);
    }
}

}  // namespace krv
