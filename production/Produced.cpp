/*
 * Keeps a daily XML log of finished bars and profiles. A ready message picks the log file in
 * CProducedMessages, clears out old logs if that file does not exist yet, and goes on to
 * CProduced, which loads the whole document, changes one list in memory and stores the document
 * again. g_LogMutex covers that sequence, so two messages in this process cannot overwrite each
 * other's entries. A log that cannot be read is renamed and a fresh one begun; if the renaming
 * fails, the message is not logged and the file stays as it is.
 */
#include "production/Produced.h"

#include <cerrno>
#include <cstdio>
#include <mutex>
#include <system_error>

#include <pugixml.hpp>

#include "foundation/FileHelpers.h"
#include "foundation/Helpers.h"
#include "frame/GlobalMachineManager.h"
#include "frame/MachineIdentifier.h"
#include "machine/WorkInfo.h"
#include "platform/Text.h"
#include "platform/Xml.h"

namespace fs = std::filesystem;

// Log of the latest ProfileNotifyReady call, guarded by g_FileNameMutex. In update mode it
// outlives midnight and also a change of the directory argument.
fs::path CProducedMessages::m_strFileName;

namespace {

constexpr int kKeepDays = 365;
constexpr const char* kExtension = "prd";
// The literal is split because a hex escape takes every hex digit that follows: joined, the two f
// of the next piece would become part of \xF6. Before "scht" no split is needed.
constexpr const char* kStillOpen = "PRD_Datei ist noch ge\xF6"
                                   "ffnet und kann daher nicht gel\xF6scht werden.";

// One lock for every read-change-write of a log file, and the file name.
std::mutex g_LogMutex;
std::mutex g_FileNameMutex;
std::mutex g_ClockMutex;
std::function<std::time_t()> g_Clock;

std::tm LocalTime(std::time_t t)
{
    std::tm tm{};
    localtime_r(&t, &tm);
    return tm;
}

// An unset value leaves the attribute out; an empty string writes an empty attribute.
void PutText(pugi::xml_node node, const char* name, const std::optional<std::string>& value)
{
    if (value)
        krv::SetAttribute(node, name, *value);
}

void PutChild(pugi::xml_node node, const char* name, const std::optional<std::string>& value)
{
    if (value)
        krv::SetChildText(node, name, *value);
}

std::optional<std::string> Text(pugi::xml_node node, const char* name)
{
    return krv::FindAttribute(node, name);
}

std::optional<std::string> ChildText(pugi::xml_node node, const char* name)
{
    pugi::xml_node child = node.child(name);
    if (!child)
        return std::nullopt;
    return krv::GetText(child);
}

// Integers and booleans as the log writes them; false for anything else.
bool ParseInt64(const std::optional<std::string>& text, int64_t& out)
{
    // An absent value is no error and leaves out at the caller's preset, 0 for BG_Count.
    if (!text)
        return true;
    long long v = 0;
    int used = 0;
    // %n gives the characters read and is not counted in the result of sscanf. "12" passes with
    // used 2, "12x" fails because 2 is not its size 3, and an empty text fails as nothing is
    // converted.
    if (std::sscanf(text->c_str(), "%lld%n", &v, &used) != 1 || used != static_cast<int>(text->size()))
        return false;
    out = v;
    return true;
}

bool ParseBool(const std::optional<std::string>& text, bool& out)
{
    if (!text)
        return true;
    if (*text == "true" || *text == "1")
        out = true;
    else if (*text == "false" || *text == "0")
        out = false;
    else
        return false;
    return true;
}

// The names written here have to match ReadEntry, which takes a missing number as absent rather
// than wrong: a name changed on one side would silently read as the default.
void WriteEntry(pugi::xml_node node, const CProduced_Entry& e)
{
    PutText(node, "Job", e.m_Jobname);
    PutText(node, "ElementName", e.m_ElementName);
    PutText(node, "Laenge", e.m_Profillaenge);
    PutText(node, "ArtikelNr", e.m_Artikel);
    PutText(node, "Objekt", e.m_ObjektName);
    PutText(node, "Color", e.m_strColor);
    krv::SetAttribute(node, "BG_Count", std::to_string(e.m_bgCount));
    PutText(node, "TimeOfStartSignal", e.m_TimeOfStartSignal);
    PutText(node, "TimeOfEndSignal", e.m_TimeOfEndSignal);
    krv::SetAttribute(node, "ElementCount", std::to_string(e.m_nElementCount));
    krv::SetAttribute(node, "ManualReadyMessage", e.m_bManReadyMessage ? "true" : "false");
    pugi::xml_node list = node.append_child("m_ProducedBarList");
    for (const CProduced_Bar_Entry& b : e.m_ProducedBarList) {
        pugi::xml_node item = list.append_child("ProducedBar");
        PutChild(item, "ElementName", b.m_ElementName);
        krv::SetChildText(item, "ElementCount", std::to_string(b.m_nElementCount));
        PutChild(item, "UID", b.m_strUID);
        PutChild(item, "Article", b.m_strArtikelnummer);
        PutChild(item, "Position", b.m_strPosition);
    }
}

bool ReadEntry(pugi::xml_node node, CProduced_Entry& e)
{
    e.m_Jobname = Text(node, "Job");
    e.m_ElementName = Text(node, "ElementName");
    e.m_Profillaenge = Text(node, "Laenge");
    e.m_Artikel = Text(node, "ArtikelNr");
    e.m_ObjektName = Text(node, "Objekt");
    e.m_strColor = Text(node, "Color");
    e.m_TimeOfStartSignal = Text(node, "TimeOfStartSignal");
    e.m_TimeOfEndSignal = Text(node, "TimeOfEndSignal");
    int64_t bg = 0;
    // Read as 64 bits so that the range can be tested before narrowing: 2147483648 is refused
    // instead of wrapping to a negative count. One bad number fails the entry, then the document,
    // and Load sets the file aside.
    if (!ParseInt64(Text(node, "BG_Count"), bg) || bg < INT32_MIN || bg > INT32_MAX)
        return false;
    e.m_bgCount = static_cast<int32_t>(bg);
    if (!ParseInt64(Text(node, "ElementCount"), e.m_nElementCount) ||
        !ParseBool(Text(node, "ManualReadyMessage"), e.m_bManReadyMessage))
        return false;
    for (pugi::xml_node item : node.child("m_ProducedBarList").children("ProducedBar")) {
        CProduced_Bar_Entry b;
        b.m_ElementName = ChildText(item, "ElementName");
        b.m_strUID = ChildText(item, "UID");
        b.m_strArtikelnummer = ChildText(item, "Article");
        b.m_strPosition = ChildText(item, "Position");
        if (!ParseInt64(ChildText(item, "ElementCount"), b.m_nElementCount))
            return false;
        e.m_ProducedBarList.push_back(std::move(b));
    }
    return true;
}

bool ReadDocument(const pugi::xml_document& doc, CProduced_Data& data, std::string& error)
{
    pugi::xml_node root = doc.child("CProduced_Data");
    if (!root) {
        error = "no element CProduced_Data";
        return false;
    }
    // A missing list is no error: pugixml gives a null node whose children are an empty range.
    // data may be partly filled when false is returned; Load drops it then.
    for (pugi::xml_node n : root.child("m_ProducedBarList").children("ProducedBar")) {
        CProduced_Entry e;
        if (!ReadEntry(n, e)) {
            error = "unreadable ProducedBar entry";
            return false;
        }
        data.m_ProducedBarList.push_back(std::move(e));
    }
    for (pugi::xml_node n : root.child("m_ProducedProfileList").children("ProducedProfile")) {
        CProduced_Entry e;
        if (!ReadEntry(n, e)) {
            error = "unreadable ProducedProfile entry";
            return false;
        }
        data.m_ProducedProfileList.push_back(std::move(e));
    }
    if (!ParseInt64(Text(root, "ProducedProfile_Count"), data.m_nProducedProfile_Count) ||
        !ParseInt64(Text(root, "ProducedBar_Count"), data.m_nProducedBar_Count)) {
        error = "unreadable count";
        return false;
    }
    return true;
}

// Moves a damaged log aside under a name that is not taken yet.
bool SetAside(const fs::path& file)
{
    const std::tm tm = LocalTime(CProduced::Now());
    std::string base = file.string();
    // Cuts the four characters of ".prd"; the size test keeps the unsigned subtraction from
    // wrapping on a shorter name.
    base.resize(base.size() >= 4 ? base.size() - 4 : 0);
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "_%02d_%02d_%02d", tm.tm_hour, tm.tm_min, tm.tm_sec);
    for (int n = 1; n < 1000; ++n) {
        // X.prd found damaged at 14:05:09 becomes X_14_05_09_broken.prd, or
        // X_14_05_09_2_broken.prd if that name exists. The extension stays the one DeleteOldFiles
        // passes on.
        fs::path target = base + stamp + (n == 1 ? std::string() : "_" + std::to_string(n)) + "_broken.prd";
        std::error_code ec;
        // rename can replace an existing target, so a taken name is skipped; a name that cannot be
        // checked counts as taken.
        if (fs::exists(target, ec) || ec)
            continue;
        fs::rename(file, target, ec);
        if (!ec)
            return true;
        if (ec == std::errc::io_error || ec == std::errc::text_file_busy || ec == std::errc::device_or_resource_busy)
            PostAfxMessageBox(kStillOpen, krv::kMbIconExclamation);
        return false;
    }
    return false;
}

