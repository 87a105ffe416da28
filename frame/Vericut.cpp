/*
 * Loads one machine's entry from an XML list into m_DataSet and writes changed entries back. Both
 * constructors end in Read, which goes through LoadStructure and, when the file is missing,
 * through WriteEntry to create it and then loads it again. WriteEntry loads the whole list,
 * changes it in memory and hands it to SaveStructure, all under one process-wide mutex. That mutex
 * is not recursive, so code that holds it must not call WriteEntry.
 */
#include "frame/Vericut.h"

#include <mutex>
#include <system_error>
#include <vector>

#include "foundation/Helpers.h"
#include "frame/GlobalMachineManager.h"
#include "platform/Files.h"
#include "platform/Text.h"
#include "platform/Xml.h"

namespace {

// Missing and Broken are kept apart because a missing file may be created, while a broken one must
// not be overwritten.
enum class LoadResult { Loaded, Missing, Broken };

// Writers of "Vericut.xml" read, change and replace the whole file; they take turns.
std::mutex& WriteLock()
{
    static std::mutex lock;
    return lock;
}

// Reports a broken file to the user itself, so callers only act on the result. An empty path
// counts as Missing.
LoadResult LoadStructure(const std::filesystem::path& file, std::vector<MACHINEDATASET>& entries)
{
    entries.clear();
    std::error_code ec;
    if (file.empty() || !std::filesystem::exists(file, ec))
        return LoadResult::Missing;
    pugi::xml_document doc;
    std::string error;
    pugi::xml_node list;
    if (krv::LoadXmlFile(doc, file, &error))
        list = krv::SelectNode(doc, "/VericutXmlStructure/m_list");
    // Null both when the XML did not load and when it loaded without the expected path; only in
    // the second case is error still empty and needs its own text.
    if (!list) {
        if (error.empty())
            error = "VericutXmlStructure/m_list missing";
        PostAfxMessageBox(krv::Format("%s: %s", file.string().c_str(), error.c_str()), krv::kMbIconExclamation);
        return LoadResult::Broken;
    }
    for (pugi::xml_node node : list.children("MachineEntry")) {
        MACHINEDATASET e;
        e.m_strMachine = krv::GetChildText(node, "m_strMachine");
        const std::string enabled = krv::Trim(krv::GetChildText(node, "m_bEnabled"));
        // The comparison is exact after trimming: " true " enables the entry, "True" or "yes"
        // leaves it disabled.
        e.m_bEnabled = enabled == "true" || enabled == "1";
        pugi::xml_node s = node.child("m_machineSetting");
        e.m_strSweepPath = krv::GetChildText(s, "m_strSweepPath");
        e.m_strToolPath = krv::GetChildText(s, "m_strToolPath");
        e.m_strProjektPath = krv::GetChildText(s, "m_strProjektPath");
        e.m_strNCPath = krv::GetChildText(s, "m_strNCPath");
        e.m_nVorladeMagazinPlaetze = krv::Atoi(krv::GetChildText(s, "m_nVorladeMagazinPlaetze"));
        e.m_nWerkzeugMagazinPlaetze = krv::Atoi(krv::GetChildText(s, "m_nWerkzeugMagazinPlaetze"));
        e.m_nWerkzeugMagazine = krv::Atoi(krv::GetChildText(s, "m_nWerkzeugMagazine"));
        entries.push_back(std::move(e));
    }
    return LoadResult::Loaded;
}

// Builds the document from the entries alone, so an element that LoadStructure does not read is
// gone after a rewrite. A new field must therefore be added to both functions under the same name.
bool SaveStructure(const std::filesystem::path& file, const std::vector<MACHINEDATASET>& entries)
{
    pugi::xml_document doc;
    pugi::xml_node root = krv::AppendElement(doc, "VericutXmlStructure");
    pugi::xml_node list = krv::AppendElement(root, "m_list");
    for (const MACHINEDATASET& e : entries) {
        pugi::xml_node node = krv::AppendElement(list, "MachineEntry");
        krv::SetChildText(node, "m_strMachine", e.m_strMachine);
        krv::SetChildText(node, "m_bEnabled", e.m_bEnabled ? "true" : "false");
        pugi::xml_node s = krv::AppendElement(node, "m_machineSetting");
        krv::SetChildText(s, "m_strSweepPath", e.m_strSweepPath);
        krv::SetChildText(s, "m_strToolPath", e.m_strToolPath);
        krv::SetChildText(s, "m_strProjektPath", e.m_strProjektPath);
        krv::SetChildText(s, "m_strNCPath", e.m_strNCPath);
        krv::SetChildText(s, "m_nVorladeMagazinPlaetze", std::to_string(e.m_nVorladeMagazinPlaetze));
        krv::SetChildText(s, "m_nWerkzeugMagazinPlaetze", std::to_string(e.m_nWerkzeugMagazinPlaetze));
        krv::SetChildText(s, "m_nWerkzeugMagazine", std::to_string(e.m_nWerkzeugMagazine));
    }
    return krv::SaveXmlFileAtomically(doc, file, "\t");
}

}  // namespace

// Without a manager or a configuration directory m_File stays empty; Read then creates nothing and
// the defaults stay.
CVericut::CVericut()
{
    const CGlobalMachineManager* manager = g_pGlobalMachineManager;
    std::string machine;
    if (manager != nullptr) {
        const std::string directory = manager->GetDirectoryMainKonfiguration();
        if (!directory.empty())
            m_File = krv::JoinPath(directory, "Vericut.xml");
        machine = manager->GetRealMachineID().GetMachineType();
    }
    Read(machine);
}

CVericut::CVericut(const std::filesystem::path& file, const std::string& machine) : m_File(file)
{
    Read(machine);
}

void CVericut::Read(const std::string& machine)
{
    // Reset first, because the early return and a search without a match both leave this value:
    // disabled, machine "None".
    m_DataSet = MACHINEDATASET();
    std::vector<MACHINEDATASET> entries;
    LoadResult result = LoadStructure(m_File, entries);
    if (result == LoadResult::Missing && !m_File.empty()) {
        // A new file with one disabled entry for this machine. A file that exists
        // but cannot be read is left alone, so nothing the user wrote is lost.
        MACHINEDATASET fresh;
        // Replaces the default name "None", so that the search below finds the new entry after the
        // reload.
        fresh.m_strMachine = machine;
        fresh.m_strSweepPath.clear();
        if (WriteEntry(m_File, fresh))
            result = LoadStructure(m_File, entries);
    }
    if (result != LoadResult::Loaded)
        return;
    // The first entry with exactly this name wins. If the file has none, the defaults stay and no
    // entry is added.
    for (const MACHINEDATASET& e : entries) {
        if (e.m_strMachine == machine) {
            m_DataSet = e;
            break;
        }
    }
}

bool CVericut::WriteEntry(const std::filesystem::path& file, const MACHINEDATASET& entry)
{
    // Held from loading to saving; otherwise two writers could load the same list and the later
    // save would drop the other's entry.
    std::lock_guard lock(WriteLock());
    std::vector<MACHINEDATASET> entries;
    if (LoadStructure(file, entries) == LoadResult::Broken)
        return false;  // never replace a file that could not be read
    bool replaced = false;
    // Every entry of that name is overwritten in place, so the order is kept. With entries A and
    // B, writing B changes the second, and writing C gives A, B, C.
    for (MACHINEDATASET& e : entries) {
        if (e.m_strMachine == entry.m_strMachine) {
            e = entry;
            replaced = true;
        }
    }
    if (!replaced)
        entries.push_back(entry);
    return SaveStructure(file, entries);
}
