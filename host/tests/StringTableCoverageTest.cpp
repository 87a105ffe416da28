// Every text number the module posts has its text in the host's string table:
// the numbers are collected from the module's sources (error records, also
// those of the clamp positioning's Fail(number, kind) and the scripts'
// Fehler(number, kind, ...)), message boxes, status texts, host texts), named
// constants resolved, and each must be in examples/host/strings.txt.

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/ErrorTable.h"
#include "host/HostWindow.h"

namespace {

namespace fs = std::filesystem;

// The module's folders in build order (tests and tools are not the module).
const char* const kModuleFolders[] = {"platform", "foundation", "frame", "machine",    "profiles", "camdata", "macros",
                                      "jobs",     "collision",  "ncgen", "production", "ui",       "module"};

struct Source {
    std::string path;
    std::string text;
};

std::vector<Source> ModuleSources()
{
    std::vector<Source> sources;
    for (const char* folder : kModuleFolders) {
        const fs::path root = fs::path(KRV_SOURCE_DIR) / folder;
        for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
            if (it->is_directory() && it->path().filename() == "tests") {
                it.disable_recursion_pending();
                continue;
            }
            const std::string ext = it->path().extension().string();
            if (!it->is_regular_file() || (ext != ".cpp" && ext != ".h"))
                continue;
            std::ifstream in(it->path(), std::ios::binary);
            std::stringstream s;
            s << in.rdbuf();
            sources.push_back({fs::relative(it->path(), KRV_SOURCE_DIR).string(), s.str()});
        }
    }
    return sources;
}

// The arguments of the call whose opening parenthesis ends at from.
std::vector<std::string> Arguments(const std::string& text, std::size_t from)
{
    std::vector<std::string> args(1);
    int depth = 0;
    for (std::size_t i = from; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '(' || c == '[' || c == '{')
            ++depth;
        if (c == ')' || c == ']' || c == '}') {
            if (depth == 0)
                return args;
            --depth;
        }
        if (c == ',' && depth == 0)
            args.emplace_back();
        else
            args.back() += c;
    }
    return {};
}

class NumberCollector {
public:
    explicit NumberCollector(const std::vector<Source>& sources) : sources_(sources)
    {
        const std::regex constant(R"(constexpr\s+(?:unsigned|int|long|uint32_t|int32_t)\s+(k\w+)\s*(?:=\s*|\{)(\d+))");
        for (const Source& s : sources_)
            for (std::sregex_iterator m(s.text.begin(), s.text.end(), constant), end; m != end; ++m)
                constants_[(*m)[1]].insert(std::stoi((*m)[2]));
        // The further constants of one declaration: "kA = 1, kB = 2, kC = 3;".
        const std::regex list(R"(constexpr\s+(?:unsigned|int|long)\s+k\w+\s*=\s*\d+((?:\s*,\s*k\w+\s*=\s*\d+)+)\s*;)");
        const std::regex further(R"((k\w+)\s*=\s*(\d+))");
        for (const Source& s : sources_)
            for (std::sregex_iterator m(s.text.begin(), s.text.end(), list), end; m != end; ++m) {
                const std::string rest = (*m)[1];
                for (std::sregex_iterator n(rest.begin(), rest.end(), further), e; n != e; ++n)
                    constants_[(*n)[1]].insert(std::stoi((*n)[2]));
            }
        // The names of the error table.
        for (const krv::ErrorEntry& entry : krv::ErrorTable())
            constants_[entry.name].insert(entry.number);
    }

    // The texts the windows (ui/) take from the host's table by number for
    // their captions, prints and boxes: number -> where.
    std::map<int, std::set<std::string>> CollectWindowTexts()
    {
        const std::regex call(R"(\b(HostText|ShowHostMessage)\s*\()");
        for (const Source& s : sources_) {
            if (s.path.rfind("ui/", 0) != 0)
                continue;
            for (std::sregex_iterator m(s.text.begin(), s.text.end(), call), end; m != end; ++m) {
                const std::vector<std::string> a =
                    Arguments(s.text, static_cast<std::size_t>(m->position(0) + m->length(0)));
                if (!a.empty())
                    Add(a[0], Where(s, static_cast<std::size_t>(m->position(0))));
            }
        }
        return found_;
    }

