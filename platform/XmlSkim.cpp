#include "platform/XmlSkim.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>

#include <unistd.h>

#include "platform/RegularFile.h"
#include "platform/Xml.h"

namespace krv {

namespace {

// Character classes, one table lookup each: 1 whitespace, 2 name start
// (ASCII letters and '_'), 4 name (those, digits, '-' and '.'). The parser
// takes more in names; a name of other characters leaves the text to it.
struct Classes {
    unsigned char of[256] = {};
    constexpr Classes()
    {
        for (const unsigned char c : {' ', '\t', '\r', '\n'})
            of[c] = 1;
        for (int c = 0; c < 256; ++c) {
            const bool start = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
            if (start)
                of[c] = 2 | 4;
            else if ((c >= '0' && c <= '9') || c == '-' || c == '.')
                of[c] = 4;
        }
    }
};
constexpr Classes kClasses;

bool IsSpace(char c)
{
    return (kClasses.of[static_cast<unsigned char>(c)] & 1) != 0;
}

bool IsNameStart(char c)
{
    return (kClasses.of[static_cast<unsigned char>(c)] & 2) != 0;
}

bool IsNameChar(char c)
{
    return (kClasses.of[static_cast<unsigned char>(c)] & 4) != 0;
}

// Eight bytes at a time: a word is read only where eight bytes remain before
// the end. Byte masks below keep a flag in the high bit of each byte; of a
// mask only the lowest flagged byte is used, so a carry or borrow that
// spoils the bytes above a flagged one does no harm.
static_assert(std::endian::native == std::endian::little, "the word loops take the first byte as the lowest");

constexpr std::uint64_t Each(unsigned char c)
{
    return 0x0101010101010101ULL * c;
}

constexpr std::uint64_t kHigh = Each(0x80);

std::uint64_t Word(const char* p)
{
    std::uint64_t w;
    std::memcpy(&w, p, sizeof w);
    return w;
}

std::size_t FirstFlagged(std::uint64_t mask)
{
    return static_cast<unsigned>(std::countr_zero(mask)) / 8;
}

// High bit set in each byte of w that is c, a byte below 0x80: c has no high
// bit, so ~w has the high bits of ~(w ^ c).
std::uint64_t Matches(std::uint64_t w, char c)
{
    return ((w ^ Each(static_cast<unsigned char>(c))) - Each(1)) & ~w & kHigh;
}

// The first c at or after p, or end; c is below 0x80.
const char* Find(const char* p, const char* end, char c)
{
    while (end - p >= 8) {
        const std::uint64_t match = Matches(Word(p), c);
        if (match != 0)
            return p + FirstFlagged(match);
        p += 8;
    }
    while (p != end && *p != c)
        ++p;
    return p;
}

// High bit set in each byte of w that is no letter. With bit 5 set, a
// letter less 'a' is below 26; any other byte, the high ones too, gives
// 26 or more. A borrow or carry leaves a byte only where that byte is
// flagged.
std::uint64_t NonLetters(std::uint64_t w)
{
    const std::uint64_t d = (w | Each(0x20)) - Each('a');
    return ((d + Each(0x80 - 26)) | d) & kHigh;
}

// Past the name characters from p. Letters, most of every name, are passed
// a word at a time.
const char* NameEnd(const char* p, const char* end)
{
    for (;;) {
        while (end - p >= 8) {
            const std::uint64_t other = NonLetters(Word(p));
            if (other != 0) {
                p += FirstFlagged(other);
                break;
            }
            p += 8;
        }
        if (!IsNameChar(*p))
            return p;
        ++p;
    }
}

bool StartsWith(const char* p, const char* end, const char* s)
{
    const std::size_t n = std::strlen(s);
    return static_cast<std::size_t>(end - p) >= n && std::memcmp(p, s, n) == 0;
}

// Past "-->" after a comment's "<!--" at p; null when the comment has no end.
const char* SkipComment(const char* p, const char* end)
{
    const std::string_view rest(p + 4, static_cast<std::size_t>(end - p - 4));
    const std::size_t close = rest.find("-->");
    return close == std::string_view::npos ? nullptr : p + 4 + close + 3;
}

const char* SkipSpaceAndComments(const char* p, const char* end)
{
    for (;;) {
        while (IsSpace(*p))
            ++p;
        if (!StartsWith(p, end, "<!--"))
            return p;
        p = SkipComment(p, end);
        if (p == nullptr)
            return nullptr;
    }
}

// Past ="value" or ='value' at p; null when it is not there.
const char* Value(const char* p, const char* end)
{
    if (*p != '=')
        return nullptr;
    const char quote = p[1];
    if (quote != '"' && quote != '\'')
        return nullptr;
    // Most values are empty or one character.
    const char* value = p + 2;
    if (*value == quote)
        return value + 1;
    if (value == end)
        return nullptr;
    if (value[1] == quote)
        return value + 2;
    p = Find(value + 1, end, quote);
    return p == end ? nullptr : p + 1;
}

// Where sixteen bytes or more remain after p: before the result.
const char* Roomy(const char* p, const char* end)
{
    return end - std::min<std::ptrdiff_t>(end - p, 16);
}

// The rest of a start tag after its name, up to and past its '>'; null when
// it is not of plain form. selfClosing tells "/>"; roomy is Roomy of the
// text.
[[gnu::always_inline]] inline const char* Attributes(const char* p, const char* end, const char* roomy,
                                                     bool& selfClosing)
{
    for (;;) {
        // Most attributes are a single space, a name of letters (now and
        // then a '_' or '-' between them), '=', '"' and a value of at most
        // one character: told from a word of the name at a time and the
        // four bytes after it.
        if (*p == ' ' && p < roomy) {
            const char* name = p + 1;
            const char* at = name;  // past the name's characters seen so far
            for (;;) {
                const std::size_t letters = FirstFlagged(NonLetters(Word(at)));
                at += letters;
                if (letters == 8) {
                    if (at < roomy)
                        continue;
                    break;
                }
                if (*at == '=' || at == name || !IsNameChar(*at) || at >= roomy)
                    break;
                ++at;
            }
            if (at != name) {
                p = at;
                std::uint16_t pair;
                std::memcpy(&pair, p, 2);
                if (pair == ('=' | '"' << 8)) {
                    if (p[2] == '"') {
                        p += 3;
                        continue;
                    }
                    if (p[3] == '"') {
                        p += 4;
                        continue;
                    }
                    p = Find(p + 4, end, '"');
                    if (p == end)
                        return nullptr;
                    ++p;
                    continue;
                } else if (*p != '=') {
                    p = NameEnd(p, end);
                }
                p = Value(p, end);
                if (p == nullptr)
                    return nullptr;
                continue;
            }
            if (name[0] == '/' && name[1] == '>') {
                selfClosing = true;
                return name + 2;
            }
        }
        if (!IsSpace(*p))
            break;
        do
            ++p;
        while (IsSpace(*p));
        if (!IsNameStart(*p))
            break;
        p = Value(NameEnd(p + 1, end), end);
        if (p == nullptr)
            return nullptr;
    }
    if (*p == '>') {
        selfClosing = false;
        return p + 1;
    }
    if (*p == '/' && p[1] == '>') {
        selfClosing = true;
        return p + 2;
    }
    return nullptr;
}

// Past the start tag at p, a '<'; null when it is not of plain form. name is
// the element's name, selfClosing tells "/>"; roomy is Roomy of the text.
[[gnu::always_inline]] inline const char* StartTag(const char* p, const char* end, const char* roomy,
                                                   std::string_view& name, bool& selfClosing)
{
    const char* start = p + 1;
    if (!IsNameStart(*start))
        return nullptr;
    // Many element names are a single letter.
    p = IsNameChar(start[1]) ? NameEnd(start + 2, end) : start + 1;
    name = std::string_view(start, static_cast<std::size_t>(p - start));
    return Attributes(p, end, roomy, selfClosing);
}

// Past the end tag of the element name at p, just after its "</"; null when
// there is none.
[[gnu::always_inline]] inline const char* EndTag(const char* p, const char* end, std::string_view name)
{
    const std::size_t n = name.size();
    if (static_cast<std::size_t>(end - p) < n || IsNameChar(p[n]))
        return nullptr;
    bool same = true;
    if (n < 8) {
        same = std::memcmp(p, name.data(), n) == 0;
    } else {
        for (std::size_t i = 0; same && i + 8 < n; i += 8)
            same = Word(p + i) == Word(name.data() + i);
        same = same && Word(p + n - 8) == Word(name.data() + n - 8);
    }
    if (!same)
        return nullptr;
    p += n;
    while (IsSpace(*p))
        ++p;
    return *p == '>' ? p + 1 : nullptr;
}

// An element or a start tag that the walk has taken at an earlier place of
// the text (or of one walked before), size bytes from text. What the walk
// answers there depends on those bytes alone (each look past them leaves
// the answer as it is), so the same bytes at a later place are taken alike
// without a second look: an element where its elements, levels deep (itself
// one), have room; a start tag with its name of nameSize bytes.
struct Taken {
    const char* text;
    std::size_t size;
    std::size_t nameSize;
    int levels;
    bool selfClosing;
};

// Elements and tags shorter than this are looked at again: as quick as
// telling them from one taken before.
constexpr std::size_t kLeastTaken = 16;

// Taken ones are kept by the sixteen bytes after their '<' and, where the
// text goes on far enough, the eight from the 46th (elements by more, see
// ElementSlot): one of a kind.
constexpr int kSlotBits = 7;
constexpr std::size_t kSlotWords = (std::size_t{1} << kSlotBits) / 64;

// The key of what starts at p, where sixteen bytes or more follow p; its
// slot is SlotOfKey's. A parameter's line
// ("<X Axis=\"0\" Formula=\"\" Name=\"X\" Unit=\"0\" Value=...") has
// its value there: lines of other values keep slots of their own instead
// of taking each other's. The slot only picks where to look; what
// is taken again is still compared byte for byte.
std::uint64_t SlotKey(const char* p, const char* end)
{
    std::uint64_t key = Word(p + 1) ^ (Word(p + 9) >> 3);
    if (end - p >= 64)
        key ^= Word(p + 45) >> 5;
    return key;
}

std::size_t SlotOfKey(std::uint64_t key)
{
    return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ULL) >> (64 - kSlotBits));
}

