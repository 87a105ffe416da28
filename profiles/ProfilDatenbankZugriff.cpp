#include "profiles/ProfilDatenbankZugriff.h"

#include <atomic>

namespace {
std::atomic<IProfilDatenbankZugriff*> g_pZugriff{nullptr};
}

void SetProfilDatenbankZugriff(IProfilDatenbankZugriff* zugriff) { g_pZugriff.store(zugriff); }

IProfilDatenbankZugriff* GetProfilDatenbankZugriff() { return g_pZugriff.load(); }
