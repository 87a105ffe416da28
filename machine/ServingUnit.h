#pragma once
// The machining unit that machines an entry. An entry stores the index of its
// magazine place as its unit index; a machine with a single unit serves all
// its places with that unit, so the unit (and its axis-boundaries record) of
// an entry on a later place is the one unit.

class CMachine;

namespace krv {

// The index of the unit serving unit index i: i itself when the machine has
// such a unit (or no units at all), 0 on a machine with one unit, else -1
// (also for i < 0).
int ServingUnitIndex(const CMachine& machine, int i);

}  // namespace krv
