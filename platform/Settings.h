#pragma once
// The settings file that holds what the module kept in registry values.
//
// File format (text, bytes kept as written; Windows-1252 like the module's
// other files), modelled on a registry export:
//
//   ; comment lines start with ';' or '#'; blank lines are ignored
//   [SOFTWARE\Halvexo\Trevan\Directory]
//   "CAM_CONFIGURATION"="/srv/cam/Configuration"
//   "Pfad"=expand:"%HOME%\\cam"
//   "Timeout"=dword:000003e8
//
// - A section "[key path]" names a registry key. Key paths compare without
//   regard to case, '/' and '\\' both separate, leading/trailing separators
//   do not count, and a leading hive name (HKEY_LOCAL_MACHINE, HKLM,
//   HKEY_CURRENT_USER, HKCU) is ignored: there is one hive.
// - "name"="text" is a string value, "name"=expand:"text" an expandable
//   string (read as a string, never expanded), "name"=dword:hex a DWORD of
//   1 to 8 hex digits. Value names compare without regard to case.
//   "@" (unquoted) is the key's default value.
// - In quoted texts, \\ is a backslash, \" a quote, \n \r \t the controls;
//   every other byte stands for itself.
// - Lines that cannot be read are reported by Load() with their line number
//   and are written back unchanged by Save(), so nothing in the file is lost;
//   comments are kept as well.
//
// The file comes from the path the host gives (Load) or, when the host gives
// none, from the environment variable KRV_SETTINGS. A missing file is an
// empty set of values; Save() creates it. Saving replaces the file
// atomically. All members are thread-safe.

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace krv {

class Settings {
public:
    enum class ValueType { String, ExpandString, Dword };

    Settings() = default;
    Settings(const Settings&) = delete;
    Settings& operator=(const Settings&) = delete;

    // The module-wide settings. On first use they load from KRV_SETTINGS when
    // that is set; the host may Load() another path at any time.
    static Settings& Instance();

    // Replaces all values by those of the file and makes it the file Save()
    // writes. A missing file gives no values and answers true. False when the
    // file cannot be read or holds unreadable lines (error then says which;
    // the readable values are loaded all the same).
    [[nodiscard]] bool Load(const std::filesystem::path& path, std::string* error = nullptr);
    // Loads from KRV_SETTINGS; false when it is not set.
    [[nodiscard]] bool LoadFromEnvironment(std::string* error = nullptr);
    std::filesystem::path GetPath() const;
    // Counts the calls that may change the values or the path: what a reader
    // derived from them holds while the count stays the same.
    std::uint64_t Revision() const;

    // String or expandable-string value; nothing when missing or of DWORD type.
    std::optional<std::string> GetString(std::string_view key, std::string_view valueName) const;
    // DWORD value; nothing when missing or of string type.
    std::optional<uint32_t> GetDword(std::string_view key, std::string_view valueName) const;
    std::optional<ValueType> GetType(std::string_view key, std::string_view valueName) const;

    // Set a value (creating key and value as needed) in memory; Save() writes
    // them. An empty value name is the key's default value ("@"). False for a
    // key path that is empty or holds a line break.
    bool SetString(std::string_view key, std::string_view valueName, std::string_view value);
    bool SetExpandString(std::string_view key, std::string_view valueName, std::string_view value);
    bool SetDword(std::string_view key, std::string_view valueName, uint32_t value);
    // Removes a value; false when there was none.
    bool DeleteValue(std::string_view key, std::string_view valueName);

    // Writes all values to the loaded path (atomically). False without a path
    // or when writing fails; the file on disk is then unchanged.
    bool Save(std::string* error = nullptr);
    bool SaveAs(const std::filesystem::path& path, std::string* error = nullptr);

    // The file text Save() would write.
    std::string ToText() const;
    // Replaces all values by those of a file text; false with error for
    // unreadable lines (the rest is taken).
    bool FromText(std::string_view text, std::string* error = nullptr);

private:
    struct Entry {
        bool isValue = false;  // false: a comment, blank or unreadable line kept as raw
        std::string raw;
        std::string name;
        ValueType type = ValueType::String;
        std::string text;
        uint32_t dword = 0;
    };
    struct Section {
        std::string key;  // as written in the file
        std::string normalizedKey;
        std::vector<Entry> entries;
    };

    const Entry* FindEntry(std::string_view key, std::string_view valueName) const;
    bool SetEntry(std::string_view key, std::string_view valueName, ValueType type, std::string_view text,
                  uint32_t dword);
    bool ParseLocked(std::string_view text, std::string* error);
    std::string TextLocked() const;
    bool SaveLocked(const std::filesystem::path& path, std::string* error);

    mutable std::mutex mutex_;
    std::filesystem::path path_;
    std::uint64_t revision_ = 0;
    std::vector<Section> sections_;  // sections_[0] holds lines before the first key
};

}  // namespace krv