    // Number -> where it is posted.
    std::map<int, std::set<std::string>> Collect()
    {
        const std::regex call(
            R"(\b(SetFehler|SetError|ReportError|PostAfxMessageBox|SendAfxMessageBox|PostStatusText|PostStatusTextOnChange|LoadHostText|LoadHostTextFormatted|LoadText|Kollision|Fail|fail|Fehler|MoveWithSuccessors|Failure|Box|ToldByCaller|MoveEntriesAtClamp|CopyClampEntries|GewaehlterBlock|FeldNach)\s*\()");
        // A function that answers an error number for its caller to post.
        const std::regex returned(R"(\breturn\s+(?:\w+::)*(kErr[A-Z]\w*)\s*;)");
        const std::regex assigned(R"(m_nFehlerNr\s*=\s*(?:\w+::)*(\w+)\s*;)");
        const std::regex textTable(R"(\bkText(?:e|s)?\[\]\s*=\s*\{([^;]*)\};)");
        const std::regex name(R"(\bk\w+\b)");
        const std::regex number(R"(\b\d+\b)");
        for (const Source& s : sources_) {
            for (std::sregex_iterator m(s.text.begin(), s.text.end(), call), end; m != end; ++m) {
                const std::string fn = (*m)[1];
                const std::vector<std::string> a =
                    Arguments(s.text, static_cast<std::size_t>(m->position(0) + m->length(0)));
                const std::string where = Where(s, static_cast<std::size_t>(m->position(0)));
                if (a.empty() || a[0].find_first_not_of(" \t\n") == std::string::npos)
                    continue;  // a declaration or a call without arguments
                if (fn == "SetFehler") {
                    // CBasisEintrag::SetFehler(state, number, kind); CHWQFehlerInfo::SetFehler(number,
                    // group, text id, extra) and (number, group, text).
                    if (a.size() == 3 && Value(a[0]) && Value(a[2])) {
                        Add(a[1], where);  // a number handed in is counted where it is handed in
                    } else if (a.size() >= 4) {
                        Add(a[0], where);
                        Add(a[2], where);
                    } else if (a.size() == 3) {
                        Add(a[0], where);
                    }
                } else if (fn == "SetError") {
                    if (a.size() >= 3)
                        Add(a[1], where);  // (holder, number, group, ...)
                } else if (fn == "Kollision") {
                    if (a.size() >= 4)
                        Add(a[3], where);  // (channel, element, partner, text, ...)
                } else if (fn == "Fail" || fn == "fail" || fn == "Fehler") {
                    // The clamp positioning's Fail(number, kind[, entry]), the
                    // workflow's fail(number, kind) and the scripts' and the
                    // save position's Fehler(number, kind, ...): a number and
                    // a kind. Other helpers of these names (a cause, a text,
                    // an error holder first) are no error record.
                    if (a.size() >= 2 && Value(a[0]) && Value(a[1]))
                        Add(a[0], where);
                } else if (fn == "Box" || fn == "ToldByCaller") {
                    // krv::Outcome::Box(number, text, style), ToldByCaller(number[, detail]).
                    if (Value(a[0]))
                        Add(a[0], where);
                } else if (fn == "MoveWithSuccessors") {
                    if (a.size() == 3)
                        Add(a[1], where);  // (index, number of a chain without region, restart)
                } else if (fn == "MoveEntriesAtClamp" || fn == "CopyClampEntries" || fn == "GewaehlterBlock") {
                    // The clamp positioning's walks (group, clamp, number, number, ...) and the
                    // scripts' block selection (selection, blocks, number, number).
                    if (a.size() >= 4) {
                        Add(a[2], where);
                        Add(a[3], where);
                    }
                } else if (fn == "FeldNach") {
                    if (a.size() == 6) {
                        Add(a[4], where);  // (line, from, to, field, number without colon, number when empty)
                        Add(a[5], where);
                    }
                } else if (fn == "ReportError" || fn == "Failure") {
                    // The task coordination's Failure(number, group, text id).
                    if (a.size() == 3) {
                        Add(a[0], where);
                        Add(a[2], where);
                    }
                } else {
                    Add(a[0], where);
                }
            }
            for (std::sregex_iterator m(s.text.begin(), s.text.end(), assigned), end; m != end; ++m)
                Add((*m)[1], Where(s, static_cast<std::size_t>(m->position(0))));
            for (std::sregex_iterator m(s.text.begin(), s.text.end(), returned), end; m != end; ++m)
                Add((*m)[1], Where(s, static_cast<std::size_t>(m->position(0))));
            // Tables of text numbers picked by a code (kText[] = {...}, kTexte[] = {{code, text}, ...},
            // kTexts[] = {kTextA, kTextB}).
            for (std::sregex_iterator m(s.text.begin(), s.text.end(), textTable), end; m != end; ++m) {
                const std::string body = (*m)[1];
                const std::string where = Where(s, static_cast<std::size_t>(m->position(0)));
                for (std::sregex_iterator n(body.begin(), body.end(), number), e; n != e; ++n)
                    if (const int value = std::stoi((*n)[0]); value >= 1000)
                        found_[value].insert(where);
                for (std::sregex_iterator n(body.begin(), body.end(), name), e; n != e; ++n)
                    Add((*n)[0], where);
            }
        }
        found_.erase(0);  // "no error"
        return found_;
    }

private:
    static std::string Where(const Source& s, std::size_t at)
    {
        return s.path + ":" + std::to_string(1 + std::count(s.text.begin(), s.text.begin() + at, '\n'));
    }
    // The numbers an argument stands for: a literal, or a named constant
    // (through a cast and a namespace); nothing for anything else.
    const std::set<int>* Value(std::string arg)
    {
        static const std::regex cast(R"(^\s*static_cast<\w+>\((.*)\)\s*$)");
        std::smatch m;
        if (std::regex_match(arg, m, cast))
            arg = m[1];
        arg.erase(0, arg.find_first_not_of(" \t\n"));
        arg.erase(arg.find_last_not_of(" \t\n") + 1);
        if (const std::size_t colons = arg.rfind("::"); colons != std::string::npos)
            arg = arg.substr(colons + 2);
        if (!arg.empty() && std::all_of(arg.begin(), arg.end(), [](char c) { return std::isdigit(c); })) {
            literal_ = {std::stoi(arg)};
            return &literal_;
        }
        if (arg.size() > 1 && arg[0] == 'k') {
            auto it = constants_.find(arg);
            return it == constants_.end() ? nullptr : &it->second;
        }
        return nullptr;
    }
    void Add(const std::string& arg, const std::string& where)
    {
        if (const std::set<int>* numbers = Value(arg))
            for (int n : *numbers)
                found_[n].insert(where);
    }

