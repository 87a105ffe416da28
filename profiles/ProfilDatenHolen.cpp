/*
 * Looks up a profile by name in the manager's profile list and completes it in an object that the
 * holder creates for the machine type. The list entry is only read: its data reach the holder's
 * object through the cache or, when the manager has none, by a copy and a database load. Both
 * lookups hold the manager's profile lock from the list search to the end of the load, and the
 * cache takes its own lock inside it. A static object registers them as the manager's lookup
 * service.
 */
#include "profiles/ProfilDatenHolen.h"

#include <chrono>
#include <mutex>

#include "frame/GlobalMachineManager.h"
#include "frame/ManagerServices.h"
#include "profiles/ProfilDatenCache.h"
#include "profiles/ProfilDatenListe.h"
#include "profiles/ProfilPointer.h"

namespace {

// Copies the list entry into the holder's object and completes it (from the
// cache's copy, when it has one, without copying the entry first).
bool Vervollstaendigen(CGlobalMachineManager& manager, const CProfilDaten& eintrag, CProfilDaten& profil)
{
    if (manager.m_pProfilDatenCache != nullptr)
        return manager.m_pProfilDatenCache->AbrufenAus(eintrag, profil, false) == 0;
    profil = eintrag;
    return profil.LadeAusDatenbank(false).ok();
}

// The manager's GetProfileData and GetProfileDataFromTyp forward here while
// this code is loaded.
struct ProfileLookupInstaller {
    ProfileLookupInstaller()
    {
        krv::ProfileLookupService service;
        service.get = &ProfilDatenHolen;
        service.getFromType = &ProfilDatenVomTypHolen;
        krv::SetProfileLookupService(service);
    }
    ~ProfileLookupInstaller() { krv::SetProfileLookupService(krv::ProfileLookupService()); }
} g_ProfileLookupInstaller;

}  // namespace

bool ProfilDatenHolen(CGlobalMachineManager& manager, const std::string& name, CProfilPointer& holder, int,
                      int machineType)
{
    CGlobalMachineAccess* access = manager.GetMachineAccess(machineType);
    if (access == nullptr || !holder.CreateProfilDaten(access))
        return false;
    std::unique_lock lock(manager.m_ProfilCacheLock, std::defer_lock);
    // Gives up after one second, for instance while another thread is in a long database load; the
    // holder already has its new, still unfilled object by then.
    if (!lock.try_lock_for(std::chrono::milliseconds(1000)))
        return false;
    const CProfilDatenListe* liste = manager.m_pProfilDatenListe;
    if (liste == nullptr)
        return false;
    const CProfilDaten* eintrag = liste->FindeProfil(name);
    if (eintrag == nullptr)
        eintrag = liste->FindeProfilMitLage(name, CGlobalMachineManager::UseAllProfileRoations());
    if (eintrag == nullptr)
        return false;
    return Vervollstaendigen(manager, *eintrag, *holder.GetProfil());
}

bool ProfilDatenVomTypHolen(CGlobalMachineManager& manager, const std::string& name, CProfilPointer& holder, int,
                            int machineType, int b)
{
    CGlobalMachineAccess* access = manager.GetMachineAccess(machineType);
    if (access == nullptr)
        return false;
    std::unique_lock lock(manager.m_ProfilCacheLock);
    if (!holder.CreateProfilDaten(access))
        return false;
    const CProfilDatenListe* liste = manager.m_pProfilDatenListe;
    if (liste == nullptr)
        return false;
    CProfilDaten& profil = *holder.GetProfil();
    // An entry found under the exact name is already in the wanted position, so it is returned
    // without being turned.
    if (const CProfilDaten* eintrag = liste->FindeProfil(name))
        return Vervollstaendigen(manager, *eintrag, profil);
    const CProfilDaten* eintrag = liste->FindeProfilMitLage(name, CGlobalMachineManager::UseAllProfileRoations());
    if (eintrag == nullptr)
        eintrag = liste->ProfilPointerFromTyp(name);
    if (eintrag == nullptr)
        return false;
    if (!Vervollstaendigen(manager, *eintrag, profil))
        return false;
    // Turns the holder's object only, after the cache took its copy, so the kept copy stays in the
    // list entry's position. A nonzero b also admits profiles whose lay-on is an extension.
    return profil.SetzeLageAusName(name, false, b != 0);
}
