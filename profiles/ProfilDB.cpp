/*
 * Opens one or two databases and directs each query by the flags and by whether the secondary is
 * open and switched on. For a profile the secondary is loaded after the primary and replaces its
 * result only when that load succeeds; the main fix position is asked of the secondary first. The
 * machine type is held here and in both database objects and selects the suffix of the table
 * names, so it is set before anything is opened.
 */
#include "profiles/ProfilDB.h"

#include <filesystem>
#include <memory>
#include <optional>

#include "foundation/HeaderConstants.h"
#include "platform/Settings.h"
#include "platform/Text.h"
#include "profiles/ProfilDaten.h"

namespace {

// A relative DATABASE of the connection string belongs to the folder of the
// settings file where it names a file: with the SQLite driver. For a server
// (PostgreSQL) it is the database's name.
std::string ResolveDatabasePath(const std::string& connect, const std::filesystem::path& settingsFile)
{
    if (krv::FindNoCase(krv::GetConnectionAttribute(connect, "DRIVER"), "sqlite") == std::string::npos)
        return connect;
    const std::string file = krv::GetConnectionAttribute(connect, "DATABASE");
    if (file.empty() || settingsFile.empty())
        return connect;
    const std::filesystem::path p(file);
    if (p.is_absolute())
        return connect;
    // With settings in /data/cfg/settings.ini, DATABASE=../db/p.db becomes /data/db/p.db;
    // lexically_normal folds the path as text, without looking at the disk.
    return krv::SetConnectionAttribute(connect, "DATABASE",
                                       (settingsFile.parent_path() / p).lexically_normal().string());
}

void OpenOne(CProfileDatabase& db, std::string_view connect, const std::string& encoding)
{
    if (krv::EqualsNoCase(encoding, "UTF-8") || krv::EqualsNoCase(encoding, "UTF8"))
        db.Open(connect, krv::TextEncoding::Utf8);
    else if (krv::EqualsNoCase(encoding, "Windows-1252") || krv::EqualsNoCase(encoding, "CP1252"))
        db.Open(connect, krv::TextEncoding::Bytes);
    else
        db.OpenAuto(connect);
}

}  // namespace

void CProfilDB::SetMachineType(int type)
{
    m_nMachineType = type;
    m_PrimaryDatabase.m_nMachineType = type;
    m_SecondaryDatabase.m_nMachineType = type;
}

bool CProfilDB::OpenFromSettings(const krv::Settings& settings, std::string* error)
{
    const std::filesystem::path file = settings.GetPath();
    std::string primary = settings.GetString(kSettingsKey, "Connect").value_or(kDefaultConnect);
    // value_or covers a missing entry only; one with nothing but blanks needs this test to reach
    // the default.
    if (krv::Trim(primary).empty())
        primary = kDefaultConnect;
    const std::string secondary = settings.GetString(kSettingsKey, "ConnectSecondary").value_or("");
    const std::string encoding = settings.GetString(kSettingsKey, "TextEncoding").value_or("");
    SetMachineType(static_cast<int>(settings.GetDword(kSettingsKey, "MachineType").value_or(5)));
    // Also clears m_bSecondaryAvailable, so a secondary from an earlier opening is not selected
    // when the new settings name none.
    Close();
    std::string text;
    bool ok = true;
    try {
        OpenOne(m_PrimaryDatabase, ResolveDatabasePath(krv::StripOdbcPrefix(primary), file), encoding);
    } catch (const krv::OdbcError& e) {
        text = "Profile database " + krv::MaskConnectionString(primary) + ": " + e.what();
        ok = false;
    }
    // Tried even when the primary failed, so that one call reports both; ok stays as the primary
    // left it.
    if (!krv::Trim(secondary).empty()) {
        try {
            OpenOne(m_SecondaryDatabase, ResolveDatabasePath(krv::StripOdbcPrefix(secondary), file), encoding);
            m_bSecondaryAvailable = true;
        } catch (const krv::OdbcError& e) {
            if (!text.empty())
                text += "\n";
            text += "Secondary profile database " + krv::MaskConnectionString(secondary) + ": " + e.what();
        }
    }
    if (error)
        *error = text;
    return ok;
}

bool CProfilDB::Open(std::string_view primary, std::string_view secondary, std::string* error)
{
    // m_nMachineType is public and may have been set directly; this passes it on to both database
    // objects.
    SetMachineType(m_nMachineType);
    Close();
    try {
        m_PrimaryDatabase.OpenAuto(primary);
        if (!secondary.empty()) {
            // A failure here makes Open return false although the primary is already open;
            // OpenFromSettings would go on without the secondary.
            m_SecondaryDatabase.OpenAuto(secondary);
            m_bSecondaryAvailable = true;
        }
        return true;
    } catch (const krv::OdbcError& e) {
        if (error)
            *error = e.what();
        return false;
    }
}

