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

int IProfilDatenbankZugriff::LoadProfileAndPolygons(const std::string& article, int fixPos, CProfilDaten& profile,
                                                    int flags, int& polygons)
{
    const int loaded = LoadProfile(article, fixPos, profile, flags);
    polygons = LoadPolygons(article, fixPos, profile.m_Konturen, profile.IsAnlageAlsErweiterung(), flags);
    return loaded;
}
