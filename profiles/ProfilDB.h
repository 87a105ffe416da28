#pragma once
// CProfilDB: the profile database as the module sees it: a primary database
// and an optional secondary one that holds customer-specific articles and
// wins where it has the article.
//
// "flags" selects the databases: 1 = both, 2 = primary only, 4 = secondary
// only. The secondary counts only when it is available and not switched off.
//
// Where the connections come from: the registry stand-in (krv::Settings),
// key "SOFTWARE\Halvexo\Trevan\ProfileDatabase":
//   "Connect"           ODBC connection string of the primary database;
//                       default "ODBC;DSN=Microsoft Access-Datenbank"
//   "ConnectSecondary"  the secondary database; none when missing or empty
//   "MachineType"       dword, the machine type of the tables (default 5, YRK)
//   "TextEncoding"      "UTF-8" or "Windows-1252"; default: UTF-8 for SQLite
//                       data sources and PostgreSQL ones in client encoding
//                       UTF8, else Windows-1252
// A connection string is either a data source name ("DSN=Profile") or a
// driver with its file ("DRIVER=SQLite3;DATABASE=profiles.db"); a relative
// DATABASE of an SQLite driver belongs to the folder of the settings file
// (for a server's driver it names the database on the server). Passwords in a
// connection string never appear in messages.
//
// The profile data reach it through IProfilDatenbankZugriff: the host opens
// it and installs it with SetProfilDatenbankZugriff.

#include <cstdint>
#include <string>
#include <string_view>

#include "profiles/ProfilDatenbankZugriff.h"
#include "profiles/ProfileDatabase.h"

namespace krv {
class Settings;
}

class CProfilDB : public IProfilDatenbankZugriff {
public:
    static constexpr int kBoth = 1;
    static constexpr int kPrimary = 2;
    static constexpr int kSecondary = 4;
    static constexpr const char* kSettingsKey = "SOFTWARE\\Halvexo\\Trevan\\ProfileDatabase";
    static constexpr const char* kDefaultConnect = "ODBC;DSN=Microsoft Access-Datenbank";

    CProfilDB() = default;
    CProfilDB(const CProfilDB&) = delete;
    CProfilDB& operator=(const CProfilDB&) = delete;

    int m_nMachineType = 5;              // machine type of the tables (suffix)
    bool m_bSecondaryOff = false;        // the secondary database is switched off
    bool m_bSecondaryAvailable = false;  // the secondary database is open
    CProfileDatabase m_PrimaryDatabase;
    CProfileDatabase m_SecondaryDatabase;

    // Opens the databases named in the settings (see above). False with the
    // reason when the primary cannot be opened; a secondary that cannot be
    // opened is left unavailable and named in the error text as well.
    [[nodiscard]] bool OpenFromSettings(const krv::Settings& settings, std::string* error = nullptr);
    // Opens the primary (and, when not empty, the secondary) connection.
    [[nodiscard]] bool Open(std::string_view primary, std::string_view secondary = {}, std::string* error = nullptr);
    void Close();

    // Secondary first, then primary; 2 when one of them has the article (the
    // value is then stored through the pointer), 0 otherwise.
    [[nodiscard]] int LoadMainFixingPosition(const std::string& article, int32_t* pMainFixPos, int flags);
    // Whether "ProfileFixPos" (+ the type suffix with the flag) has rows for
    // the article in one of the selected databases.
    bool ProfileExists(const std::string& article, int fixPos, bool withSuffix, int flags);
    // 2 = loaded, 1 = not loaded. A profile found in the secondary database
    // comes from there (m_bAusZweitdatenbank true); otherwise the primary's
    // load counts.
    [[nodiscard]] int LoadProfile(const std::string& article, int fixPos, CProfilDaten& profile, int flags) override;
    // 0 = loaded, 1 = failed.
    [[nodiscard]] int LoadPolygons(const std::string& article, int fixPos, CContourPolygons& contours, bool withSuffix,
                                   int flags) override;
    // LoadProfile without its own polygon query, then LoadPolygons: the
    // polygons are read once.
    int LoadProfileAndPolygons(const std::string& article, int fixPos, CProfilDaten& profile, int flags,
                               int& polygons) override;

private:
    int LoadProfile(const std::string& article, int fixPos, CProfilDaten& profile, int flags, bool withPolygons);
    bool PrimarySelected(int flags) const { return (flags & (kBoth | kPrimary)) != 0; }
    bool SecondarySelected(int flags) const
    {
        return (flags & (kBoth | kSecondary)) != 0 && m_bSecondaryAvailable && !m_bSecondaryOff &&
               m_SecondaryDatabase.IsOpen();
    }
    void SetMachineType(int type);
};