void CProfilDB::Close()
{
    m_PrimaryDatabase.Close();
    m_SecondaryDatabase.Close();
    m_bSecondaryAvailable = false;
}

int CProfilDB::LoadMainFixingPosition(const std::string& article, int32_t* pMainFixPos, int flags)
{
    if (SecondarySelected(flags) && m_SecondaryDatabase.LoadMainFixingPosition(article, pMainFixPos) == 0)
        return 2;
    if (PrimarySelected(flags) && m_PrimaryDatabase.LoadMainFixingPosition(article, pMainFixPos) == 0)
        return 2;
    return 0;
}

bool CProfilDB::ProfileExists(const std::string& article, int fixPos, bool withSuffix, int flags)
{
    const std::string table =
        withSuffix ? cstrDbProfileFixpos + CProfileDatabase::TableSuffix(m_nMachineType) : cstrDbProfileFixpos;
    bool exists = false;
    if (PrimarySelected(flags) && m_PrimaryDatabase.RecordExists(table, article, fixPos, true))
        exists = true;
    if (SecondarySelected(flags) && m_SecondaryDatabase.RecordExists(table, article, fixPos, true))
        exists = true;
    return exists;
}

int CProfilDB::LoadProfile(const std::string& article, int fixPos, CProfilDaten& profile, int flags)
{
    return LoadProfile(article, fixPos, profile, flags, true);
}

int CProfilDB::LoadProfileAndPolygons(const std::string& article, int fixPos, CProfilDaten& profile, int flags,
                                      int& polygons)
{
    // One read transaction per database for the whole load.
    std::optional<CProfileDatabase::ReadScope> primary, secondary;
    if (PrimarySelected(flags))
        primary.emplace(m_PrimaryDatabase);
    if (SecondarySelected(flags))
        secondary.emplace(m_SecondaryDatabase);
    const int loaded = LoadProfile(article, fixPos, profile, flags, false);
    // Comes after LoadProfile because IsAnlageAlsErweiterung is asked of the profile just filled
    // and chooses the table. It runs even when nothing was loaded, and both read scopes last until
    // the return.
    polygons = LoadPolygons(article, fixPos, profile.m_Konturen, profile.IsAnlageAlsErweiterung(), flags);
    return loaded;
}

int CProfilDB::LoadProfile(const std::string& article, int fixPos, CProfilDaten& profile, int flags, bool withPolygons)
{
    if (article.empty())
        return 1;
    bool loaded = false;
    if (PrimarySelected(flags) && m_PrimaryDatabase.LoadProfile(article, fixPos, profile, withPolygons) == 0) {
        profile.m_bAusZweitdatenbank = false;
        loaded = true;
    }
    if (SecondarySelected(flags) && ProfileExists(article, -1, true, kSecondary)) {
        // The secondary loads into a copy, so that a load that fails part-way
        // does not leave a mix of both databases in the profile.
        std::unique_ptr<CObject> object = profile.GetRuntimeClass()->CreateObject();
        // CreateObject makes an object of the profile's own class, so the virtual assignment
        // carries a subclass's data both ways. The copy starts with what the primary loaded, and
        // fields the secondary's load does not set keep those values.
        if (auto* scratch = dynamic_cast<CProfilDaten*>(object.get())) {
            *scratch = profile;
            if (m_SecondaryDatabase.LoadProfile(article, fixPos, *scratch, withPolygons) == 0) {
                profile = *scratch;
                profile.m_bAusZweitdatenbank = true;
                return 2;
            }
        }
    }
    // Reached when the secondary is not selected, lacks the article or failed to load it; the
    // primary's result then decides.
    return loaded ? 2 : 1;
}

int CProfilDB::LoadPolygons(const std::string& article, int fixPos, CContourPolygons& contours, bool withSuffix,
                            int flags)
{
    // Emptied before any query so that contours of an earlier profile do not outlast a failed
    // load; the envelope is not cleared here.
    contours.m_KonturPolygone.RemoveAll();
    contours.m_WindingTypes.RemoveAll();
    const std::string table =
        withSuffix ? cstrDbContourPolygons + CProfileDatabase::TableSuffix(m_nMachineType) : cstrDbContourPolygons;
    const int n = withSuffix ? fixPos : -1;
    // A failing primary ends the load before the secondary is asked. Otherwise a selected
    // secondary works on the same contours afterwards and its result is the return value; with no
    // database selected the lists stay empty and 0 is returned.
    if (PrimarySelected(flags) && m_PrimaryDatabase.LoadPolygons(table, article, n, contours) != 0)
        return 1;
    if (SecondarySelected(flags))
        return m_SecondaryDatabase.LoadPolygons(table, article, n, contours);
    return 0;
}
