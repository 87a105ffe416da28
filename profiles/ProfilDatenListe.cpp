/*
 * Answers lookups by halving over a vector of owned records sorted by name, and follows article
 * aliases through a map. Records are added first and then sorted; a lookup before Sortieren can
 * miss entries that exist. The exact search serves the copying lookup and the alias search, while
 * a second search compares only the part before the last point. The pointers handed out belong to
 * the list and end with their entries.
 */
#include "profiles/ProfilDatenListe.h"

#include <algorithm>

#include "platform/Errors.h"
#include "platform/Text.h"
#include "profiles/FixPosition.h"

namespace {

// The name without its last point and what follows.
std::string_view OhneLage(std::string_view name)
{
    // Only the last point counts: "12.34.05" becomes "12.34", and a name without a point stays
    // whole. The result is a view into the argument's characters, so that string must outlive it.
    const auto punkt = name.rfind('.');
    return punkt == std::string_view::npos ? name : name.substr(0, punkt);
}

}  // namespace

void CProfilDatenListe::Sortieren()
{
    // This is the same byte order that compare uses in IndexOf. Equal names keep the order in
    // which they were added, and a lookup may return either of them.
    std::stable_sort(m_Profile.begin(), m_Profile.end(),
                     [](const auto& a, const auto& b) { return a->m_strName < b->m_strName; });
}

CProfilDaten& CProfilDatenListe::GetAt(int index) const
{
    return *krv::At(m_Profile, index, "CProfilDatenListe");
}

int CProfilDatenListe::IndexOf(const std::string& name) const
{
    int lo = 0;
    int hi = static_cast<int>(m_Profile.size()) - 1;
    while (lo <= hi) {
        const int mitte = lo + (hi - lo) / 2;
        const int c = m_Profile[static_cast<size_t>(mitte)]->m_strName.compare(name);
        if (c == 0)
            return mitte;
        if (c < 0)
            lo = mitte + 1;
        else
            hi = mitte - 1;
    }
    return -1;
}

CProfilDaten* CProfilDatenListe::FindeProfil(const std::string& name) const
{
    const int i = IndexOf(name);
    return i < 0 ? nullptr : m_Profile[static_cast<size_t>(i)].get();
}

CProfilDaten* CProfilDatenListe::ProfilPointerFromTyp(const std::string& name) const
{
    const std::string_view key = OhneLage(name);
    int lo = 0;
    int hi = static_cast<int>(m_Profile.size()) - 1;
    while (lo <= hi) {
        const int mitte = lo + (hi - lo) / 2;
        const int c = OhneLage(m_Profile[static_cast<size_t>(mitte)]->m_strName).compare(key);
        // The first hit wins, whatever its position: in a list of just "12.00", "12.01" and
        // "12.02", the middle index 1 is met first, so "12.01" is returned even for "12.02".
        if (c == 0)
            return m_Profile[static_cast<size_t>(mitte)].get();
        if (c < 0)
            lo = mitte + 1;
        else
            hi = mitte - 1;
    }
    return nullptr;
}

bool CProfilDatenListe::GetProfile(CProfilDaten& profil, const std::string& pfad, bool gespiegelt) const
{
    const auto sep = pfad.find_last_of("\\/");
    std::string key = sep == std::string::npos ? pfad : pfad.substr(sep + 1);
    if (gespiegelt) {
        std::string gespiegelterName;
        // A true answer here means that no mirrored position exists. The lookup then fails without
        // trying the unmirrored name, and the caller's profile stays untouched.
        if (GetGespiegelteProfilLage(key, gespiegelterName))
            return false;
        key = gespiegelterName;
    }
    const CProfilDaten* eintrag = FindeProfil(key);
    if (eintrag == nullptr)
        return false;
    profil = *eintrag;
    return true;
}

CProfilDaten* CProfilDatenListe::FindeProfilMitLage(const std::string& name, bool mitJederLage) const
{
    std::string artikel;
    int fixPos = -1;
    ProfilNameZerlegen(name, artikel, fixPos);
    if (name.rfind('.') == std::string::npos)
        fixPos = -1;
    std::string key = artikel;
    for (int schritt = 0; schritt < 9; ++schritt) {
        // The chain ends when an article has no alias or leads back to the start. A loop that
        // bypasses the start, such as A to B to C to B, is ended by the limit of nine steps.
        const auto it = m_Aliase.find(key);
        if (it == m_Aliase.end() || it->second == artikel)
            return nullptr;
        const std::string& alias = it->second;
        if (CProfilDaten* p = FindeProfil(krv::Format("%s.%02d", alias.c_str(), fixPos)))
            return p;
        if (mitJederLage)
            if (CProfilDaten* p = ProfilPointerFromTyp(alias + ".00"))
                return p;
        key = alias;
    }
    return nullptr;
}
