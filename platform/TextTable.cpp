/*
 * Loads a numbered text file into one string and answers look-ups from a sorted index over it.
 * Load cuts the bytes into lines and records, for each usable one, its number and where its text
 * lies; Find and Numbers only read that index. Entries hold offsets into bytes_, not pointers, so
 * they stay right when the table is copied or moved. Find's binary search needs entries_ in
 * ascending order, which Load ensures.
 */
#include "platform/TextTable.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "platform/RegularFile.h"
#include "platform/Text.h"

namespace krv {

bool TextTable::Load(const std::filesystem::path& path)
{
    bytes_.clear();
    entries_.clear();
    std::optional<std::string> bytes = ReadRegularFile(path, kKeyedTextLimit, nullptr);
    if (!bytes)
        return false;
    bytes_ = std::move(*bytes);
    const std::string_view all(bytes_);
    entries_.reserve(all.size() / 32);  // a rough count of the lines
    bool sorted = true;
    std::size_t begin = 0;
    while (begin < all.size()) {
        // A line ends at "\n"; one "\r" before it is dropped, and a last
        // line without "\n" still counts.
        std::size_t end = all.find('\n', begin);
        const std::size_t next = end == std::string_view::npos ? all.size() : end + 1;
        if (end == std::string_view::npos)
            end = all.size();
        // Without end > begin, an empty first line would read all[-1].
        if (end > begin && all[end - 1] == '\r')
            --end;
        const std::string_view line = all.substr(begin, end - begin);
        begin = next;
        if (line.empty() || line[0] == '#')
            continue;
        // Digits up to the first tab, at least one.
        std::size_t tab = 0;
        while (tab < line.size() && line[tab] >= '0' && line[tab] <= '9')
            ++tab;
        // The size test comes before line[tab], which has no bounds check: a line "12" without a
        // tab stops at tab == 2 and is skipped.
        if (tab == 0 || tab == line.size() || line[tab] != '\t')
            continue;
        unsigned number = 0;
        if (tab <= 9) {
            // Nine digits or fewer cannot overflow.
            for (std::size_t i = 0; i < tab; ++i)
                number = number * 10 + static_cast<unsigned>(line[i] - '0');
        } else {
            number = static_cast<unsigned>(Atol(line.substr(0, tab)));
        }
        // Equal counts as unsorted too, so that a repeated number reaches the pass below that
        // drops duplicates.
        if (!entries_.empty() && number <= entries_.back().number)
            sorted = false;
        // A line of 12, a tab and "Hello" starting at byte 100 gives offset 103 and length 8 - 2 -
        // 1 = 5.
        entries_.push_back(
            {number, static_cast<std::size_t>(line.data() - all.data()) + tab + 1, line.size() - tab - 1});
    }
    if (!sorted) {
        // The file is in number order as a rule; otherwise the last line of
        // each number counts.
        std::stable_sort(entries_.begin(), entries_.end(),
                         [](const Entry& a, const Entry& b) { return a.number < b.number; });
        std::vector<Entry> last;
        last.reserve(entries_.size());
        // The stable sort keeps equal numbers in file order, so overwriting leaves the later line:
        // 5a, 3, 5b sorts to 3, 5a, 5b and ends as 3, 5b.
        for (const Entry& e : entries_) {
            if (!last.empty() && last.back().number == e.number)
                last.back() = e;
            else
                last.push_back(e);
        }
        entries_ = std::move(last);
    }
    return true;
}

std::optional<std::string> TextTable::Find(unsigned number) const
{
    const auto it = std::lower_bound(entries_.begin(), entries_.end(), number,
                                     [](const Entry& e, unsigned n) { return e.number < n; });
    if (it == entries_.end() || it->number != number)
        return std::nullopt;
    const std::string_view text = std::string_view(bytes_).substr(it->offset, it->length);
    return Utf8ToCp1252(text.find("\\n") == std::string_view::npos ? text
                                                                   : std::string_view(Replace(text, "\\n", "\n")));
}

std::vector<unsigned> TextTable::Numbers() const
{
    std::vector<unsigned> numbers;
    numbers.reserve(entries_.size());
    for (const Entry& e : entries_)
        numbers.push_back(e.number);
    return numbers;
}

}  // namespace krv
