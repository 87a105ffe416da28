#pragma once
// The host's numbered texts, as the Windows string table held them: a UTF-8
// file of "<number><TAB><text>" lines ("#" lines are comments, other lines
// without a number before a tab are skipped; "\n" written as two characters
// is a line break). The file is read once and indexed by number; a text is
// converted to Windows-1252 when it is looked up, so that a command that
// shows a handful of the texts does not build all of them.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace krv {

class TextTable {
public:
    // Reads and indexes the file (within kKeyedTextLimit); a number given
    // twice takes its last text. False when the file cannot be read, with
    // the table left empty.
    bool Load(const std::filesystem::path& path);

    // The text of a number in Windows-1252; nothing when the table has none.
    std::optional<std::string> Find(unsigned number) const;
    // The numbers in ascending order.
    std::vector<unsigned> Numbers() const;
    std::size_t Size() const { return entries_.size(); }

private:
    struct Entry {
        unsigned number;
        std::size_t offset;  // of the text in bytes_
        std::size_t length;
    };
    std::string bytes_;
    std::vector<Entry> entries_;  // sorted by number, one for each
};

}  // namespace krv
