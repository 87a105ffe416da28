#pragma once
// ModuleProfileDatabase: the profile database as the module's profile loads
// reach it (IProfilDatenbankZugriff). It answers with the database that the
// host handed to the manager (CGlobalMachineManager::m_pProfilDB) when there
// is one. Otherwise it opens its own CProfilDB on the first load, from the
// registry stand-in (CProfilDB::kSettingsKey, "Connect"), and keeps it in the
// manager while it is open. A failed open is reported once to the host (a
// message box request with the reason, passwords masked) and not tried again
// while this object lives; every load then answers failure.
//
// The database code runs in the module itself (the profile subsystem is part
// of libkrv.so, not of the base library that the host shares): the loaders
// check the classes of the module's profile-data objects.
//
// The access object of this model owns one (made by InitDll); it installs
// itself as the module's profile database and, when it goes, removes itself,
// clears the manager's pointer to its database and closes it.

#include <memory>
#include <mutex>
#include <string>

#include "profiles/ProfilDatenbankZugriff.h"

class CGlobalMachineManager;
class CProfilDB;

class ModuleProfileDatabase : public IProfilDatenbankZugriff {
public:
    explicit ModuleProfileDatabase(CGlobalMachineManager* manager);
    ~ModuleProfileDatabase() override;
    ModuleProfileDatabase(const ModuleProfileDatabase&) = delete;
    ModuleProfileDatabase& operator=(const ModuleProfileDatabase&) = delete;

    [[nodiscard]] int LoadProfile(const std::string& article, int fixPos, CProfilDaten& profile, int flags) override;
    [[nodiscard]] int LoadPolygons(const std::string& article, int fixPos, CContourPolygons& contours, bool withSuffix,
                                   int flags) override;
    int LoadProfileAndPolygons(const std::string& article, int fixPos, CProfilDaten& profile, int flags,
                               int& polygons) override;

    // The host's database, else the own one (opened on first use); null when
    // none can be had.
    CProfilDB* Database();
    // Whether the own database is open (not the host's).
    bool OwnDatabaseOpen() const;
    // Why the own database could not be opened; empty when it was not tried or opened.
    std::string OpenError() const;

private:
    CGlobalMachineManager* m_pManager;
    mutable std::mutex m_Lock;
    std::unique_ptr<CProfilDB> m_pOwn;
    bool m_bTried = false;
    bool m_bOpen = false;
    std::string m_strError;
};
