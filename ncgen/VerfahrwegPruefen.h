#pragma once
// The travel check of a single machine entry: can the machine travel it?
// Its travel points (the approach from the safety level through its safe
// positions, the retract back up, and its traverse range) are computed and
// checked against the axis limits of its machining unit.

#include <string>

class CBasisEintrag;
class CNcProgram_Krv;

// 0 when the entry can be travelled; 2 when its travel points cannot be
// computed (no machine, unit, spindle contour or safe position); 5 when a
// point lies outside the unit's axis limits; another non-zero status of the
// entry's interference region otherwise. The entry is left as it was (a safe
// position that cannot be found does not mark it failed); text receives the
// reason of a failure that has an error record, else it is emptied.
// An entry not yet bound to a machining unit is checked for the unit of its
// spindle contour at its present offset, and stays unbound; without a
// spindle contour of a unit its travel points cannot be computed (2).
int VerfahrwegPruefen(CNcProgram_Krv& program, CBasisEintrag& entry, std::string& text);
