#pragma once
// The conversion of one basic element of the CAM bar model into machine
// entries of a BG: the base element chosen for the element's type with its
// parameters, placed on the machining side its tool axis gives, evaluated
// against the machine, then divided, expanded or replaced where the machine
// needs it and completed by wall entries, infeeds and pre-drillings.

#include <memory>
#include <string>
#include <vector>

#include "camdata/MachiningSetting.h"
#include "macros/ParameterEintrag.h"

class CBasisEintrag;
class CConvertMacroBg;
class CCoordinateSystem;
class CMakroEintrag;
class CNewBasicElement;

// Host texts of the entry descriptions and messages.
namespace krv::konvertierung {
constexpr unsigned kTextStartImProfil = 34506;
constexpr unsigned kTextKeineEbene = 34546;
constexpr unsigned kTextKeinBasiselement = 34542;
}  // namespace krv::konvertierung

// Converts the element into machine entries registered in the BG (entry list,
// the call's step list, the element's generated entries). True when it was
// converted, possibly with warnings (state 2). A deep machining through the
// profile may become two pieces (each expanded to its first wall), standard
// machinings get one entry per wall and entries of base elements 6,
// 18 and 21 are divided into infeeds; a rectangle with sharp corners is made
// by side cuts of a disc cutter.
bool ConvertBasicElement(CNewBasicElement& element, CMakroEintrag& call, CConvertMacroBg& bg, bool wallWise);

// True when the element must be replaced by the pieces it leaves in the list:
// a trial entry that this machine machines in two pieces (deep, on the top or
// bottom side) and that splits through the profile. Tapped holes and
// countersinks are never divided. The element's earlier entries are removed.
bool DivideBasicElementForMachine(std::vector<std::unique_ptr<CNewBasicElement>>& pieces, CNewBasicElement& element,
                                  CMakroEintrag& call, CConvertMacroBg& bg);

// One machine entry for the element (owned by the caller), or null when the
// tool search finds no tool. An entry in state 3 could not be placed.
std::unique_ptr<CBasisEintrag> SelectMachiningMacro(CNewBasicElement& element, const std::string& macroName,
                                                    const std::string& macroText, CConvertMacroBg& bg,
                                                    bool shortTapping, const CBasisEintrag* unitSource,
                                                    double toolReach, const CMachiningSetting* setting);

// The base-element parameter table of the entry from the element; true when complete.
bool FillBaseElementParameters(CBasisEintrag& entry, CParameterArray& table, const CNewBasicElement& element,
                               const CCoordinateSystem& plane, const CCoordinateSystem& entrySystem,
                               const CCoordinateSystem& barSystem);