// The slot of an element that starts at p, whose start tag has the key: an
// element is kept also by the eight bytes from the 61st and from the 91st,
// where the text goes on far enough. Elements of a kind begin alike and
// differ in the values of their first lines: kept by those, they no longer
// take each other's slots, and one that differs is mostly told by an empty
// slot instead of a compare.
std::size_t ElementSlot(const char* p, const char* end, std::uint64_t key)
{
    if (end - p >= 98)
        key ^= (Word(p + 60) >> 7) ^ (Word(p + 90) >> 11);
    return SlotOfKey(key);
}

// Taken ones in slots, each slot filled or not.
struct TakenSlots {
    Taken in[std::size_t{1} << kSlotBits];  // left uninitialised: only filled ones are read
    std::uint64_t filled[kSlotWords] = {};
    static_assert(kSlotBits >= 6, "whole words of filled");

    // The one in the slot, when the bytes at p are its bytes.
    const Taken* Again(std::size_t slot, const char* p, const char* end) const
    {
        if ((filled[slot / 64] >> (slot % 64) & 1) == 0)
            return nullptr;
        const Taken& taken = in[slot];
        // The library's compare takes long runs many bytes at a time.
        if (static_cast<std::size_t>(end - p) < taken.size || std::memcmp(p, taken.text, taken.size) != 0)
            return nullptr;
        return &taken;
    }
    void Fill(std::size_t slot, const Taken& taken)
    {
        in[slot] = taken;
        filled[slot / 64] |= std::uint64_t{1} << (slot % 64);
        fresh[slot / 64] |= std::uint64_t{1} << (slot % 64);
    }

