#pragma once
// The tool lookups that connect the machine's tool stocks with the tool
// assignment of a machine entry.

#include "machine/ToolPlace.h"

class CBasisEintrag;

// Removes the candidates whose tool's place carries the fourth flag (the one
// that is also the assignment's priority place becomes the chosen place) and
// finds the flagged priority place among the enabled places of the place map
// as the preferred place while no chosen place is valid. Always true.
bool ChooseFlaggedToolPlace(CBasisEintrag* entry, CToolPlaceArray& candidates, CToolPlace& chosenPlace,
                            CToolPlace& preferredPlace);
