/*
 * Publishes the job's three members in the manager for as long as the object lives.
 */
#include "module/LoadedJob_Krv.h"

#include "frame/GlobalMachineManager.h"

CLoadedJob_Krv::CLoadedJob_Krv(CGlobalMachineManager& manager) : m_Manager(manager)
{
    m_Manager.m_pBgKopfdatenListe = &m_Headers;
    m_Manager.m_pProfileList = &m_Bars;
    m_Manager.m_pStatusDaten = &m_Status;
}

CLoadedJob_Krv::~CLoadedJob_Krv()
{
    // Each pointer is cleared only if it is still this job's own, because a successor may already
    // have installed its lists.
    if (m_Manager.m_pBgKopfdatenListe == &m_Headers)
        m_Manager.m_pBgKopfdatenListe = nullptr;
    if (m_Manager.m_pProfileList == &m_Bars)
        m_Manager.m_pProfileList = nullptr;
    if (m_Manager.m_pStatusDaten == &m_Status)
        m_Manager.m_pStatusDaten = nullptr;
}
