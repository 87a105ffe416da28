#pragma once
// This model's answers to the host's inspection (frame/ModuleInspection.h):
// the summary of what machine set-up built, and the manager's profile list
// and cache with the profile lookup that krvhost shows.
//
// The profile database is the module's own (module/ModuleProfileDatabase.h),
// opened from the registry stand-in's "Connect" value on the first load.

#include <memory>
#include <string>
#include <vector>

#include "frame/ModuleInspection.h"

class CGlobalMachineManager;
class CGlobalMachineAccess;
class CProfilDatenListe;
class CProfilDaten;
class ProfilDatenCache;

// The inspection that InitDll installs.
const krv::ModuleInspection& ModuleInspectionOfKrv();

// The job of the manager's directories, loaded, prepared and described
// (JobInspection_Krv.cpp).
krv::JobReport DescribeJobOfKrv(CGlobalMachineManager& manager, const std::string& jobFileName);

class HostProfileStore_Krv : public krv::HostProfileStore {
public:
    explicit HostProfileStore_Krv(CGlobalMachineManager& manager);
    // Clears the manager's pointers, then frees the list and the cache.
    ~HostProfileStore_Krv() override;
    HostProfileStore_Krv(const HostProfileStore_Krv&) = delete;
    HostProfileStore_Krv& operator=(const HostProfileStore_Krv&) = delete;

    int ReadProfileList(CGlobalMachineAccess& access) override;
    std::string DatabaseConnection() const override;
    krv::ProfileLookup LookUp(CGlobalMachineAccess& access, const std::string& name) override;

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