    // The slots filled from the text being walked (the others hold bytes of
    // their own).
    std::uint64_t fresh[kSlotWords] = {};
};

// Taken ones no longer than this outlive the walk of their text.
constexpr std::size_t kMostKept = 256;

// Slots of one table kept from one walk to the next on a thread: the parts
// of a job repeat each other's elements, and each file is walked in several
// pieces. Taken ones are told apart by their bytes alone, so one taken
// from another text is as good as one from this.
struct KeptSlots {
    TakenSlots slots;
    char bytes[std::size_t{1} << kSlotBits][kMostKept];  // filled as slots are kept

    // The slots filled from the walked text take copies of their bytes, or
    // are emptied where those are too long: nothing refers to the text any
    // more.
    void Keep()
    {
        for (std::size_t w = 0; w < kSlotWords; ++w) {
            for (std::uint64_t f = slots.fresh[w]; f != 0; f &= f - 1) {
                const auto slot = w * 64 + static_cast<std::size_t>(std::countr_zero(f));
                Taken& taken = slots.in[slot];
                if (taken.size <= kMostKept) {
                    std::memcpy(bytes[slot], taken.text, taken.size);
                    taken.text = bytes[slot];
                } else {
                    slots.filled[w] &= ~(std::uint64_t{1} << (slot % 64));
                }
            }
            slots.fresh[w] = 0;
        }
    }
};

// The kept elements and tags of the thread.
struct KeptTables {
    KeptSlots elements;
    KeptSlots tags;
};