// Loads for a change: a missing file gives an empty document; false when
// a damaged file could not be set aside (then nothing may be written).
bool LoadForChange(const fs::path& file, CProduced_Data& data)
{
    bool setAsideFailed = false;
    std::optional<CProduced_Data> loaded = CProduced::Load(file, &setAsideFailed);
    if (setAsideFailed)
        return false;
    // A damaged file that was renamed away also arrives here without a document, so the log starts
    // again from empty while the old entries stay in the _broken file.
    data = loaded ? std::move(*loaded) : CProduced_Data();
    return true;
}

bool NoCaseEqual(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

bool SpecialMode(const CGlobalMachineManager* manager)
{
    return manager != nullptr && manager->GetVersionNrPlcInterface(CMachineIdentifier::kTypeKrv) >= 2.0 &&
           manager->GetRealMachineID().IsZT260();
}

}  // namespace

// ---- Entries -----------------------------------------------------------------

CProduced_Bar_Entry CProduced_Bar_Entry::Neu()
{
    CProduced_Bar_Entry b;
    b.m_ElementName = "";
    b.m_strUID = "";
    b.m_strArtikelnummer = "";
    b.m_strPosition = "";
    return b;
}

CProduced_Entry CProduced_Entry::Neu(const std::string& elementName, const std::string& artikel, int32_t bgCount,
                                     int64_t elementCount, bool manReady)
{
    // m_Profillaenge and m_ObjektName are not set here. InsertBarEntry fills both,
    // InsertProfileEntry just the object name, so a new profile entry is written without the
    // attribute Laenge.
    CProduced_Entry e;
    e.m_ElementName = elementName;
    e.m_Artikel = artikel;
    e.m_bgCount = bgCount;
    e.m_nElementCount = elementCount;
    e.m_bManReadyMessage = manReady;
    e.m_Jobname = "";
    e.m_TimeOfStartSignal = "";
    e.m_TimeOfEndSignal = "";
    e.m_strColor = "";
    return e;
}

