#pragma once
// ProfilDatenCache: fully loaded copies of profile data, one map per
// profile-data class, keyed by profile name, so that the database is read
// once per profile. The manager owns it.
//
// Only successful loads are kept: after a failed database load the next
// request for that name tries the database again.
//
// The maps have a lock of their own, held only while a map is read or
// written (never during a database load); the manager's profile lock
// (ProfilDatenHolen.h) still serialises whole lookups.

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "profiles/ProfilDaten.h"

class ProfilDatenCache {
public:
    ProfilDatenCache() = default;
    ProfilDatenCache(const ProfilDatenCache&) = delete;
    ProfilDatenCache& operator=(const ProfilDatenCache&) = delete;

    // Completes the profile. Miss: its LadeAusDatenbank(laden) is called and,
    // when it succeeded, a copy is kept; the answer is that call's. Hit: the
    // kept copy is copied into the profile; 0 when its Pruefen answers 0,
    // else 1. A profile of none of the cached classes gives 1.
    int Abrufen(CProfilDaten& profil, bool laden = false);
    // The same for a profile that is to be completed as a copy of eintrag
    // (profil = eintrag, then Abrufen): a hit copies the kept copy, keyed by
    // profil's class and eintrag's name, without copying eintrag first.
    int AbrufenAus(const CProfilDaten& eintrag, CProfilDaten& profil, bool laden = false);

    // Whether the class is one the cache keeps (ZT260, TQS, YRK, FJD, HWQ, NE730).
    static bool IstCacheKlasse(std::string_view klassenName);
    int GetAnzahl() const;
    bool Enthaelt(std::string_view klassenName, const std::string& name) const;
    void Leeren();
    // Drops one name from every class's map (after the profile changed).
    void Entfernen(const std::string& name);

private:
    // Copies the kept copy of (klasse, name) into profil; false when none is kept.
    bool KopieHolen(std::string_view klasse, const std::string& name, CProfilDaten& profil);
    // The miss: loads profil from the database and keeps a copy when it succeeded.
    int Laden(std::string_view klasse, CProfilDaten& profil, bool laden);

    mutable std::mutex m_Lock;
    // class name -> (profile name -> copy)
    std::map<std::string, std::map<std::string, std::unique_ptr<CProfilDaten>>, std::less<>> m_Maps;
};
