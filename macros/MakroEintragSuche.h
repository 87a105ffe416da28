#pragma once
// Which macro call of a part machining made a machine entry, and the
// converted macro that embeds that call. The part machining data answers
// both through these lookups over its calls and entries.

#include <vector>

class CBasisEintrag;
class CBasisEintragListe;
class CConvertMacro;
class CConvertMacro_pArray;
class CMakroEintrag;

// The first call one of whose step indexes designates the entry in the
// entries; null when none. A step index outside the list designates nothing.
CMakroEintrag* FindMakroEintrag(const std::vector<CMakroEintrag*>& calls, const CBasisEintragListe& entries,
                                const CBasisEintrag* entry);
// The converted macro that embeds that call; null when none.
CConvertMacro* GetConvertMacroFromBasisEintrag(const CConvertMacro_pArray& macros,
                                               const std::vector<CMakroEintrag*>& calls,
                                               const CBasisEintragListe& entries, const CBasisEintrag* entry);
