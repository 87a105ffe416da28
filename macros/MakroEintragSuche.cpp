/*
 * Finds the macro call behind a machine entry, and from it the converted macro. Calls store
 * indexes, so the search compares the entry's address with what each index designates in the list.
 * The lists must therefore belong to the same part machining.
 */
#include "macros/MakroEintragSuche.h"

#include "macros/BasisEintragListe.h"
#include "macros/ConvertMacro.h"
#include "macros/MakroEintrag.h"

CMakroEintrag* FindMakroEintrag(const std::vector<CMakroEintrag*>& calls, const CBasisEintragListe& entries,
                                const CBasisEintrag* entry)
{
    if (entry == nullptr)
        return nullptr;
    for (CMakroEintrag* call : calls) {
        if (call == nullptr)
            continue;
        // An index past the end is skipped, and the first matching call wins.
        for (const std::uint16_t index : call->m_Schritte)
            if (index < entries.size() && entries[index] == entry)
                return call;
    }
    return nullptr;
}

CConvertMacro* GetConvertMacroFromBasisEintrag(const CConvertMacro_pArray& macros,
                                               const std::vector<CMakroEintrag*>& calls,
                                               const CBasisEintragListe& entries, const CBasisEintrag* entry)
{
    const CMakroEintrag* call = FindMakroEintrag(calls, entries, entry);
    return call != nullptr ? macros.GetConvertMacroFromMakroEintrag(call) : nullptr;
}