    const std::vector<Source>& sources_;
    std::map<std::string, std::set<int>> constants_;
    std::set<int> literal_;
    std::map<int, std::set<std::string>> found_;
};

}  // namespace

TEST(StringTableCoverageTest, EveryTextNumberTheModulePostsHasItsText)
{
    std::map<unsigned, std::string> table;
    ASSERT_TRUE(krvhost::LoadStringTable(std::string(KRV_SOURCE_DIR) + "/examples/host/strings.txt", table));
    const std::vector<Source> sources = ModuleSources();
    NumberCollector collector(sources);
    const std::map<int, std::set<std::string>> numbers = collector.Collect();
    // The collection itself works: an error record, a status text, a box and
    // a number behind a named constant are among them.
    // The clamp positioning's Fail(number, kind), its chain error through
    // MoveWithSuccessors and the workflow's fail(number, kind) are among them,
    // and so are the scripts' and the save position's Fehler(number, kind, ...).
    // Numbers given by the error table's names count too (1000, 7042, 16077,
    // and 33520 and 16007 assigned to a record's number), and so do the
    // named texts of a table (34667 of the clamp-position warnings).
    for (int known : {1000, 35238, 33245, 35019, 7042, 35084, 11008, 11015, 25000, 11019, 11005, 1007, 18010, 16077,
                      33520, 16007, 34667})
        EXPECT_EQ(numbers.count(known), 1u) << known;
    for (const auto& [number, where] : numbers) {
        const auto it = table.find(static_cast<unsigned>(number));
        EXPECT_TRUE(it != table.end() && !it->second.empty())
            << "no text " << number << " in examples/host/strings.txt (posted at " << *where.begin() << ")";
    }
}

// The windows' own texts by number (the allocation printout's clamp table,
// the views' boxes) are in the table too: a missing one shows as "#33100".
TEST(StringTableCoverageTest, EveryTextNumberTheWindowsShowHasItsText)
{
    std::map<unsigned, std::string> table;
    ASSERT_TRUE(krvhost::LoadStringTable(std::string(KRV_SOURCE_DIR) + "/examples/host/strings.txt", table));
    const std::vector<Source> sources = ModuleSources();
    NumberCollector collector(sources);
    const std::map<int, std::set<std::string>> numbers = collector.CollectWindowTexts();
    // The printout's clamp table: "Clamp", its number and its position.
    for (int known : {33098, 33100, 33102})
        EXPECT_EQ(numbers.count(known), 1u) << known;
    // The context menu of the 3-D views names its commands by number.
    for (unsigned command : {34375u, 34376u, 34377u, 34378u, 34379u, 34380u, 34444u, 34451u, 34452u, 34455u, 34456u})
        EXPECT_TRUE(table.count(command) == 1 && !table[command].empty()) << "no text " << command;
    for (const auto& [number, where] : numbers) {
        const auto it = table.find(static_cast<unsigned>(number));
        EXPECT_TRUE(it != table.end() && !it->second.empty())
            << "no text " << number << " in examples/host/strings.txt (shown at " << *where.begin() << ")";
    }
}
