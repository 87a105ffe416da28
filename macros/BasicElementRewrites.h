#pragma once
// Rewrites of a basic element before its entries are registered: an element
// whose start lies a little inside the material is expanded to the first
// wall, and a deep machining through a hollow profile is split into two
// pieces machined from both sides.

#include <memory>
#include <vector>

class CBasisEintrag;
class CConvertMacroBg;
class CMakroEintrag;
class CNewBasicElement;

// Replaces entry by one made from a copy of the element that starts at the
// first wall it meets behind its start (at most 2.0 mm, or the machine
// variable "MaxAutoExpandBasicElement"); the element itself is not changed.
// True when nothing needed expanding or the entry was replaced; false when
// the start could not be brought out of the material. trial, when given,
// receives the trial run of the graphic pass that the test made on a copy of
// the entry, when the entry was left as it was and the pass read only the
// entry's own tables and told the host nothing: the same trial on the entry
// gives the same copy, as long as the entry is not changed. Null otherwise.
bool AutoExpandBasicElement(CNewBasicElement& element, std::unique_ptr<CBasisEintrag>& entry, CMakroEintrag& call,
                            CConvertMacroBg& bg, std::unique_ptr<CBasisEintrag>* trial = nullptr);

// Two pieces of a drilling, arc slot, slot, rectangle or keyhole that passes
// through every wall of the profile deeper than the machine's split depth:
// each machined from one side to 1 mm past the middle. True with the pieces
// appended, false with nothing appended.
bool SplitThroughMachining(std::vector<std::unique_ptr<CNewBasicElement>>& pieces, const CNewBasicElement& element,
                           CConvertMacroBg& bg);

// Whether this machine machines the element in two pieces: its depth is at
// least the machine data's split depth and it lies on the top or bottom side.
bool NeedsDivisionOnMachine(const CNewBasicElement& element);
