#pragma once
// Helpers shared by the envelope operations of collision boxes.

#include "foundation/KollQuader.h"

// E becomes the axis-parallel envelope box of the bounds (min, max): offset 0,
// extent max - min, insertion vector at the centre, placed corners, no motion.
// The other fields of E stay.
void KollQuaderHuelleBilden(CKollQuader& E, const CVektor& min, const CVektor& max);
// An envelope box is valid when every extent component is at least 1e-5 in magnitude.
bool KollQuaderHuelleGueltig(const CKollQuader& E);
// Widens (min, max) by the bounds of the box.
void KollQuaderGrenzenVereinigen(CKollQuader& q, CVektor& min, CVektor& max);
// The two halves of a sweep: their slices appended to L (when given) one
// after the other, and (min, max) the bounds of both envelopes.
void KollQuaderHaelftenVereinigen(CKollQuaderArray* L, CKollQuaderArray& L1, CKollQuaderArray& L2, CKollQuader& E1,
                                  CKollQuader& E2, CVektor& min, CVektor& max);
// The result of a motion that stands: E = the box moved by the offset; L (when
// given) holds one copy of E.
void KollQuaderRuhend(const CKollQuader& quelle, CKollQuader& E, CKollQuaderArray* L, const CVektor& versatz);
