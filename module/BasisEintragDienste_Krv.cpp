// What the base-element entries of this module reach above their folder: the
// profile of a part machining, the NC program's approach check, its tool-place
// check and its tool clearance. Installed when the module is loaded.

#include <algorithm>
#include <atomic>
#include <map>
#include <memory>
#include <mutex>

#include "frame/GlobalMachineManager.h"
#include "jobs/BgDaten.h"
#include "machine/SaveMachine.h"
#include "machine/ToolData.h"
#include "macros/BasisEintrag.h"
#include "ncgen/NcProgram_Krv.h"
#include "ncgen/WerkzeugplatzPruefung.h"

namespace {

class BasisEintragDienste_Krv : public krv::BasisEintragDienste {
public:
    bool GetProfilKollisionMaxZ(const CBgDaten* bg, double& z) override
    {
        const CProfilDaten* profile = bg != nullptr ? bg->GetProfil() : nullptr;
        if (profile == nullptr)
            return false;
        z = profile->m_Kenndaten.m_KollisionskurveMax.z;
        return true;
    }
    // The NC program's approach check; no program: result 2. This model's
    // check reads nothing of the program but its class, as the tool-place
    // check does, so it runs on the same program per machine.
    int CheckApproach(CBasisEintrag& entry, std::string& text) override
    {
        text.clear();
        CNcProgram_Krv* nc = PruefProgramm(entry);
        return nc != nullptr ? nc->CheckApproach(entry, text) : 2;
    }
    // The NC program's tool-place check: the head reaches the entry's tool
    // direction with the place's tool.
    bool WerkzeugplatzPruefen(CBasisEintrag& entry, const CToolPlace& place, int flag) override
    {
        CNcProgram_Krv* nc = PruefProgramm(entry);
        return nc != nullptr && krv::WerkzeugplatzPruefen(*nc, entry, place, flag);
    }
    // This machine's clearance: radius minus the largest of shank, holder and
    // upper holder radius, minus 2 mm. The value argument is not used.
    bool WerkzeugFreiraumBerechnen(CBasisEintrag& entry, double& freiraum, double, const CToolPlace& place) override
    {
        CToolData tool;
        if (NcProgramm(entry) == nullptr || !Werkzeug(entry, place, tool))
            return false;
        freiraum = tool.m_dRadius1 - std::max({tool.m_dRadius2, tool.m_dHalterRadius, tool.m_dRadius4}) - 2.0;
        return true;
    }

private:
    // A new NC program of the entry's machine, null when none can be made.
    static std::unique_ptr<CNcProgram_Krv> NcProgramm(const CBasisEintrag& entry)
    {
        std::unique_ptr<CNcProgram_Krv> nc;
        if (g_pGlobalMachineManager == nullptr || !g_pGlobalMachineManager->CreateNcProgram(nc, entry.GetMachineKey()))
            nc.reset();
        return nc;
    }
    // The program of the tool-place and approach checks. They read nothing
    // of a new program but its class (it has no machine copy, and they write
    // nothing into it), so one program per machine serves every check, from
    // any thread, instead of a new one per check (a tool search asks
    // thousands).
    // The program handed out last is found again without the lock: the map
    // keeps its entries where they are, and a program once made stays.
    CNcProgram_Krv* PruefProgramm(const CBasisEintrag& entry)
    {
        const int key = entry.GetMachineKey();
        if (const Pruefplatz* last = m_pLetzterPlatz.load(std::memory_order_acquire);
            last != nullptr && last->first == key)
            return last->second.get();
        std::lock_guard lock(m_PruefLock);
        Pruefplatz& slot = *m_PruefProgramme.try_emplace(key).first;
        if (slot.second == nullptr)
            slot.second = NcProgramm(entry);
        if (slot.second != nullptr)
            m_pLetzterPlatz.store(&slot, std::memory_order_release);
        return slot.second.get();
    }
    using Pruefplatz = std::map<int, std::unique_ptr<CNcProgram_Krv>>::value_type;
    std::mutex m_PruefLock;
    std::map<int, std::unique_ptr<CNcProgram_Krv>> m_PruefProgramme;
    std::atomic<const Pruefplatz*> m_pLetzterPlatz{nullptr};
    static bool Werkzeug(const CBasisEintrag& entry, const CToolPlace& place, CToolData& tool)
    {
        CSaveMachine* proxy = g_pGlobalMachineManager->GetSaveMachinePointer(entry.GetMachineKey());
        return proxy != nullptr && proxy->GetToolData(place, tool);
    }
};

BasisEintragDienste_Krv g_Dienste;

struct Installieren {
    Installieren() { krv::SetBasisEintragDienste(&g_Dienste); }
    ~Installieren() { krv::SetBasisEintragDienste(nullptr); }
} g_Installieren;

}  // namespace
