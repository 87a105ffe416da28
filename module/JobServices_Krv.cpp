// The job services of this module: the machine model reaches the job's part
// headers, counts and finished-bar handling through them, the header list
// the bars that carry a part, and the finished-part and finished-bar
// handling the produced-bar log. Installed when the module is loaded.

#include "frame/GlobalMachineManager.h"
#include "jobs/BgKopfdatenPtrArray.h"
#include "jobs/Fertigmeldung.h"
#include "jobs/JobServices.h"
#include "jobs/ProfileList.h"
#include "production/Produced.h"

namespace {

CJobServices g_JobServices;

// The daily produced-bar log in the manager's error-protocol directory.
class ProducedLog_Krv : public krv::ProducedLog {
public:
    void BarNotifyReady(const CWorkInfo& record) override { CProducedMessages::BarNotifyReady(record); }
    void ProfileNotifyReady(const CWorkInfo& record) override { CProducedMessages::ProfileNotifyReady(record); }
} g_ProducedLog;

// The header list asks the job's bar list for the bars that carry a part
// (by bar index, kind + 10 x number).
bool BarOfJob(uint32_t index, krv::BarProfileInfo& info)
{
    const CProfileList* bars = g_pGlobalMachineManager ? g_pGlobalMachineManager->m_pProfileList : nullptr;
    const CStab* bar = bars ? bars->StabFromIndex(static_cast<int>(index)) : nullptr;
    if (bar == nullptr)
        return false;
    info.profilTyp = bar->GetProfilTyp();
    info.name = bar->GetStabName();
    return true;
}

struct Installieren {
    Installieren()
    {
        krv::SetMachineJobServices(&g_JobServices);
        krv::SetBarProfileLookup(&BarOfJob);
        krv::SetProducedLog(&g_ProducedLog);
    }
    ~Installieren()
    {
        krv::SetProducedLog(nullptr);
        krv::SetBarProfileLookup(nullptr);
        krv::SetMachineJobServices(nullptr);
    }
} g_Installieren;

}  // namespace
