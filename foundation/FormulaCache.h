#pragma once
// The compiled forms of formulas, kept for the whole process: a prefix (the
// statements a formula runs behind) is parsed and run once, a body is parsed
// once behind each prefix, so evaluating a formula again only runs its
// compiled body. Entries are keyed by their exact text; compiled forms are
// immutable once made and shared between threads through shared_ptr.
//
// The cache is bounded: at most kMaxPrefixes prefixes (the least recently used
// goes first) and kMaxBodies bodies or kMaxBytes of text and code in all
// (past that, the bodies behind the other prefixes go, then those behind this
// one). Forgetting an entry never changes a result, only costs a new compile.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "foundation/FormulaEvaluation.h"
#include "foundation/FormulaProgram.h"

namespace krv::formula {

// A prefix and what its parse and run left.
struct CompiledPrefix {
    std::string text;
    // Ends with a complete line, so bodies can be compiled behind it; else
    // every body is compiled together with the prefix as one script.
    bool reusable = false;
    int lines = 0;  // line breaks in text
    std::optional<ParseError> parseError;
    std::optional<RunFailure> runError;
    std::optional<double> result;  // Result.dWert as the prefix left it
    Environment env;               // the variables the prefix left
    // Nothing but lines "name = number", taken without the parser: a longer
    // prefix that begins with this text takes its variables from env.
    bool plain = false;

    // With base (a plain prefix whose text begins text), the lines after
    // base's are read onto a copy of its variables; a prefix read so is what
    // reading the whole text gives.
    static std::shared_ptr<const CompiledPrefix> Compile(std::string_view text, const CompiledPrefix* base = nullptr);
};

// A body compiled behind one prefix.
struct CompiledBody {
    std::string text;
    // The program is prefix + body as one script, run without the prefix's
    // variables (the prefix is not reusable, or the body declares names).
    bool whole = false;
    std::optional<ParseError> parseError;
    Program prog;
    // prog on a stack of doubles, when every value it meets is a number.
    std::optional<NumericProgram> numeric;

    static std::shared_ptr<const CompiledBody> Compile(const CompiledPrefix& prefix, std::string_view body);
};

class FormulaCache {
public:
    static constexpr std::size_t kMaxPrefixes = 32;
    static constexpr std::size_t kMaxBodies = 16384;
    static constexpr std::size_t kMaxBytes = std::size_t{64} << 20;

    static FormulaCache& Instance();

    // The compiled prefix of that text (compiled now when it is not kept).
    std::shared_ptr<const CompiledPrefix> Prefix(std::string_view text);
    // The body compiled behind that prefix.
    std::shared_ptr<const CompiledBody> Body(const std::shared_ptr<const CompiledPrefix>& prefix,
                                             std::string_view body);

    // Forgets every body (the prefixes stay) / everything.
    void ClearBodies();
    void Clear();

    struct Counts {
        std::size_t prefixes = 0;
        std::size_t bodies = 0;
        std::size_t bytes = 0;
    };
    Counts GetCounts() const;

private:
    struct TextHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    using BodyMap = std::unordered_map<std::string_view, std::shared_ptr<const CompiledBody>, TextHash>;
    struct Entry {
        std::shared_ptr<const CompiledPrefix> prefix;
        BodyMap bodies;  // keys point into each body's own text
        std::size_t bodyBytes = 0;
        std::uint64_t lastUse = 0;
    };

    void DropBodies(Entry& entry);
    void MakeRoomForBody(Entry& current, std::size_t bytes);

    mutable std::mutex m_mutex;
    // Keys point into each prefix's text; m_byPrefix finds the entry of a
    // compiled prefix without hashing its text again.
    std::unordered_map<std::string_view, std::unique_ptr<Entry>, TextHash> m_entries;
    std::unordered_map<const CompiledPrefix*, Entry*> m_byPrefix;
    std::size_t m_bodies = 0;
    std::size_t m_bytes = 0;
    std::uint64_t m_clock = 0;
};

}  // namespace krv::formula
