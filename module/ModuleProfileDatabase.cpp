/*
 * Forwards each profile load to the CProfilDB that Database() picks anew for that call, and
 * answers 1 where there is none. m_Lock guards the choice and the state of the own database; the
 * load itself runs after Database() has released it.
 */
#include "module/ModuleProfileDatabase.h"

#include "foundation/Helpers.h"
#include "frame/GlobalMachineManager.h"
#include "platform/Settings.h"
#include "profiles/ProfilDB.h"

namespace {
constexpr unsigned kMbIconError = 0x10;  // the host's message-box style: error icon, OK button
}

ModuleProfileDatabase::ModuleProfileDatabase(CGlobalMachineManager* manager) : m_pManager(manager)
{
    SetProfilDatenbankZugriff(this);
}

ModuleProfileDatabase::~ModuleProfileDatabase()
{
    // Another access object may have installed itself since; its registration must stay.
    if (GetProfilDatenbankZugriff() == this)
        SetProfilDatenbankZugriff(nullptr);
    std::lock_guard lock(m_Lock);
    if (m_pOwn) {
        // The manager may point to a different database by now, which is not this object's to
        // clear.
        if (m_pManager != nullptr && m_pManager->m_pProfilDB == m_pOwn.get())
            m_pManager->m_pProfilDB = nullptr;
        m_pOwn->Close();
    }
}

CProfilDB* ModuleProfileDatabase::Database()
{
    std::lock_guard lock(m_Lock);
    if (m_pManager == nullptr)
        return nullptr;
    // Tested before m_bTried, so a database the host hands over after a failed open is still used.
    // Once the own database is open, later calls find it here too.
    if (m_pManager->m_pProfilDB != nullptr)
        return m_pManager->m_pProfilDB;
    if (m_bTried)
        return nullptr;
    m_bTried = true;
    m_pOwn = std::make_unique<CProfilDB>();
    std::string error;
    m_bOpen = m_pOwn->OpenFromSettings(krv::Settings::Instance(), &error);
    if (!m_bOpen) {
        m_strError = error;
        m_pOwn.reset();
        PostAfxMessageBox(error, kMbIconError);
        return nullptr;
    }
    // This text goes only to the host and not into m_strError, so OpenError() stays empty when the
    // own database did open.
    if (!error.empty())  // the secondary database could not be opened
        PostAfxMessageBox(error, krv::kMbIconExclamation);
    m_pManager->m_pProfilDB = m_pOwn.get();
    return m_pOwn.get();
}

bool ModuleProfileDatabase::OwnDatabaseOpen() const
{
    std::lock_guard lock(m_Lock);
    return m_bOpen;
}

std::string ModuleProfileDatabase::OpenError() const
{
    std::lock_guard lock(m_Lock);
    return m_strError;
}

int ModuleProfileDatabase::LoadProfile(const std::string& article, int fixPos, CProfilDaten& profile, int flags)
{
    CProfilDB* db = Database();
    return db != nullptr ? db->LoadProfile(article, fixPos, profile, flags) : 1;
}

int ModuleProfileDatabase::LoadPolygons(const std::string& article, int fixPos, CContourPolygons& contours,
                                        bool withSuffix, int flags)
{
    CProfilDB* db = Database();
    return db != nullptr ? db->LoadPolygons(article, fixPos, contours, withSuffix, flags) : 1;
}

int ModuleProfileDatabase::LoadProfileAndPolygons(const std::string& article, int fixPos, CProfilDaten& profile,
                                                  int flags, int& polygons)
{
    CProfilDB* db = Database();
    if (db == nullptr) {
        // Both the return value and polygons report the failure, so a caller that looks at only
        // one of them still sees it.
        polygons = 1;
        return 1;
    }
    return db->LoadProfileAndPolygons(article, fixPos, profile, flags, polygons);
}
