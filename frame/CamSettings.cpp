#include "frame/CamSettings.h"

#include <cstdlib>
#include <mutex>
#include <optional>

#include "foundation/Helpers.h"
#include "frame/CamRegKey.h"
#include "frame/MachineIdentifier.h"
#include "platform/Files.h"
#include "platform/RegularFile.h"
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
// directories some twenty times. The parsed form is taken again only while
// the file holds the very bytes it was parsed from; the writers parse a
// document of their own.
struct ParsedSettings {
    std::string path;
    std::string bytes;
    std::shared_ptr<const pugi::xml_document> document;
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

std::optional<std::string> SettingsBytes(const std::string& path)
{
    return krv::ReadRegularFile(path, krv::kDataFileLimit);
}

// The parsed settings file, shared and never changed; null when it cannot be
// loaded or holds no nodes.
std::shared_ptr<const pugi::xml_document> ParsedSettingsFile(const std::string& path)
{
    const std::optional<std::string> before = SettingsBytes(path);
    if (before) {
        std::lock_guard lock(ParsedSettingsLock());
        const ParsedSettings& last = LastParsedSettings();
        if (last.document && last.path == path && last.bytes == *before)
            return last.document;
    }
    auto doc = std::make_shared<pugi::xml_document>();
    if (!krv::LoadXmlFile(*doc, path) || !doc->first_child())
        return nullptr;
    // Kept only when the file did not change while it was parsed.
    if (before && SettingsBytes(path) == before) {
        std::lock_guard lock(ParsedSettingsLock());
        LastParsedSettings() = ParsedSettings{path, *before, doc};
    }
    return doc;
}

}  // namespace

CCamSettings::CCamSettings() = default;
CCamSettings::~CCamSettings() = default;

std::string CCamSettings::GetFile()
{
    CCamRegKey reg;
    std::string directory;
    std::string error;
    if (!reg.GetDirectory(5, directory, error)) {
        PostAfxMessageBox(error, krv::kMbIconExclamation);
        return {};
    }
    if (directory.empty())
        return {};
    return krv::JoinPath(directory, "Settings.xml").string();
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
    const std::string path = CloseAndFind(file);
    if (path.empty())
        return false;
    m_pReadDocument = ParsedSettingsFile(path);
    if (!m_pReadDocument)
        return false;
    m_OpenedFile = path;
    return true;
}

bool CCamSettings::GetDirectoryAt(const std::string& key, std::string& directory, const std::string& file)
{
    if (!OpenForReading(file))
        return false;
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
    directory = text;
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