// The thread's kept tables, made at its first walk. On the heap: as a
// thread-local object their 72 KB would be set up (and zeroed) for every
// thread the process starts, walking or not, and only the slots a walk
// fills are ever touched. Out of line: the walk asks for them once, where
// the compiler would work the thread's address out anew at each use.
[[gnu::noinline]] KeptTables& ThreadKeptTables()
{
    thread_local const std::unique_ptr<KeptTables> kept(new KeptTables);
    return *kept;
}

// Keeps the slots when the walk ends, whichever way it ends.
class KeepWhenDone {
public:
    explicit KeepWhenDone(KeptTables& kept) : m_Kept(kept) {}
    KeepWhenDone(const KeepWhenDone&) = delete;
    KeepWhenDone& operator=(const KeepWhenDone&) = delete;
    ~KeepWhenDone()
    {
        m_Kept.elements.Keep();
        m_Kept.tags.Keep();
    }

private:
    KeptTables& m_Kept;
};

// Past the element whose start tag is at p, with all it holds, when the
// elements open around it (outside) and in it nest no deeper than
// kMaxXmlDepth; null when it is not of plain form. Text in it is any.
const char* SkipElement(const char* p, const char* end, int outside)
{
    // The names of the open elements, where they start and how long they
    // are, with the levels of elements seen in each so far (itself one),
    // and the slot of each among the elements (-1 for none) (left
    // uninitialised: the stack is large and filled as it grows).
    struct OpenName {
        const char* data;
        std::size_t size;
        int levels;
        int slot;
    };
    OpenName open[kMaxXmlDepth];
    const int most = kMaxXmlDepth - outside;  // elements that may be open in it
    const char* const roomy = Roomy(p, end);
    // Most part files repeat lines and groups of lines many times over.
    KeptTables& kept = ThreadKeptTables();
    const KeepWhenDone keepWhenDone(kept);
    TakenSlots& elements = kept.elements.slots;
    TakenSlots& tags = kept.tags.slots;
    int depth = 0;
    // An element of these levels ends in the innermost open one.
    auto within = [&](int levels) {
        if (depth > 0)
            open[depth - 1].levels = std::max(open[depth - 1].levels, levels + 1);
    };
    for (;;) {
        if (p[1] == '!') {
            if (!StartsWith(p, end, "<!--"))
                return nullptr;
            p = SkipComment(p, end);
            if (p == nullptr)
                return nullptr;
        } else if (p[1] == '/') {
            if (depth == 0)
                return nullptr;
            const OpenName closed = open[depth - 1];
            p = EndTag(p + 2, end, std::string_view(closed.data, closed.size));
            if (p == nullptr)
                return nullptr;
            const char* const start = closed.data - 1;
            if (closed.slot >= 0 && static_cast<std::size_t>(p - start) >= kLeastTaken)
                elements.Fill(static_cast<std::size_t>(closed.slot),
                              {start, static_cast<std::size_t>(p - start), 0, closed.levels, false});
            if (--depth == 0)
                return p;
            within(closed.levels);
        } else {
            int slot = -1;
            std::string_view name;
            bool selfClosing = false;
            int againLevels = 0;  // the levels of the element when all of it is one taken before
            const char* const start = p;
            if (p < roomy) {
                const std::uint64_t key = SlotKey(p, end);
                const std::size_t at = SlotOfKey(key);
                const std::size_t elementAt = ElementSlot(p, end, key);
                slot = static_cast<int>(elementAt);
                const Taken* again = elements.Again(elementAt, p, end);
                if (again != nullptr && depth + again->levels <= most) {
                    p += again->size;
                    againLevels = again->levels;
                } else if (again = tags.Again(at, p, end); again != nullptr) {
                    name = std::string_view(p + 1, again->nameSize);
                    selfClosing = again->selfClosing;
                    p += again->size;
                } else {
                    p = StartTag(p, end, roomy, name, selfClosing);
                    if (p != nullptr && static_cast<std::size_t>(p - start) >= kLeastTaken)
                        tags.Fill(at, {start, static_cast<std::size_t>(p - start), name.size(), 0, selfClosing});
                }
            } else {
                p = StartTag(p, end, roomy, name, selfClosing);
            }
            if (againLevels != 0) {
                if (depth == 0)
                    return p;
                within(againLevels);
            } else {
                if (p == nullptr || depth >= most)
                    return nullptr;
                if (!selfClosing)
                    open[depth++] = {name.data(), name.size(), 1, slot};
                else if (depth == 0)
                    return p;
                else
                    within(1);
            }
        }
        // Most texts here are a line break and a few tabs: one word.
        if (p < roomy) {
            const std::uint64_t match = Matches(Word(p), '<');
            if (match != 0) {
                p += FirstFlagged(match);
                continue;
            }
        }
        p = Find(p, end, '<');
        if (p == end)
            return nullptr;
    }
}