// ---- CProduced ---------------------------------------------------------------

void CProduced::SetClock(std::function<std::time_t()> clock)
{
    std::lock_guard<std::mutex> lock(g_ClockMutex);
    g_Clock = std::move(clock);
}

std::time_t CProduced::Now()
{
    std::lock_guard<std::mutex> lock(g_ClockMutex);
    // The clock runs with g_ClockMutex held, so it must not call Now or SetClock itself: the mutex
    // is not recursive. Callers may already hold g_LogMutex or g_FileNameMutex here, which fixes
    // the locking order.
    return g_Clock ? g_Clock() : std::time(nullptr);
}

std::string CProduced::FormatTime(std::time_t t)
{
    const std::tm tm = LocalTime(t);
    char text[48];
    std::snprintf(text, sizeof text, "%02d.%02d.%04d  %02d:%02d:%02d", tm.tm_mday, tm.tm_mon + 1, tm.tm_year + 1900,
                  tm.tm_hour, tm.tm_min, tm.tm_sec);
    return text;
}

// Takes no lock and may rename the file, so InsertBarEntry and InsertProfileEntry reach it with
// g_LogMutex held. The result is nullopt both for a missing file, without a message, and for a
// damaged one; setAsideFailed tells whether a damaged file is still in place under its name.
std::optional<CProduced_Data> CProduced::Load(const fs::path& file, bool* setAsideFailed)
{
    if (setAsideFailed != nullptr)
        *setAsideFailed = false;
    std::error_code ec;
    if (!fs::exists(file, ec))
        return std::nullopt;
    pugi::xml_document doc;
    std::string error;
    CProduced_Data data;
    if (krv::LoadXmlFile(doc, file, &error) && ReadDocument(doc, data, error))
        return data;
    PostAfxMessageBox(error, krv::kMbIconExclamation);
    // SetAside stands first in the condition so that the renaming also happens when the caller
    // passes no flag.
    if (!SetAside(file) && setAsideFailed != nullptr)
        *setAsideFailed = true;
    return std::nullopt;
}

