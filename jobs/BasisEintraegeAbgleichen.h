#pragma once
// BasisEintraegeAbgleichen: aligns the machine entries of two bar sections of
// the same profile that lie on places P and R (offset by their X distance,
// tolerance 0.05) and collects the equal ones.
//
// Stand-in: matching entries across sections comes with the jobs subsystem;
// until then the two lists stay as they are. Only machines of the FJD kind
// ask for it.

class CMagazinplatz;
class CBasisEintragListe;

void BasisEintraegeAbgleichen(const CMagazinplatz& p, const CMagazinplatz& r, CBasisEintragListe& entriesP,
                              CBasisEintragListe& entriesR);
