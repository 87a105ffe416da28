#pragma once
// CProfilDatenListe: the base records of every known profile, sorted by name
// (case-sensitive byte order; the host fills and sorts it), and a table of
// article aliases. The lookups search by halving. No lock of its own: the
// manager's profile lock guards it (ProfilDatenHolen.h).

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "profiles/ProfilDaten.h"

class CProfilDatenListe {
public:
    CProfilDatenListe() = default;
    CProfilDatenListe(const CProfilDatenListe&) = delete;
    CProfilDatenListe& operator=(const CProfilDatenListe&) = delete;

    // The entry of that name, or null.
    CProfilDaten* FindeProfil(const std::string& name) const;
    // An entry of the same article in any fix position (the comparison ignores
    // everything from the last point on); whichever the search meets first.
    CProfilDaten* ProfilPointerFromTyp(const std::string& name) const;
    // Index of the entry of that name, or -1.
    int IndexOf(const std::string& name) const;
    // The entry named by the part of the path after its last backslash (or
    // slash), with the mirrored flag that of the mirrored fix position, copied
    // into the profile (virtual operator=). False when there is none.
    bool GetProfile(CProfilDaten& profil, const std::string& pfad, bool gespiegelt) const;
    // The entry of that name, or null (FindeProfil).
    CProfilDaten* GetProfile(const std::string& name) const { return FindeProfil(name); }
    // Follows the alias table from the name's article, at most 9 steps; with
    // the flag any fix position of an alias counts.
    CProfilDaten* FindeProfilMitLage(const std::string& name, bool mitJederLage) const;

    // ---- Filling (host side) --------------------------------------------------
    void Hinzufuegen(std::unique_ptr<CProfilDaten> profil) { m_Profile.push_back(std::move(profil)); }
    // Sorts by name in the order the lookups need.
    void Sortieren();
    void SetAlias(const std::string& artikel, const std::string& alias) { m_Aliase[artikel] = alias; }
    int GetSize() const { return static_cast<int>(m_Profile.size()); }
    // The entry at the index; outside the list throws krv::RangeError.
    CProfilDaten& GetAt(int index) const;
    void RemoveAll()
    {
        m_Profile.clear();
        m_Aliase.clear();
    }

private:
    std::vector<std::unique_ptr<CProfilDaten>> m_Profile;
    std::map<std::string, std::string> m_Aliase;
};