bool CProduced::Store(const CProduced_Data& data, const fs::path& file)
{
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("CProduced_Data");
    krv::SetAttribute(root, "ProducedProfile_Count", std::to_string(data.m_nProducedProfile_Count));
    krv::SetAttribute(root, "ProducedBar_Count", std::to_string(data.m_nProducedBar_Count));
    pugi::xml_node bars = root.append_child("m_ProducedBarList");
    for (const CProduced_Entry& e : data.m_ProducedBarList)
        WriteEntry(bars.append_child("ProducedBar"), e);
    pugi::xml_node profiles = root.append_child("m_ProducedProfileList");
    for (const CProduced_Entry& e : data.m_ProducedProfileList)
        WriteEntry(profiles.append_child("ProducedProfile"), e);
    std::string error;
    // The first log of an installation makes its output folder.
    std::error_code ec;
    // A bare file name has no parent path to create. ec is not looked at; a folder that could not
    // be made shows up as a failed save below.
    if (!file.parent_path().empty())
        fs::create_directories(file.parent_path(), ec);
    if (!krv::SaveXmlFileAtomically(doc, file, "\t", &error)) {
        PostAfxMessageBox(error, krv::kMbIconExclamation);
        return false;
    }
    return true;
}

// Works in one of three ways. Without a profile name and outside special mode, the bar gets a row
// of its own. With a profile name it is added to the profile entries of that name, and no time or
// count is recorded. In special mode without a profile name nothing is changed or stored and the
// result is still true.
bool CProduced::InsertBarEntry(const fs::path& file, const std::string& elementName, const std::string& laenge,
                               const std::string& artikel, int64_t elementCount, int signalKind,
                               const std::string& jobName, const std::string& profilName, const std::string& objektName,
                               const std::string& color, bool special, bool manReady)
{
    std::lock_guard<std::mutex> lock(g_LogMutex);
    CProduced_Data data;
    if (!LoadForChange(file, data))
        return false;
    if (!special && profilName.empty()) {
        // Name and element count together are the key. A second message for the same pair updates
        // the time and texts of the row, while m_bManReadyMessage keeps the value it was created
        // with.
        CProduced_Entry* entry = nullptr;
        for (CProduced_Entry& e : data.m_ProducedBarList)
            if (e.m_ElementName.value_or("") == elementName && e.m_nElementCount == elementCount) {
                entry = &e;
                break;
            }
        if (entry == nullptr) {
            data.m_ProducedBarList.push_back(CProduced_Entry::Neu(elementName, "", 0, elementCount, manReady));
            entry = &data.m_ProducedBarList.back();
        }
        (signalKind == 1 ? entry->m_TimeOfStartSignal : entry->m_TimeOfEndSignal) = FormatTime(Now());
        entry->m_Jobname = jobName;
        entry->m_ObjektName = objektName;
        entry->m_Artikel = artikel;
        entry->m_Profillaenge = laenge;
        entry->m_strColor = color;
        data.m_nProducedBar_Count = static_cast<int64_t>(data.m_ProducedBarList.size());
        return Store(data, file);
    }
    if (!profilName.empty()) {
        // There is no break, so each entry of that name receives the bar, finished ones included.
        // The profile name ignores case, the bar name does not. If no entry matches, the document
        // is stored with its lists unchanged.
        for (CProduced_Entry& e : data.m_ProducedProfileList) {
            if (!NoCaseEqual(e.m_ElementName.value_or(""), profilName))
                continue;
            CProduced_Bar_Entry* item = nullptr;
            for (CProduced_Bar_Entry& b : e.m_ProducedBarList)
                if (b.m_ElementName.value_or("") == elementName) {
                    item = &b;
                    break;
                }
            if (item == nullptr) {
                e.m_ProducedBarList.push_back(CProduced_Bar_Entry::Neu());
                item = &e.m_ProducedBarList.back();
            }
            item->m_ElementName = elementName;
        }
        return Store(data, file);
    }
    return true;
}

