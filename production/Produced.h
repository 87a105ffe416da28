#pragma once
// The produced-bar log: a daily XML file "Produced_YY_MM_DD.prd" in the
// error-protocol directory that lists the parts ("ProducedBar" entries) and
// the profiles, i.e. bars, ("ProducedProfile" entries) finished that day.
//
// CProducedMessages is the entry point; CProduced reads and writes the
// document (CProduced_Data with CProduced_Entry and CProduced_Bar_Entry).
// Every change loads, changes and stores the whole file under one lock of
// the process, the file is replaced atomically, and a file that cannot be
// read is set aside as "..._HH_mm_ss_broken.prd" (never overwritten: a
// taken name gets a number) before a new one is started. When a damaged
// file cannot be set aside, nothing is written, so it is not lost.

#include <ctime>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class CWorkInfo;

// A bar of a finished profile.
struct CProduced_Bar_Entry {
    std::optional<std::string> m_ElementName;
    int64_t m_nElementCount = 0;
    std::optional<std::string> m_strUID;
    std::optional<std::string> m_strArtikelnummer;
    std::optional<std::string> m_strPosition;

    // A new item: every text empty.
    static CProduced_Bar_Entry Neu();
};

// A finished part or profile. A text that was never set is not written.
struct CProduced_Entry {
    std::optional<std::string> m_Jobname;
    std::optional<std::string> m_ElementName;
    std::optional<std::string> m_Profillaenge;
    std::optional<std::string> m_Artikel;
    std::optional<std::string> m_ObjektName;
    std::optional<std::string> m_strColor;
    int32_t m_bgCount = 0;
    std::optional<std::string> m_TimeOfStartSignal;
    std::optional<std::string> m_TimeOfEndSignal;
    int64_t m_nElementCount = 0;
    bool m_bManReadyMessage = false;
    std::vector<CProduced_Bar_Entry> m_ProducedBarList;

    // A new entry: job, times and colour empty, length and object unset.
    static CProduced_Entry Neu(const std::string& elementName, const std::string& artikel, int32_t bgCount,
                               int64_t elementCount, bool manReady);
};

struct CProduced_Data {
    std::vector<CProduced_Entry> m_ProducedBarList;
    std::vector<CProduced_Entry> m_ProducedProfileList;
    int64_t m_nProducedProfile_Count = 0;
    int64_t m_nProducedBar_Count = 0;
};

class CProduced {
public:
    // The clock of the log (local time); tests set their own.
    static void SetClock(std::function<std::time_t()> clock);
    static std::time_t Now();
    // "dd.MM.yyyy  HH:mm:ss" in local time.
    static std::string FormatTime(std::time_t t);

    // The document of the file; nothing when the file is missing or damaged.
    // A damaged file is set aside (see above); *setAsideFailed tells when
    // that did not succeed.
    static std::optional<CProduced_Data> Load(const std::filesystem::path& file, bool* setAsideFailed = nullptr);
    // Writes the document atomically; false (with a message box) on failure.
    static bool Store(const CProduced_Data& data, const std::filesystem::path& file);

    // Signal kind 1 records a start signal, any other an end signal.
    static bool InsertBarEntry(const std::filesystem::path& file, const std::string& elementName,
                               const std::string& laenge, const std::string& artikel, int64_t elementCount,
                               int signalKind, const std::string& jobName, const std::string& profilName,
                               const std::string& objektName, const std::string& color, bool special, bool manReady);
    static bool InsertProfileEntry(bool newEntryMode, const std::string& elementName, const std::string& artikel,
                                   int64_t elementCount, const std::filesystem::path& file, int32_t bgCount,
                                   int signalKind, const std::string& jobName, const std::string& objektName,
                                   const std::vector<CProduced_Bar_Entry>& bars, std::optional<std::time_t> endTime,
                                   bool manReady);
};

class CProducedMessages {
public:
    // A finished part / a finished profile (bar), logged in the error-protocol
    // directory of the manager, or in the given directory.
    static void BarNotifyReady(const CWorkInfo& info);
    static void ProfileNotifyReady(const CWorkInfo& info);
    static bool BarNotifyReady(const CWorkInfo& info, const std::filesystem::path& directory);
    static bool ProfileNotifyReady(const CWorkInfo& info, const std::filesystem::path& directory);

    // Today's log file in the directory.
    static std::filesystem::path GetFilename(const std::filesystem::path& directory);
    // Removes log files older than 365 days.
    static void DeleteOldFiles(const std::filesystem::path& directory);

private:
    static std::filesystem::path m_strFileName;  // last file of ProfileNotifyReady
};
