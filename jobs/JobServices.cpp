/*
 * Answers the machine model's questions about parts and bars from the job's header search and the
 * manager's profile list, and passes finished pieces on to the handlers of Fertigmeldung. It holds
 * no state of its own.
 */
#include "jobs/JobServices.h"

#include "frame/GlobalMachineManager.h"
#include "jobs/BgKopfdaten.h"
#include "jobs/BgKopfdatenSuche.h"
#include "jobs/Fertigmeldung.h"
#include "jobs/ProfileList.h"
#include "machine/WorkInfo.h"
#include "platform/Text.h"

void CJobServices::ReadBgKopfdaten(const CWorkInfo&) {}

bool CJobServices::HasBgKopfdaten(const std::string& bgName)
{
    return krv::BgKopfdatenSuchen(bgName) != nullptr;
}

bool CJobServices::GetBgCounts(const std::string& bgName, int& target, int& produced)
{
    // When the part is unknown, target and produced keep the caller's values.
    const CBgKopfdaten* header = krv::BgKopfdatenSuchen(bgName);
    if (header == nullptr)
        return false;
    target = krv::Atoi(header->m_strSollAnzahl);
    produced = krv::Atoi(header->m_strIstAnzahl);
    return true;
}

bool CJobServices::IncrementBgCount(const std::string& bgName)
{
    // The name is all the handler needs; it fills the other fields from the part's header.
    CWorkInfo record(bgName);
    return BgFertigmeldungBearbeiten(record);
}

void CJobServices::StabFertigmeldungBearbeiten(const CWorkInfo& record)
{
    // The handler writes into its record, so it gets a copy of the const one. The leading :: on
    // the call is needed, because the bare name would find this member function instead.
    CWorkInfo copy(record);
    ::StabFertigmeldungBearbeiten(copy);
}

bool CJobServices::HasStab(const std::string& barName)
{
    const CProfileList* list = g_pGlobalMachineManager ? g_pGlobalMachineManager->m_pProfileList : nullptr;
    return list != nullptr && list->StabFromName(barName) != nullptr;
}
