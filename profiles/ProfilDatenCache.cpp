/*
 * Serves profile data from kept copies and goes to the database only on a miss. The runtime class
 * name picks a map and the profile name an entry in it; a hit is copied into the caller's object
 * and checked there, while a miss is loaded into that object and then copied into the map. The
 * lock covers map access only, so without a lock around the whole lookup two callers could both
 * load the same name, the later copy replacing the earlier.
 */
#include "profiles/ProfilDatenCache.h"

#include <array>

#include "profiles/ProfilPointer.h"

bool ProfilDatenCache::IstCacheKlasse(std::string_view klassenName)
{
    static constexpr std::array<std::string_view, 6> kKlassen{"CProfileDataZt260", "CProfileDataTqs",
                                                              "CProfileDataYrk",   "CProfileDataFjd",
                                                              "CProfileDataHwq",   "CProfileDataNE730"};
    for (std::string_view k : kKlassen)
        if (k == klassenName)
            return true;
    return false;
}

// name may be profil's own m_strName, as in Abrufen, so it must not be used after the assignment,
// which overwrites it.
bool ProfilDatenCache::KopieHolen(std::string_view klasse, const std::string& name, CProfilDaten& profil)
{
    std::lock_guard lock(m_Lock);
    auto m = m_Maps.find(klasse);
    if (m == m_Maps.end())
        return false;
    auto it = m->second.find(name);
    if (it == m->second.end())
        return false;
    profil = *it->second;  // virtual: base record and the class's block
    return true;
}

int ProfilDatenCache::Laden(std::string_view klasse, CProfilDaten& profil, bool laden)
{
    // The name as asked for: the load may change the profile's own.
    const std::string name = profil.m_strName;
    const int ergebnis = profil.LadeAusDatenbank(laden).ok() ? 0 : 1;
    if (ergebnis == 0) {
        // Without a copy the load still counts as a success; the next request for the name just
        // loads again.
        if (std::unique_ptr<CProfilDaten> kopie = ProfilKopieren(profil)) {
            std::lock_guard lock(m_Lock);
            m_Maps[std::string(klasse)][name] = std::move(kopie);
        }
    }
    return ergebnis;
}

int ProfilDatenCache::Abrufen(CProfilDaten& profil, bool laden)
{
    const std::string_view klasse = profil.GetRuntimeClass()->m_lpszClassName;
    if (!IstCacheKlasse(klasse))
        return 1;
    // The check works on the caller's copy, outside the lock.
    if (KopieHolen(klasse, profil.m_strName, profil))
        return profil.Pruefen().ok() ? 0 : 1;
    return Laden(klasse, profil, laden);
}

int ProfilDatenCache::AbrufenAus(const CProfilDaten& eintrag, CProfilDaten& profil, bool laden)
{
    const std::string_view klasse = profil.GetRuntimeClass()->m_lpszClassName;
    // A hit overwrites everything that copying eintrag would write.
    if (IstCacheKlasse(klasse) && KopieHolen(klasse, eintrag.m_strName, profil))
        return profil.Pruefen().ok() ? 0 : 1;
    profil = eintrag;
    // An uncached class answers 1 without a load, although profil already holds eintrag's data.
    if (!IstCacheKlasse(klasse))
        return 1;
    return Laden(klasse, profil, laden);
}

int ProfilDatenCache::GetAnzahl() const
{
    std::lock_guard lock(m_Lock);
    int n = 0;
    // A name kept for two classes counts twice.
    for (const auto& [klasse, map] : m_Maps)
        n += static_cast<int>(map.size());
    return n;
}

bool ProfilDatenCache::Enthaelt(std::string_view klassenName, const std::string& name) const
{
    std::lock_guard lock(m_Lock);
    auto m = m_Maps.find(klassenName);
    return m != m_Maps.end() && m->second.count(name) != 0;
}

void ProfilDatenCache::Leeren()
{
    std::lock_guard lock(m_Lock);
    m_Maps.clear();
}

void ProfilDatenCache::Entfernen(const std::string& name)
{
    std::lock_guard lock(m_Lock);
    for (auto& [klasse, map] : m_Maps)
        map.erase(name);
}