bool CProduced::InsertProfileEntry(bool newEntryMode, const std::string& elementName, const std::string& artikel,
                                   int64_t elementCount, const fs::path& file, int32_t bgCount, int signalKind,
                                   const std::string& jobName, const std::string& objektName,
                                   const std::vector<CProduced_Bar_Entry>& bars, std::optional<std::time_t> endTime,
                                   bool manReady)
{
    std::lock_guard<std::mutex> lock(g_LogMutex);
    CProduced_Data data;
    if (!LoadForChange(file, data))
        return false;
    // Open means started and not ended, for the same element, count and job. An entry with an end
    // time no longer matches, so a later message for it makes a new row.
    auto isOpen = [&](const CProduced_Entry& e) {
        return e.m_ElementName.value_or("") == elementName && e.m_nElementCount == elementCount &&
               e.m_Jobname.value_or("") == jobName && !e.m_TimeOfStartSignal.value_or("").empty() &&
               e.m_TimeOfEndSignal.value_or("").empty();
    };
    std::vector<CProduced_Entry>& list = data.m_ProducedProfileList;
    CProduced_Entry* entry = nullptr;
    // Update mode carries on with the first open entry and leaves its article and bgCount as they
    // are. New-entry mode removes the open entries of this key, so two start signals in a row
    // leave one open row, with the later time.
    if (!newEntryMode) {
        for (CProduced_Entry& e : list)
            if (isOpen(e)) {
                e.m_bManReadyMessage = manReady;
                entry = &e;
                break;
            }
    } else {
        std::erase_if(list, isOpen);
    }
    if (entry == nullptr) {
        list.push_back(CProduced_Entry::Neu(elementName, artikel, bgCount, elementCount, manReady));
        entry = &list.back();
    }
    if (signalKind == 1)
        entry->m_TimeOfStartSignal = FormatTime(Now());
    else
        entry->m_TimeOfEndSignal = FormatTime(endTime ? *endTime : Now());
    if (entry->m_ProducedBarList.empty()) {
        entry->m_ProducedBarList = bars;
    } else {
        // New bars are compared by name with the list as it was, not with each other: a list of A
        // and a message with A, B, B gives A, B, B.
        std::vector<CProduced_Bar_Entry> add;
        for (const CProduced_Bar_Entry& b : bars) {
            bool known = false;
            for (const CProduced_Bar_Entry& have : entry->m_ProducedBarList)
                known = known || have.m_ElementName == b.m_ElementName;
            if (!known)
                add.push_back(b);
        }
        entry->m_ProducedBarList.insert(entry->m_ProducedBarList.end(), add.begin(), add.end());
    }
    entry->m_Jobname = jobName;
    entry->m_ObjektName = objektName;
    data.m_nProducedProfile_Count = static_cast<int64_t>(list.size());
    return Store(data, file);
}

// ---- CProducedMessages -------------------------------------------------------

