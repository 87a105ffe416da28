#include "frame/CamSettings.h"

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <numeric>
#include <optional>
#include <utility>
#include <vector>

#include <sys/stat.h>

#include "foundation/Helpers.h"
#include "frame/CamRegKey.h"
#include "frame/MachineIdentifier.h"
#include "platform/Files.h"
#include "platform/RegularFile.h"
#include "platform/Settings.h"
#include "platform/Text.h"
#include "platform/Xml.h"

namespace {

constexpr const char* kElementNames[] = {
    "Bin",      "Machines", "Templates",        "Help",     "Definitions", "Configuration",
    "Tools",    "Articles", "ArticlesContours", "Supports", "System",      "Jobs",
    "State",    "Bars",     "Profiles",         "Labels",   "Output",      "Save",
    "NcFiles",  "Source",   "Target",           "Support",  "Label",       "LabelRework",
    "LabelRest"};
constexpr int kElementCount = static_cast<int>(sizeof(kElementNames) / sizeof(kElementNames[0]));

// A path as stored: with its own kind of separator at the end.
std::string WithTrailingSeparator(const std::string& path)
{
    if (path.empty() || path.back() == '\\' || path.back() == '/')
        return path;
    const bool windows = path.find('\\') != std::string::npos && path.find('/') == std::string::npos;
    return path + (windows ? '\\' : '/');
}

// Changes of "Settings.xml" read, change and write the whole file; writers on
// different threads take turns so that none of them loses another's entry.
std::mutex& SettingsWriteLock()
{
    static std::mutex lock;
    return lock;
}

// The settings file as last parsed, for the readers: a start looks up its
// directories some twenty times. The parsed form is taken again while the
// file holds the very bytes it was parsed from; the writers parse a document
// of their own. Once the file's identity and time stamps are known to change
// with any later write (see StampProves), comparing those stands in for
// reading the bytes again.
struct FileStamp {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    timespec changed{};
};

bool operator==(const timespec& a, const timespec& b)
{
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

bool operator==(const FileStamp& a, const FileStamp& b)
{
    return a.device == b.device && a.inode == b.inode && a.size == b.size && a.modified == b.modified &&
           a.changed == b.changed;
}

std::optional<FileStamp> StampOf(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    return FileStamp{st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim};
}

// The clock the kernel stamps changed files with, read before the stamp.
timespec StampClockNow()
{
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
    return now;
}

long long Nanoseconds(const timespec& t)
{
    return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

// Whether a stamp, read after the clock showed `before`, changes with every
// later write. A write stamps the change time from that clock (never behind
// `before`), cut to the file system's granularity, which divides both a
// second and every stamp it gave: so gcd(nanoseconds, 10^9) bounds it. A
// change time before `before` cut to that bound cannot be given again; one
// as late is of the same tick as the read and proves nothing.
bool StampProves(const FileStamp& stamp, const timespec& before)
{
    const long long granularity = std::gcd(static_cast<long long>(stamp.changed.tv_nsec), 1000000000LL);
    const long long clock = Nanoseconds(before);
    return Nanoseconds(stamp.changed) < clock - clock % granularity;
}

struct ParsedSettings {
    std::string path;
    std::string bytes;
    std::shared_ptr<const pugi::xml_document> document;
    // Set when the stamp proves the bytes: then a file with this stamp holds them.
    std::optional<FileStamp> stamp;
    // The directories read from this document so far, by key: a start asks
    // for some of them twice.
    std::vector<std::pair<std::string, std::string>> answers;
};

std::mutex& ParsedSettingsLock()
{
    static std::mutex lock;
    return lock;
}

ParsedSettings& LastParsedSettings()
{
    static ParsedSettings parsed;
    return parsed;
}

// The directory kept for the key when `document` is the one last parsed.
std::optional<std::string> KnownAnswer(const std::shared_ptr<const pugi::xml_document>& document,
                                       const std::string& key)
{
    std::lock_guard lock(ParsedSettingsLock());
    const ParsedSettings& last = LastParsedSettings();
    if (last.document != document)
        return std::nullopt;
    for (const auto& [known, directory] : last.answers)
        if (known == key)
            return directory;
    return std::nullopt;
}

void KeepAnswer(const std::shared_ptr<const pugi::xml_document>& document, const std::string& key,
                const std::string& directory)
{
    std::lock_guard lock(ParsedSettingsLock());
    ParsedSettings& last = LastParsedSettings();
    if (last.document == document)
        last.answers.emplace_back(key, directory);
}

// The settings file last found, with the revision of the registry stand-in
// that named it: every reader asks for it.
struct FoundFile {
    std::mutex lock;
    std::optional<std::uint64_t> revision;
    std::string path;
};

FoundFile& LastFoundFile()
{
    static FoundFile found;
    return found;
}

std::optional<std::string> SettingsBytes(const std::string& path)
{
    return krv::ReadRegularFile(path, krv::kDataFileLimit);
}

// The stamp to keep with bytes read between the stamps `before` and `after`:
// only one that stayed the same over the read and proves them.
std::optional<FileStamp> ProvingStamp(const std::optional<FileStamp>& before, const timespec& clock,
                                      const std::optional<FileStamp>& after)
{
    if (before && after && *before == *after && StampProves(*before, clock))
        return before;
    return std::nullopt;
}

// The parsed settings file, shared and never changed; null when it cannot be
// loaded or holds no nodes.
std::shared_ptr<const pugi::xml_document> ParsedSettingsFile(const std::string& path)
{
    const timespec clock = StampClockNow();
    const std::optional<FileStamp> stamp = StampOf(path);
    if (stamp) {
        std::lock_guard lock(ParsedSettingsLock());
        const ParsedSettings& last = LastParsedSettings();
        if (last.document && last.path == path && last.stamp && *last.stamp == *stamp)
            return last.document;
    }
    const std::optional<std::string> before = SettingsBytes(path);
    const std::optional<FileStamp> proving = before ? ProvingStamp(stamp, clock, StampOf(path)) : std::nullopt;
    if (before) {
        std::lock_guard lock(ParsedSettingsLock());
        ParsedSettings& last = LastParsedSettings();
        if (last.document && last.path == path && last.bytes == *before) {
            last.stamp = proving;
            return last.document;
        }
    }
    auto doc = std::make_shared<pugi::xml_document>();
    if (!krv::LoadXmlFile(*doc, path) || !doc->first_child())
        return nullptr;
    // Kept only when the file did not change while it was parsed: a stamp
    // that proves the bytes says so without reading them again.
    if (before && (proving ? StampOf(path) == proving : SettingsBytes(path) == before)) {
        std::lock_guard lock(ParsedSettingsLock());
        LastParsedSettings() = ParsedSettings{path, *before, doc, proving, {}};
    }
    return doc;
}

}  // namespace

CCamSettings::CCamSettings() = default;
CCamSettings::~CCamSettings() = default;

std::string CCamSettings::GetFile()
{
    const std::uint64_t revision = krv::Settings::Instance().Revision();
    FoundFile& found = LastFoundFile();
    {
        std::lock_guard lock(found.lock);
        if (found.revision == revision)
            return found.path;
    }
    CCamRegKey reg;
    std::string directory;
    std::string error;
    if (!reg.GetDirectory(5, directory, error)) {
        PostAfxMessageBox(error, krv::kMbIconExclamation);
        return {};
    }
    if (directory.empty())
        return {};
    std::string path = krv::JoinPath(directory, "Settings.xml").string();
    std::lock_guard lock(found.lock);
    found.revision = revision;
    found.path = path;
    return path;
}

std::string CCamSettings::CloseAndFind(const std::string& file)
{
    m_pDocument.reset();
    m_pReadDocument.reset();
    m_OpenedFile.clear();
    return file.empty() ? GetFile() : file;
}

bool CCamSettings::Open(const std::string& file)
{
    const std::string path = CloseAndFind(file);
    if (path.empty())
        return false;
    auto doc = std::make_unique<pugi::xml_document>();
    if (!krv::LoadXmlFile(*doc, path) || !doc->first_child())
        return false;
    m_pDocument = std::move(doc);
    m_OpenedFile = path;
    return true;
}

bool CCamSettings::Save()
{
    if (!m_pDocument || m_OpenedFile.empty())
        return false;
    return krv::SaveXmlFileAtomically(*m_pDocument, m_OpenedFile, "\t");
}

std::string CCamSettings::GetDirectoryMachinesKey(const CMachineIdentifier& id)
{
    return GetDirectoryMachinesKey() + "/" + id.GetKeyName();
}

std::string CCamSettings::GetKey(int id)
{
    if (id < 0 || id >= kElementCount)
        return {};
    return kElementNames[id];
}

bool CCamSettings::GetKey(int id, std::string& key)
{
    const std::string name = GetKey(id);
    if (name.empty())
        return false;
    key = GetDirectoryCamKey() + "/" + name;
    return true;
}

bool CCamSettings::GetKey(int id, std::string& key, const CMachineIdentifier& machine)
{
    if (!machine.IsMachine())
        return GetKey(id, key);
    // The key becomes part of the query: only a bare name is put there.
    if (!machine.HasValidKey())
        return false;
    const std::string name = GetKey(id);
    if (name.empty())
        return false;
    if (id == 5 || id == 18)
        key = GetDirectoryMachinesKey(machine) + "/" + name;
    else
        key = GetDirectoryKey() + "/" + machine.GetKeyTypeName() + "/" + name;
    return !key.empty();
}

bool CCamSettings::OpenForReading(const std::string& file)
{
    m_pDocument.reset();
    m_pReadDocument.reset();
    const std::string path = file.empty() ? GetFile() : file;
    if (!path.empty())
        m_pReadDocument = ParsedSettingsFile(path);
    if (!m_pReadDocument) {
        m_OpenedFile.clear();
        return false;
    }
    // A reader asks again and again for the same file.
    if (m_OpenedFile.native() != path)
        m_OpenedFile = path;
    return true;
}

bool CCamSettings::GetDirectoryAt(const std::string& key, std::string& directory, const std::string& file)
{
    if (!OpenForReading(file))
        return false;
    if (std::optional<std::string> known = KnownAnswer(m_pReadDocument, key)) {
        directory = std::move(*known);
        return true;
    }
    pugi::xml_node node = krv::SelectNode(*m_pReadDocument, key);
    if (!node)
        return false;
    std::string text = krv::Trim(krv::GetText(node));
    if (text.empty())
        return false;
    if (text.back() == '\\' || text.back() == '/')
        text.pop_back();
    if (text.empty())
        return false;
    // Relative folders belong to the installation of this settings file.
    text = krv::ResolveNamedPath(m_OpenedFile.parent_path(), text);
    if (text.size() > 1 && text.back() == '/')
        text.pop_back();
    KeepAnswer(m_pReadDocument, key, text);
    directory = std::move(text);
    return true;
}

bool CCamSettings::GetDirectory(int id, std::string& directory, const std::string& file)
{
    directory.clear();
    std::string key;
    if (!GetKey(id, key))
        return false;
    return GetDirectoryAt(key, directory, file);
}

bool CCamSettings::GetDirectory(int id, std::string& directory, const CMachineIdentifier& machine,
                                const std::string& file)
{
    directory.clear();
    std::string key;
    if (!GetKey(id, key, machine))
        return false;
    return GetDirectoryAt(key, directory, file);
}

bool CCamSettings::SetDirectory(int id, const std::string& path, const CMachineIdentifier& machine)
{
    if (path.empty())
        return false;
    std::string key;
    if (!GetKey(id, key, machine))
        return false;
    std::lock_guard lock(SettingsWriteLock());
    if (!Open())
        return false;
    pugi::xml_node node = krv::SelectNode(*m_pDocument, key);
    if (!node)
        return false;
    krv::SetText(node, WithTrailingSeparator(path));
    return Save();
}

bool CCamSettings::AddDirectory(int id, const std::string& path, const CMachineIdentifier& machine)
{
    if (path.empty())
        return false;
    const std::string name = GetKey(id);
    if (name.empty() || !machine.HasValidKey())
        return false;
    std::lock_guard lock(SettingsWriteLock());
    if (!Open())
        return false;
    pugi::xml_node directorys = krv::SelectNode(*m_pDocument, GetDirectoryKey());
    if (!directorys)
        return false;
    pugi::xml_node machines = directorys.child("Machines");
    if (!machines)
        machines = krv::AppendElement(directorys, "Machines");
    pugi::xml_node entry = machines.child(krv::Cp1252ToUtf8(machine.GetKeyName()).c_str());
    if (!entry)
        entry = krv::AppendElement(machines, machine.GetKeyName());
    pugi::xml_node element = krv::AppendElement(entry, name);
    krv::SetText(element, WithTrailingSeparator(path));
    return Save();
}

bool CCamSettings::FindDirectoryMachine(const CMachineIdentifier& machine)
{
    if (!machine.HasValidKey() || !OpenForReading())
        return false;
    return static_cast<bool>(krv::SelectNode(*m_pReadDocument, GetDirectoryMachinesKey(machine)));
}

std::string CCamSettings::getQ58BGPath()
{
    std::string base;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg != '\0')
        base = xdg;
    else if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0')
        base = std::string(home) + "/.local/share";
    if (base.empty())
        return {};  // never a folder at the root
    return base + "/Halvexo/Converter Q58/Temp";
}
