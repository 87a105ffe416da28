#pragma once
// Matching the saw cuts of two neighbouring parts of the same profile on two
// magazine places: pairs of "B000024" entries that describe the same cut are
// replaced by one entry stretched over the distance between the places, so
// that the common cut is made once.

#include <memory>

#include "macros/BasisEintragListe.h"

class CBasisEintrag;
class CMagazinplatz;
class CProfilDaten;

// Matches the entries of place A with those of place B (both lists owned by
// the caller). Every "B000024" pair found leaves both lists; when every
// "B000024" entry found its partner, the merged entries are appended to
// entriesB. True when every "B000024" entry was matched. With checkOnly the
// answer is the same and both lists stay as they are. False, with the lists untouched, when a place holds no part with
// BG data or the two profiles differ.
bool BasisEintraegeAbgleichen(CBasisEintragListe& entriesA, CBasisEintragListe& entriesB, const CMagazinplatz& placeA,
                              const CMagazinplatz& placeB, bool checkOnly);
// The pair test of two "B000024" entries on side 1 or 3.
bool BasisEintraegeGleich(const CBasisEintrag& a, const CBasisEintrag& b);
// Both profiles exist and their Y and Z extents differ by 0.05 at most.
bool ProfileGleich(const CProfilDaten* a, const CProfilDaten* b);
// A copy of b stretched by distance and evaluated again (the machine's lock
// is released around the evaluation); null when it cannot be evaluated.
std::unique_ptr<CBasisEintrag> BasisEintragVerlaengern(const CBasisEintrag& b, double distance);
