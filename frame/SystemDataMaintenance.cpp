#include "frame/SystemDataMaintenance.h"

#include <algorithm>
#include <ctime>
#include <optional>

#include "foundation/NumberText.h"
#include "frame/MachineVariableRanges.h"
#include "frame/StoerkonturVariable.h"
#include "platform/DirectoryLock.h"
#include "platform/Files.h"
#include "platform/Text.h"
#include "platform/TextFile.h"

namespace krv {

namespace {

constexpr std::string_view kComment = "/*";
constexpr std::string_view kVersionZeile = "Version Variablen-Datei";

bool StartsWith(std::string_view text, std::string_view prefix)
{
    return text.substr(0, prefix.size()) == prefix;
}

// The first line after the head comment (the run of "/*" lines at the top).
size_t EndOfHead(const SystemDataMaintenance::Lines& lines)
{
    size_t i = 0;
    while (i < lines.size() && StartsWith(lines[i], kComment))
        ++i;
    return i;
}

// Start of the end comment: the last slash, when an asterisk and at least one
// more character follow it.
size_t EndCommentStart(const std::string& line)
{
    const size_t slash = line.rfind('/');
    if (slash == std::string::npos || slash + 2 >= line.size() || line[slash + 1] != '*')
        return std::string::npos;
    return slash;
}

std::filesystem::path SystemDataPath(const std::filesystem::path& dir)
{
    return JoinPath(dir, kSystemDataFileName);
}

// The value of a variable line as SetVariable sees it: after the first '='
// (the whole line without one) up to the end comment, trimmed.
std::string ValueOf(const std::string& line)
{
    const size_t equals = line.find('=');
    const size_t valueStart = equals == std::string::npos ? 0 : equals + 1;
    const size_t commentStart = EndCommentStart(line);
    if (commentStart == std::string::npos)
        return Trim(Mid(line, static_cast<int>(valueStart)));
    const int count = static_cast<int>(commentStart) - static_cast<int>(valueStart);
    return Trim(Mid(line, static_cast<int>(valueStart), count));
}

// Success when the file reads as a machine-variables file: it has at least
// one line that is neither empty nor a comment, and the reader takes all of
// it. A file the reader rejects answers the reader's record and notices.
Outcome ReadableSystemData(const std::filesystem::path& file, const SystemDataMaintenance::Lines& lines,
                           std::vector<CFehlerDaten>& notices)
{
    bool content = false;
    for (const std::string& line : lines) {
        const std::string trimmed = Trim(line, " \t");
        if (!trimmed.empty() && !StartsWith(trimmed, kComment)) {
            content = true;
            break;
        }
    }
    if (!content)
        return Outcome::ToldByCaller(kErrSystemDataUpgrade, file.string());
    CStoerkonturVariableArray variablen;
    return ReadMachineVariables(variablen, file, notices);
}

}  // namespace

int SystemDataMaintenance::FindVariablenZeile(const Lines& lines, std::string_view key)
{
    for (size_t i = 0; i < lines.size(); ++i) {
        if (StartsWith(lines[i], key))
            return static_cast<int>(i);
    }
    return -1;
}

bool SystemDataMaintenance::DeleteVariablenZeile(Lines& lines, std::string_view key)
{
    const int index = FindVariablenZeile(lines, key);
    if (index < 0)
        return false;
    lines.erase(lines.begin() + index);
    return true;
}

bool SystemDataMaintenance::FindRechenwerteZeile(const Lines& lines, int& index)
{
    int section = static_cast<int>(lines.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        if (StartsWith(lines[i], "Rechenwerte:")) {
            section = static_cast<int>(i);
            break;
        }
    }
    int j = section - 1;
    while (j >= 0 && (StartsWith(lines[static_cast<size_t>(j)], kComment) || lines[static_cast<size_t>(j)].size() < 3))
        --j;
    index = j + 1;
    return true;
}

bool SystemDataMaintenance::SetVariable(Lines& lines, std::string_view key, std::string_view value,
                                        std::string& changeLog)
{
    const int index = FindVariablenZeile(lines, key);
    if (index < 0)
        return false;
    std::string& line = lines[static_cast<size_t>(index)];

    const size_t equals = line.find('=');
    const std::string namePart = equals == std::string::npos ? std::string() : line.substr(0, equals);
    const size_t commentStart = EndCommentStart(line);
    const std::string comment = commentStart == std::string::npos ? std::string() : line.substr(commentStart);
    const std::string oldValue = ValueOf(line);

    const std::string newValue(value);
    if (comment.empty())
        line = Format("%s= %s", namePart.c_str(), newValue.c_str());
    else
        line = Format("%s= %s  %s", namePart.c_str(), newValue.c_str(), comment.c_str());

    std::string name = Trim(namePart);
    if (name.empty())
        name = std::string(key);
    changeLog += Format("%s \xC4nderung %s von %s auf %s\n", "/*", name.c_str(), oldValue.c_str(), newValue.c_str());
    return true;
}

bool SystemDataMaintenance::AddUpdateNote(Lines& lines, std::string_view changeLog)
{
    const size_t head = EndOfHead(lines);
    const std::string log(changeLog);
    const std::string note = Format("%s auto. Update am %s\n%s%s", "/*", DateText().c_str(), log.c_str(), "/*");
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(head), {std::string(kComment), note});
    return true;
}

