#pragma once
// The NC program's tool-place check of a machine entry: whether the entry can
// be machined with a tool place. On this machine that is whether the head of
// the place's unit can point the place's tool along the entry's tool
// direction within the unit's axis boundaries; the swivel angles found for
// it become the entry's, and the candidates found its swivel triples.

class CBasisEintrag;
class CNcProgram;
class CToolPlace;

namespace krv {

// The program needs no machine copy: without one the machine is read through
// its proxy. flag is the caller's check value; it stands where preferred head
// angles would be given, and callers give none, so the candidate of the
// entry's preset angles is taken, or else the first one.
bool WerkzeugplatzPruefen(CNcProgram& program, CBasisEintrag& entry, const CToolPlace& place, int flag);

}  // namespace krv
