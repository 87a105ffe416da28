#include "platform/Settings.h"

#include <cstdlib>
#include <optional>
#include <system_error>

#include "platform/Text.h"
#include "platform/TextFile.h"
#include "platform/WriteFailures.h"

namespace krv {
namespace {

bool IsHiveName(std::string_view part)
{
    return EqualsNoCase(part, "HKEY_LOCAL_MACHINE") || EqualsNoCase(part, "HKLM") ||
           EqualsNoCase(part, "HKEY_CURRENT_USER") || EqualsNoCase(part, "HKCU");
}

// Lower-case key path with single backslashes and no hive.
std::string NormalizeKey(std::string_view key)
{
    std::string unified = Replace(key, "/", "\\");
    std::vector<std::string> parts;
    for (auto& part : Split(unified, '\\'))
        if (!part.empty())
            parts.push_back(std::move(part));
    if (!parts.empty() && IsHiveName(parts.front()))
        parts.erase(parts.begin());
    std::string out;
    for (const auto& part : parts) {
        if (!out.empty())
            out += '\\';
        out += MakeLower(part);
    }
    return out;
}

std::string Quote(std::string_view text)
{
    std::string out = "\"";
    for (char c : text) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '"': out += "\\\""; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default: out += c;
        }
    }
    out += '"';
    return out;
}

// Reads a quoted text at s[pos] (which is '"'); answers the position after
// the closing quote, or npos when it is not closed.
size_t Unquote(std::string_view s, size_t pos, std::string& out)
{
    out.clear();
    for (size_t i = pos + 1; i < s.size(); ++i) {
        const char c = s[i];
        if (c == '"')
            return i + 1;
        if (c == '\\' && i + 1 < s.size()) {
            const char e = s[++i];
            switch (e) {
            case '\\': out += '\\'; break;
            case '"': out += '"'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            default: out += '\\'; out += e;
            }
        } else {
            out += c;
        }
    }
    return std::string_view::npos;
}

size_t SkipBlanks(std::string_view s, size_t pos)
{
    while (pos < s.size() && (s[pos] == ' ' || s[pos] == '\t'))
        ++pos;
    return pos;
}

bool ParseHex(std::string_view digits, uint32_t& value)
{
    if (digits.empty() || digits.size() > 8)
        return false;
    value = 0;
    for (char c : digits) {
        unsigned d;
        if (c >= '0' && c <= '9')
            d = static_cast<unsigned>(c - '0');
        else if (c >= 'a' && c <= 'f')
            d = static_cast<unsigned>(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F')
            d = static_cast<unsigned>(c - 'A' + 10);
        else
            return false;
        value = (value << 4) | d;
    }
    return true;
}

}  // namespace

Settings& Settings::Instance()
{
    static Settings instance;
    static std::once_flag once;
    // Without a settings file the values are the defaults.
    std::call_once(once, [] { static_cast<void>(instance.LoadFromEnvironment()); });
    return instance;
}

bool Settings::Load(const std::filesystem::path& path, std::string* error)
{
    std::lock_guard lock(mutex_);
    ++revision_;
    sections_.clear();
    path_.clear();
    // A file that is not there (nor a link that leads nowhere) gives the
    // defaults; anything else that cannot be read is an error.
    FileReadError why;
    const auto bytes = ReadFileBytes(path, kKeyedTextLimit, &why);
    if (!bytes && why.problem == FileProblem::Missing) {
        path_ = path;
        return true;
    }
    if (!bytes) {
        // No path is kept, so a later Save() cannot overwrite a file we could not read.
        if (error)
            *error = "cannot read settings file " + path.string();
        return false;
    }
    path_ = path;
    return ParseLocked(*bytes, error);
}

bool Settings::LoadFromEnvironment(std::string* error)
{
    const char* env = std::getenv("KRV_SETTINGS");
    if (!env || !*env) {
        if (error)
            *error = "KRV_SETTINGS is not set";
        return false;
    }
    return Load(env, error);
}

std::uint64_t Settings::Revision() const
{
    std::lock_guard lock(mutex_);
    return revision_;
}

std::filesystem::path Settings::GetPath() const
{
    std::lock_guard lock(mutex_);
    return path_;
}

const Settings::Entry* Settings::FindEntry(std::string_view key, std::string_view valueName) const
{
    const std::string nk = NormalizeKey(key);
    if (nk.empty())
        return nullptr;
    for (const auto& section : sections_) {
        if (section.normalizedKey != nk)
            continue;
        for (const auto& entry : section.entries)
            if (entry.isValue && EqualsNoCase(entry.name, valueName))
                return &entry;
    }
    return nullptr;
}

