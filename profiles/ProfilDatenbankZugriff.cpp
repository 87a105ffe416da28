/*
 * Keeps the installed database interface in one atomic pointer and loads profiles through it,
 * translating the interface's 2 for loaded into 0 for the caller.
 */
#include "profiles/ProfilDatenbankZugriff.h"

#include <atomic>

#include "profiles/ProfilDaten.h"

namespace {
std::atomic<IProfilDatenbankZugriff*> g_pZugriff{nullptr};
}

void SetProfilDatenbankZugriff(IProfilDatenbankZugriff* zugriff)
{
    g_pZugriff.store(zugriff);
}

IProfilDatenbankZugriff* GetProfilDatenbankZugriff()
{
    return g_pZugriff.load();
}

int LoadProfileUnderItsKey(CProfilDaten& profile, int& polygons)
{
    std::string article;
    int fixPos = -1;
    ProfilNameZerlegen(profile.m_strName, article, fixPos);
    // The common data's article number overrides the one in the name, but its fix position is used
    // only when the name yields a negative one.
    if (!profile.m_Common.ArticleNr.empty())
        article = profile.m_Common.ArticleNr;
    if (fixPos < 0)
        fixPos = profile.m_Common.FixPos;
    // Preset to failed, so the answer also holds when no database is installed.
    polygons = 1;
    IProfilDatenbankZugriff* db = GetProfilDatenbankZugriff();
    return (db != nullptr && db->LoadProfileAndPolygons(article, fixPos, profile, 1, polygons) == 2) ? 0 : 1;
}

int IProfilDatenbankZugriff::LoadProfileAndPolygons(const std::string& article, int fixPos, CProfilDaten& profile,
                                                    int flags, int& polygons)
{
    const int loaded = LoadProfile(article, fixPos, profile, flags);
    // Runs second because the suffix choice reads the profile just loaded; it also runs when that
    // load failed.
    polygons = LoadPolygons(article, fixPos, profile.m_Konturen, profile.IsAnlageAlsErweiterung(), flags);
    return loaded;
}
