#pragma once
// Where a caller stands: a source file name and a line. Locks record it so
// that a time-out can say who holds the lock.

#include <cstddef>
#include <string>
#include <string_view>

namespace krv {

// A file name already without its directories.
struct SourceBaseName {
    std::string_view name;
};

// The name of `path` without directories (with '/' or '\\'): a plain scan
// from the end rather than find_last_of, which looks each character up in
// its set.
constexpr std::string_view SourceBaseNameOf(std::string_view path)
{
    std::size_t start = path.size();
    while (start > 0 && path[start - 1] != '/' && path[start - 1] != '\\')
        --start;
    return path.substr(start);
}

// The same, found while compiling (`path` a literal such as __FILE__).
consteval SourceBaseName CompiledSourceBaseName(const char* path)
{
    return {SourceBaseNameOf(path)};
}

struct SourceTag {
    std::string file;  // file name without directories, or the tag a caller gave
    int line = -1;     // -1 for none

    // Without arguments: the caller's own place (the default arguments are
    // evaluated where the call is written, so `const SourceTag& who = {}`
    // parameters record the caller). Or an explicit tag, e.g. __FILE__ and
    // __LINE__ handed through by a caller. Directories (with '/' or '\\') are
    // dropped from the name. The builtins serve GCC and clang alike.
    SourceTag(std::string_view fileTag = __builtin_FILE(), int lineNumber = __builtin_LINE());
    // A name already without directories, e.g. a file's own constant
    // CompiledSourceBaseName(__FILE__), which spares the scan of its path.
    SourceTag(SourceBaseName fileName, int lineNumber);

    // The empty tag: no file, line -1.
    static SourceTag None() { return SourceTag(std::string_view{}, -1); }

    bool IsNone() const { return file.empty() && line < 0; }
    // Makes this the empty tag in place (the text buffer is kept for reuse).
    void Clear() noexcept
    {
        file.clear();
        line = -1;
    }
    // "File.cpp:123", or "-" for the empty tag.
    std::string ToString() const;

    friend bool operator==(const SourceTag&, const SourceTag&) = default;
};

}  // namespace krv

// The place where the macro is written, as a SourceTag.
#define KRV_HERE (::krv::SourceTag(__FILE__, __LINE__))
