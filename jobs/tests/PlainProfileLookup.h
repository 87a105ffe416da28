#pragma once
// A profile lookup for the tests that need a profile under any name and
// nothing of its data: a plain profile record of that name, status 0.

#include <memory>
#include <string>

#include "frame/GlobalMachineManager.h"
#include "profiles/ProfilDaten.h"
#include "profiles/ProfilPointer.h"

namespace jobtest {

inline bool PlainProfile(CGlobalMachineManager&, const std::string& name, CProfilPointer& holder, int, int)
{
    auto p = std::make_unique<CProfilDaten>();
    p->m_strName = name;
    p->m_nStatus = 0;
    holder.Uebernehmen(std::move(p));
    return true;
}

}  // namespace jobtest
