// The profiles at the clamps while a machine entry is machined: the list
// from which the machine builds the clamp contours of the entry's region.

#include "collision/ContourSpindel.h"
#include "machine/Machine_Krv.h"
#include "machine/Magazinplatz.h"
#include "macros/BasisEintrag.h"
#include "profiles/ProfilDaten.h"

bool CContourSpindel::StoerbereichProfile(CMachine_Krv& machine, const CBasisEintrag& entry,
                                          std::vector<std::unique_ptr<CProfilDaten>>& owned,
                                          std::vector<const CProfilDaten*>& list)
{
    owned.clear();
    list.clear();
    const CProfilDaten* profil = entry.GetProfil();
    // An entry bound to no magazine place stands alone at the clamps.
    if (entry.GetBearbeitungseinheit() == -1) {
        list.push_back(profil);
        return true;
    }
    // Bound to a place: the place's neighbours at the same stop stand at the
    // same clamps. A place the machine does not know leaves the clamps
    // unknown, which is no region, never "no interference".
    CMagazinePlaceIdent ident;
    if (!machine.GetMagazinePlaceIdent(entry.GetBearbeitungseinheit(), ident) ||
        !machine.CollectStopProfiles(owned, ident, profil)) {
        owned.clear();
        return false;
    }
    for (const auto& p : owned)
        list.push_back(p.get());
    return true;
}