bool SystemDataMaintenance::AddUpgradeNote(Lines& lines, double version)
{
    const size_t head = EndOfHead(lines);
    const std::string note = Format("%s auto. Upgrade auf Version %.2f am %s", "/*", version, DateText().c_str());
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(head),
                 {std::string(kComment), note, std::string(kComment)});
    return true;
}

bool SystemDataMaintenance::UpdateSystemData(const std::filesystem::path& dir,
                                             const std::map<std::string, std::string>& values)
{
    // Values that a line already holds are no change: an update that changes
    // nothing writes nothing, so repeated reports do not make the file grow.
    bool unchanged = false;
    const bool ok = EditSystemData(dir, [&](Lines& lines) {
        std::string changeLog;
        bool changed = false;
        for (const auto& [name, value] : values) {
            const int index = FindVariablenZeile(lines, name);
            if (index < 0)
                return false;
            if (ValueOf(lines[static_cast<size_t>(index)]) == Trim(value))
                continue;
            if (!SetVariable(lines, name, value, changeLog))
                return false;
            changed = true;
        }
        if (!changed) {
            unchanged = true;
            return false;
        }
        return AddUpdateNote(lines, changeLog);
    });
    return ok || unchanged;
}

Outcome SystemDataMaintenance::UpgradeSystemData(const std::filesystem::path& dir, double newVersion,
                                                 const UpgradeStep& step, std::vector<CFehlerDaten>& notices)
{
    bool unchanged = false;
    const std::filesystem::path file = SystemDataPath(dir);
    Outcome readable;
    const bool ok = EditSystemData(
        dir,
        [&](Lines& lines) {
            double oldVersion = 0.0;
            bool found = false;
            for (std::string& line : lines) {
                if (!StartsWith(TrimLeft(line, " \t"), kVersionZeile))
                    continue;
                const size_t equals = line.find('=');
                if (equals == std::string::npos)
                    return false;
                // A version that is no version of the file ("-2.00999", "abc")
                // is never upgraded to a good one.
                std::string versionText = line.substr(equals + 1);
                versionText.erase(std::min(versionText.find(';'), versionText.size()));
                const std::optional<double> version = krv::ReadFiniteNumber(versionText);
                if (!version || !krv::kSystemDataVersionRange.Contains(*version)) {
                    readable = ReadableSystemData(file, lines, notices);  // the reader names the version line
                    return false;
                }
                oldVersion = *version;
                if (!(newVersion > oldVersion)) {
                    unchanged = true;
                    return false;
                }
                line = line.substr(0, equals + 1) + Format(" %.2f", newVersion);
                found = true;
                break;
            }
            // An empty or damaged file is never upgraded: it stays as it is for
            // the operator (the reader has said what is wrong with it).
            readable = ReadableSystemData(file, lines, notices);
            if (!readable)
                return false;
            if (!found) {
                // Without a version line the file would be upgraded again at every
                // start; record the new version after the head comment.
                std::string versionLine = TrimRight(FormatVariablenName(kVersionZeile)) + Format(" %.2f", newVersion);
                lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(EndOfHead(lines)), versionLine);
            }
            return step ? step(lines, oldVersion) : true;
        },
        true);
    if (ok || unchanged)
        return {};
    if (!readable && readable.told() == Outcome::Told::AsRecord)
        return readable;
    return Outcome::ToldByCaller(kErrSystemDataUpgrade, file.string());
}

bool SystemDataMaintenance::EditSystemData(const std::filesystem::path& dir, const std::function<bool(Lines&)>& edit,
                                           bool keepPrevious)
{
    std::lock_guard<std::mutex> lock(SystemDataMutex());
    // Writers in other processes (a second host, an import) hold the
    // installation's lock while they write: wait for them.
    const DirectoryLock installation(dir, kInstallationLockWait);
    if (!installation)
        return false;
    const std::filesystem::path file = SystemDataPath(dir);
    Lines lines;
    std::string ending;
    if (!ReadLines(file, lines, &ending))
        return false;
    if (!edit(lines))
        return false;
    if (keepPrevious && !KeepBackupCopy(file))
        return false;
    return WriteLines(file, lines, ending);
}

bool SystemDataMaintenance::ReadLines(const std::filesystem::path& file, Lines& lines, std::string* lineEnding)
{
    lines.clear();
    const std::optional<std::string> bytes = ReadFileBytes(file, kKeyedTextLimit);
    if (!bytes)
        return false;
    const std::string& text = *bytes;
    std::string ending = "\n";
    size_t start = 0;
    bool first = true;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        const bool terminated = end != std::string::npos;
        if (!terminated)
            end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
            if (first && terminated)
                ending = "\r\n";
        }
        first = false;
        lines.push_back(std::move(line));
        start = end + 1;
    }
    if (lineEnding != nullptr)
        *lineEnding = ending;
    return true;
}

bool SystemDataMaintenance::WriteLines(const std::filesystem::path& file, const Lines& lines,
                                       std::string_view lineEnding)
{
    std::string text;
    for (const std::string& line : lines) {
        if (lineEnding == "\n")
            text += line;
        else
            text += Replace(line, "\n", lineEnding);
        text += lineEnding;
    }
    return WriteFileAtomically(file, text);
}

std::mutex& SystemDataMaintenance::SystemDataMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::string SystemDataMaintenance::DateText()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return Format("%02d.%02d.%d", local.tm_mday, local.tm_mon + 1, local.tm_year + 1900);
}

}  // namespace krv