std::optional<std::string> Settings::GetString(std::string_view key, std::string_view valueName) const
{
    std::lock_guard lock(mutex_);
    const Entry* e = FindEntry(key, valueName);
    if (!e || e->type == ValueType::Dword)
        return std::nullopt;
    return e->text;
}

std::optional<uint32_t> Settings::GetDword(std::string_view key, std::string_view valueName) const
{
    std::lock_guard lock(mutex_);
    const Entry* e = FindEntry(key, valueName);
    if (!e || e->type != ValueType::Dword)
        return std::nullopt;
    return e->dword;
}

std::optional<Settings::ValueType> Settings::GetType(std::string_view key, std::string_view valueName) const
{
    std::lock_guard lock(mutex_);
    const Entry* e = FindEntry(key, valueName);
    if (!e)
        return std::nullopt;
    return e->type;
}

bool Settings::SetEntry(std::string_view key, std::string_view valueName, ValueType type, std::string_view text,
                        uint32_t dword)
{
    if (key.find_first_of("\r\n") != std::string_view::npos)
        return false;
    const std::string nk = NormalizeKey(key);
    if (nk.empty())
        return false;
    std::lock_guard lock(mutex_);
    ++revision_;
    Section* target = nullptr;
    for (auto& section : sections_)
        if (section.normalizedKey == nk) {
            target = &section;
            break;
        }
    if (!target) {
        if (sections_.empty()) {
            sections_.push_back({});
            Entry comment;
            comment.raw = "; KRV settings: registry values by key";
            sections_.front().entries.push_back(comment);
        }
        // A blank line before a new key, unless there is one already.
        auto& before = sections_.back().entries;
        if (!before.empty() && !(before.back().isValue == false && Trim(before.back().raw).empty()))
            before.push_back(Entry{});
        Section created;
        created.key = std::string(key);
        created.normalizedKey = nk;
        sections_.push_back(std::move(created));
        target = &sections_.back();
    }
    for (auto& entry : target->entries) {
        if (entry.isValue && EqualsNoCase(entry.name, valueName)) {
            entry.type = type;
            entry.text = std::string(text);
            entry.dword = dword;
            return true;
        }
    }
    Entry entry;
    entry.isValue = true;
    entry.name = std::string(valueName);
    entry.type = type;
    entry.text = std::string(text);
    entry.dword = dword;
    // New values go after the last value of the key, before trailing blanks.
    auto pos = target->entries.end();
    while (pos != target->entries.begin() && !std::prev(pos)->isValue)
        --pos;
    if (pos == target->entries.begin())
        pos = target->entries.end();
    target->entries.insert(pos, std::move(entry));
    return true;
}

bool Settings::SetString(std::string_view key, std::string_view valueName, std::string_view value)
{
    return SetEntry(key, valueName, ValueType::String, value, 0);
}

bool Settings::SetExpandString(std::string_view key, std::string_view valueName, std::string_view value)
{
    return SetEntry(key, valueName, ValueType::ExpandString, value, 0);
}

bool Settings::SetDword(std::string_view key, std::string_view valueName, uint32_t value)
{
    return SetEntry(key, valueName, ValueType::Dword, {}, value);
}

bool Settings::DeleteValue(std::string_view key, std::string_view valueName)
{
    const std::string nk = NormalizeKey(key);
    std::lock_guard lock(mutex_);
    ++revision_;
    for (auto& section : sections_) {
        if (nk.empty() || section.normalizedKey != nk)
            continue;
        for (auto it = section.entries.begin(); it != section.entries.end(); ++it)
            if (it->isValue && EqualsNoCase(it->name, valueName)) {
                section.entries.erase(it);
                return true;
            }
    }
    return false;
}

bool Settings::Save(std::string* error)
{
    std::lock_guard lock(mutex_);
    ++revision_;
    if (path_.empty()) {
        if (error)
            *error = "no settings file to save to";
        return false;
    }
    return SaveLocked(path_, error);
}

bool Settings::SaveAs(const std::filesystem::path& path, std::string* error)
{
    std::lock_guard lock(mutex_);
    ++revision_;
    return SaveLocked(path, error);
}

bool Settings::SaveLocked(const std::filesystem::path& path, std::string* error)
{
    ClearLastWriteFailure();
    if (!WriteFileAtomically(path, TextLocked())) {
        if (error) {
            const std::optional<WriteFailure> failure = LastWriteFailure();
            *error = "cannot write settings file " + path.string() + ": " +
                     (failure ? failure->Reason() : std::string("unknown cause"));
        }
        return false;
    }
    path_ = path;
    return true;
}

