#pragma once
// The host's profile services: the profile list (the names of the
// installation's profile files, and of database profiles asked for) and the
// profile cache. The manager points to them while they exist; they go before
// the module does, because they hold profile-data objects that the module made.
//
// The profile database is the module's own (frame/ModuleProfileDatabase.h),
// opened from the registry stand-in's "Connect" value on the first load: the
// host carries its own copy of the profile code, whose database loaders would
// not take the module's profile-data objects for their own classes, so it
// hands over none.

#include <memory>
#include <string>
#include <vector>

class CGlobalMachineManager;
class CGlobalMachineAccess;
class CProfilDatenListe;
class CProfilDaten;
class ProfilDatenCache;

namespace krvhost {

class HostProfiles {
public:
    explicit HostProfiles(CGlobalMachineManager& manager);
    // Clears the manager's pointers, then frees the list and the cache.
    ~HostProfiles();
    HostProfiles(const HostProfiles&) = delete;
    HostProfiles& operator=(const HostProfiles&) = delete;

    // Fills the list with one entry of the access object's profile-data class
    // per profile file ("<article>.<nn>") of the manager's profile folder,
    // named after the file; answers how many.
    int ReadProfileList(CGlobalMachineAccess& access);
    // Adds an entry of that name unless the list has one; answers whether it added one.
    bool AddToList(CGlobalMachineAccess& access, const std::string& name);
    // Takes the entry of that name out of the list again.
    void RemoveFromList(const std::string& name);

    CProfilDatenListe& List() { return *list_; }
    ProfilDatenCache& Cache() { return *cache_; }

private:
    CGlobalMachineManager& manager_;
    std::unique_ptr<CProfilDatenListe> list_;
    std::unique_ptr<ProfilDatenCache> cache_;
};

// The lines that describe one profile side by side as the database and the
// profile file give it (either may be null), a '*' marking values that differ,
// followed by the contour polygons of the first one given. Texts in UTF-8.
std::vector<std::string> DescribeProfile(const CProfilDaten* fromDatabase, const CProfilDaten* fromFile);

}  // namespace krvhost