fs::path CProducedMessages::GetFilename(const fs::path& directory)
{
    // Uses the local calendar day, so the first call after local midnight names a new log. Each
    // part has two digits: tm_year 125 gives 25.
    const std::tm tm = LocalTime(CProduced::Now());
    char name[64];
    std::snprintf(name, sizeof name, "Produced_%02d_%02d_%02d.%s", tm.tm_year % 100, tm.tm_mon + 1, tm.tm_mday,
                  kExtension);
    return directory / name;
}

void CProducedMessages::DeleteOldFiles(const fs::path& directory)
{
    RemoveOldFiles(directory.string(), kExtension, kKeepDays);
}

void CProducedMessages::BarNotifyReady(const CWorkInfo& info)
{
    const CGlobalMachineManager* manager = g_pGlobalMachineManager;
    if (manager != nullptr)
        BarNotifyReady(info, manager->GetDirectoryFehlerprotokolle(-2));
}

void CProducedMessages::ProfileNotifyReady(const CWorkInfo& info)
{
    const CGlobalMachineManager* manager = g_pGlobalMachineManager;
    if (manager != nullptr)
        ProfileNotifyReady(info, manager->GetDirectoryFehlerprotokolle(-2));
}

bool CProducedMessages::BarNotifyReady(const CWorkInfo& info, const fs::path& directory)
{
    const fs::path file = GetFilename(directory);
    std::error_code ec;
    // Ties the clean-up to the first message of a day: once InsertBarEntry has made the file,
    // later messages skip it.
    if (!fs::exists(file, ec))
        DeleteOldFiles(directory);
    const bool special = SpecialMode(g_pGlobalMachineManager);
    const auto& t = info.m_strTexte;
    // Signal kind 2 sets the end time. Bars go to today's file, while ProfileNotifyReady may still
    // be using an earlier one.
    return CProduced::InsertBarEntry(file, t[CWorkInfo::kElementName], t[CWorkInfo::kProfilLaenge],
                                     t[CWorkInfo::kArtikel], info.m_nElementCount, 2, t[CWorkInfo::kJobName],
                                     t[CWorkInfo::kProfilName], t[CWorkInfo::kObjektName], info.m_strColor, special,
                                     info.m_bManReady);
}

bool CProducedMessages::ProfileNotifyReady(const CWorkInfo& info, const fs::path& directory)
{
    const CGlobalMachineManager* manager = g_pGlobalMachineManager;
    // Update mode continues an open entry instead of replacing it. InsertProfileEntry looks for
    // that entry in one file, so a name that changed at midnight would miss an entry started the
    // day before.
    const bool update = SpecialMode(manager) || (manager != nullptr && manager->GetRealMachineID().IsNE730());
    fs::path file;
    {
        std::lock_guard<std::mutex> lock(g_FileNameMutex);
        // Update mode keeps the file of the previous call; without one, today's.
        if (!update || m_strFileName.empty())
            m_strFileName = GetFilename(directory);
        // Copied under the lock, so the file work below runs without g_FileNameMutex and a
        // parallel call cannot change the path it uses.
        file = m_strFileName;
    }
    std::error_code ec;
    if (!fs::exists(file, ec))
        DeleteOldFiles(directory);
    std::vector<CProduced_Bar_Entry> bars;
    for (const CBarInfo& b : info.m_BarInfos) {
        CProduced_Bar_Entry item = CProduced_Bar_Entry::Neu();
        item.m_ElementName = b.m_strTexte[4];
        item.m_strArtikelnummer = b.m_strTexte[0];
        item.m_strPosition = b.m_strTexte[1];
        item.m_strUID = b.m_strTexte[2];
        bars.push_back(std::move(item));
    }
    const auto& t = info.m_strTexte;
    return CProduced::InsertProfileEntry(!update, t[CWorkInfo::kElementName], t[CWorkInfo::kArtikel],
                                         info.m_nElementCount, file, info.m_nBgCount, 2, t[CWorkInfo::kJobName],
                                         t[CWorkInfo::kObjektName], bars, info.m_tEndSignal, info.m_bManReady);
}