std::string Settings::ToText() const
{
    std::lock_guard lock(mutex_);
    return TextLocked();
}

bool Settings::FromText(std::string_view text, std::string* error)
{
    std::lock_guard lock(mutex_);
    ++revision_;
    return ParseLocked(text, error);
}

std::string Settings::TextLocked() const
{
    std::string out;
    for (size_t i = 0; i < sections_.size(); ++i) {
        const Section& section = sections_[i];
        if (i > 0)
            out += "[" + section.key + "]\n";
        for (const Entry& e : section.entries) {
            if (!e.isValue) {
                out += e.raw + "\n";
                continue;
            }
            out += e.name.empty() ? std::string("@") : Quote(e.name);
            out += '=';
            switch (e.type) {
            case ValueType::String: out += Quote(e.text); break;
            case ValueType::ExpandString: out += "expand:" + Quote(e.text); break;
            case ValueType::Dword: out += Format("dword:%08x", e.dword); break;
            }
            out += '\n';
        }
    }
    return out;
}

bool Settings::ParseLocked(std::string_view text, std::string* error)
{
    sections_.clear();
    sections_.push_back({});
    std::string problems;
    int lineNo = 0;
    auto problem = [&](const std::string& what) {
        if (!problems.empty())
            problems += "; ";
        problems += "line " + std::to_string(lineNo) + ": " + what;
    };
    auto lines = Split(text, '\n');
    if (!lines.empty() && lines.back().empty())
        lines.pop_back();  // the final line break
    for (auto& line : lines) {
        ++lineNo;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const std::string t = Trim(line);
        Entry raw;
        raw.raw = line;
        if (t.empty() || t[0] == ';' || t[0] == '#' || t == "REGEDIT4" ||
            StartsWithNoCase(t, "Windows Registry Editor")) {
            sections_.back().entries.push_back(std::move(raw));
            continue;
        }
        if (t.front() == '[' && t.back() == ']') {
            Section section;
            section.key = t.substr(1, t.size() - 2);
            section.normalizedKey = NormalizeKey(section.key);
            if (section.normalizedKey.empty())
                problem("empty key");
            sections_.push_back(std::move(section));
            continue;
        }
        // A value line: name, '=', value.
        Entry entry;
        entry.isValue = true;
        size_t pos = 0;
        bool ok = true;
        if (t[0] == '@') {
            pos = 1;
        } else if (t[0] == '"') {
            pos = Unquote(t, 0, entry.name);
            ok = pos != std::string::npos;
        } else {
            ok = false;
        }
        if (ok) {
            pos = SkipBlanks(t, pos);
            ok = pos < t.size() && t[pos] == '=';
            pos = SkipBlanks(t, pos + 1);
        }
        if (ok) {
            std::string_view rest = std::string_view(t).substr(pos);
            if (!rest.empty() && rest[0] == '"') {
                entry.type = ValueType::String;
                pos = Unquote(t, pos, entry.text);
            } else if (StartsWithNoCase(rest, "expand:") && rest.size() > 7 && rest[7] == '"') {
                entry.type = ValueType::ExpandString;
                pos = Unquote(t, pos + 7, entry.text);
            } else if (StartsWithNoCase(rest, "dword:")) {
                entry.type = ValueType::Dword;
                size_t end = pos + 6;
                while (end < t.size() && t[end] != ' ' && t[end] != '\t')
                    ++end;
                ok = ParseHex(std::string_view(t).substr(pos + 6, end - pos - 6), entry.dword);
                if (!ok) {
                    // Named, so that the value is mended, not taken as unset.
                    problem("the value of \"" + entry.name + "\" is no hexadecimal dword (dword:00000400 is 1024): \"" +
                            t + "\"");
                    sections_.back().entries.push_back(std::move(raw));
                    continue;
                }
                pos = end;
            } else {
                ok = false;
            }
            ok = ok && pos != std::string::npos && SkipBlanks(t, pos) == t.size();
        }
        if (!ok || sections_.size() == 1) {
            problem(ok ? "value outside a [key] section" : "unreadable line \"" + t + "\"");
            sections_.back().entries.push_back(std::move(raw));
            continue;
        }
        entry.raw = line;
        sections_.back().entries.push_back(std::move(entry));
    }
    if (!problems.empty()) {
        if (error)
            *error = "settings " + (path_.empty() ? std::string("text") : path_.string()) + ": " + problems;
        return false;
    }
    return true;
}

}  // namespace krv