// Walks a text that ends in a NUL and holds no other, handing what is kept
// to keep(from, to) in order; false when the text is not of plain form.
// keep is given each part once the text before its end has been walked, and
// a part ends before the text still to be walked: a keep that moves the
// parts down within the text itself spoils no byte the walk still reads.
template <class Keep>
bool Cut(const char* begin, const char* end, std::initializer_list<std::string_view> names, Keep&& keep)
{
    if (std::memchr(begin, '\0', static_cast<std::size_t>(end - begin)) != nullptr)
        return false;
    const char* p = begin;
    if (StartsWith(p, end, "<?xml")) {
        if (!IsSpace(p[5]))
            return false;
        const std::string_view rest(p, static_cast<std::size_t>(end - p));
        const std::size_t close = rest.find("?>");
        if (close == std::string_view::npos)
            return false;
        p += close + 2;
    }
    p = SkipSpaceAndComments(p, end);
    if (p == nullptr || *p != '<' || p[1] == '!' || p[1] == '/')
        return false;
    std::string_view root;
    bool selfClosing = false;
    p = StartTag(p, end, Roomy(p, end), root, selfClosing);
    if (p == nullptr)
        return false;
    const char* copied = begin;  // [copied, p) is not yet kept
    while (!selfClosing) {
        // Text of the document element beside a cut child would be joined
        // into one text: only whitespace (which the parser drops) is taken
        // there.
        while (IsSpace(*p))
            ++p;
        if (*p != '<')
            return false;
        if (p[1] == '!') {
            if (!StartsWith(p, end, "<!--"))
                return false;
            p = SkipComment(p, end);
            if (p == nullptr)
                return false;
        } else if (p[1] == '/') {
            p = EndTag(p + 2, end, root);
            if (p == nullptr)
                return false;
            break;
        } else {
            const char* start = p;
            p = SkipElement(p, end, 1);
            if (p == nullptr)
                return false;
            const std::string_view name(start + 1, static_cast<std::size_t>(NameEnd(start + 2, end) - start - 1));
            if (std::find(names.begin(), names.end(), name) != names.end()) {
                keep(copied, start);
                copied = p;
            }
        }
    }
    p = SkipSpaceAndComments(p, end);
    if (p != end)
        return false;
    keep(copied, end);
    return true;
}

std::optional<std::string> CutCopy(const char* begin, const char* end, std::initializer_list<std::string_view> names)
{
    std::string out;
    if (!Cut(begin, end, names, [&](const char* from, const char* to) { out.append(from, to); }))
        return std::nullopt;
    return out;
}

}  // namespace

std::optional<std::string> WithoutTopLevelElements(const std::string& text,
                                                   std::initializer_list<std::string_view> names)
{
    return CutCopy(text.data(), text.data() + text.size(), names);
}

std::optional<std::string> WithoutTopLevelElements(const char* begin, const char* end,
                                                   std::initializer_list<std::string_view> names)
{
    return CutCopy(begin, end, names);
}

bool LoadPlainXmlFileWithout(pugi::xml_document& doc, const std::filesystem::path& path,
                             std::initializer_list<std::string_view> names, std::string& storage,
                             std::filesystem::file_type found)
{
    doc.reset();
    std::uint64_t opened = 0;
    const int fd = OpenRegularFileForReading(path, kDataFileLimit, nullptr, &opened, found);
    if (fd < 0)
        return false;
    const auto size = static_cast<std::size_t>(opened);
    if (storage.size() <= size)
        storage.resize(size + 1);
    char* const data = storage.data();
    const bool whole = size != 0 && ReadOpenedFileWhole(fd, data, size);
    ::close(fd);
    if (!whole)
        return false;
    data[size] = 0;
    // A declaration that may name windows-1252 (each of its names holds
    // "1252") is left to the whole load, which converts such a file first.
    const std::string_view text(data, size);
    if (text.starts_with("<?xml") && text.substr(0, text.find("?>")).find("1252") != std::string_view::npos)
        return false;
    char* kept = data;  // the kept parts move down to the start of the text
    auto keep = [&](const char* from, const char* to) {
        const auto n = static_cast<std::size_t>(to - from);
        std::memmove(kept, from, n);
        kept += n;
    };
    if (!Cut(data, data + size, names, keep))
        return false;
    if (doc.load_buffer_inplace(data, static_cast<std::size_t>(kept - data), pugi::parse_default | pugi::parse_comments,
                                pugi::encoding_auto))
        return true;
    doc.reset();
    return false;
}

}  // namespace krv
