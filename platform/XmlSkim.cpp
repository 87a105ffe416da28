#include "platform/XmlSkim.h"

#include <algorithm>
#include <cstring>
#include <vector>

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

bool Is(const char* p, int cls)
{
    return (kClasses.of[static_cast<unsigned char>(*p)] & cls) != 0;
}

// Walks a text that ends in a NUL and holds no other (the NUL stops every
// loop at the end).
class Skim {
public:
    Skim(const char* begin, const char* end) : begin_(begin), end_(end), p_(begin) {}

    bool StartsWith(const char* s) const
    {
        const std::size_t n = std::strlen(s);
        return static_cast<std::size_t>(end_ - p_) >= n && std::memcmp(p_, s, n) == 0;
    }

    // The loops below walk a local pointer: a char read may alias the member,
    // which would be stored and loaded again for every character.
    void SkipSpace()
    {
        const char* p = p_;
        while (Is(p, 1))
            ++p;
        p_ = p;
    }

    // Past "-->" after a comment's "<!--"; false when the comment has no end.
    bool SkipComment()
    {
        const std::string_view rest(p_ + 4, static_cast<std::size_t>(end_ - p_ - 4));
        const std::size_t end = rest.find("-->");
        if (end == std::string_view::npos)
            return false;
        p_ += 4 + end + 3;
        return true;
    }

    bool SkipSpaceAndComments()
    {
        for (;;) {
            SkipSpace();
            if (!StartsWith("<!--"))
                return true;
            if (!SkipComment())
                return false;
        }
    }

    // A name at the position; empty when none starts there.
    std::string_view Name()
    {
        const char* start = p_;
        if (!Is(start, 2))
            return {};
        const char* p = start + 1;
        while (Is(p, 4))
            ++p;
        p_ = p;
        return std::string_view(start, static_cast<std::size_t>(p - start));
    }

    // The rest of a start tag after its name, up to its '>'. selfClosing
    // tells "/>".
    bool Attributes(bool& selfClosing)
    {
        const char* p = p_;
        for (;;) {
            if (*p == '>') {
                p_ = p + 1;
                selfClosing = false;
                return true;
            }
            if (*p == '/') {
                if (p[1] != '>')
                    return false;
                p_ = p + 2;
                selfClosing = true;
                return true;
            }
            if (!Is(p, 1))
                return false;
            while (Is(p, 1))
                ++p;
            if (*p == '>' || *p == '/')
                continue;
            if (!Is(p, 2))
                return false;
            ++p;
            while (Is(p, 4))
                ++p;
            if (*p != '=')
                return false;
            const char quote = p[1];
            if (quote != '"' && quote != '\'')
                return false;
            p += 2;
            while (*p != quote && *p != '\0')
                ++p;
            if (*p == '\0')
                return false;
            ++p;
        }
    }

    std::optional<std::string> Cut(std::initializer_list<std::string_view> names)
    {
        if (std::memchr(begin_, '\0', static_cast<std::size_t>(end_ - begin_)) != nullptr)
            return std::nullopt;
        if (StartsWith("<?xml")) {
            if (!Is(p_ + 5, 1))
                return std::nullopt;
            const std::string_view rest(p_, static_cast<std::size_t>(end_ - p_));
            const std::size_t end = rest.find("?>");
            if (end == std::string_view::npos)
                return std::nullopt;
            p_ += end + 2;
        }
        if (!SkipSpaceAndComments() || *p_ != '<')
            return std::nullopt;
        std::string out;
        const char* copied = begin_;     // [copied, p_) is not yet in out
        const char* cutStart = nullptr;  // start of the child being cut out
        std::vector<std::string_view> open;
        for (;;) {
            const char* p = p_;
            if (open.size() == 1) {
                // Text of the document element beside a cut child would be
                // joined into one text: only whitespace (which the parser
                // drops) is taken there.
                while (Is(p, 1))
                    ++p;
                if (*p != '<')
                    return std::nullopt;
            }
            while (*p != '<' && *p != '\0')
                ++p;
            p_ = p;
            if (*p_ == '\0')
                return std::nullopt;
            if (p_[1] == '!') {
                if (!StartsWith("<!--") || !SkipComment())
                    return std::nullopt;
                continue;
            }
            if (p_[1] == '/') {
                p_ += 2;
                const std::string_view name = Name();
                if (name.empty() || open.empty() || name != open.back())
                    return std::nullopt;
                SkipSpace();
                if (*p_ != '>')
                    return std::nullopt;
                ++p_;
                open.pop_back();
                if (open.size() == 1 && cutStart != nullptr) {
                    out.append(copied, cutStart);
                    copied = p_;
                    cutStart = nullptr;
                }
                if (open.empty())
                    break;
                continue;
            }
            const char* start = p_;
            ++p_;
            const std::string_view name = Name();
            bool selfClosing = false;
            if (name.empty() || !Attributes(selfClosing) || open.size() + 1 > static_cast<std::size_t>(kMaxXmlDepth))
                return std::nullopt;
            const bool cut = open.size() == 1 && std::find(names.begin(), names.end(), name) != names.end();
            if (!selfClosing) {
                if (cut)
                    cutStart = start;
                open.push_back(name);
                continue;
            }
            if (cut) {
                out.append(copied, start);
                copied = p_;
            }
            if (open.empty())
                break;
        }
        if (!SkipSpaceAndComments() || p_ != end_)
            return std::nullopt;
        out.append(copied, end_);
        return out;
    }

private:
    const char* begin_;
    const char* end_;
    const char* p_;
};

}  // namespace

std::optional<std::string> WithoutTopLevelElements(const std::string& text,
                                                   std::initializer_list<std::string_view> names)
{
    return Skim(text.data(), text.data() + text.size()).Cut(names);
}

}  // namespace krv
