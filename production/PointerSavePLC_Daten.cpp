/*
 * Lets a caller hold the PLC data record on demand: construction just remembers the proxy, the
 * first GetPointerPLC_Daten locks through it, and Release or the destructor gives it back.
 */
#include "production/PointerSavePLC_Daten.h"

#include "frame/GlobalMachineManager.h"
#include "production/SavePLC_Daten.h"

CPointerSavePLC_Daten::CPointerSavePLC_Daten(int machineKey)
    : m_nMaschine(machineKey),
      m_pProxy(g_pGlobalMachineManager ? g_pGlobalMachineManager->GetSavePLCDatenPointer(machineKey) : nullptr)
{}

CPointerSavePLC_Daten::CPointerSavePLC_Daten(int machineKey, CSavePLC_Daten* proxy)
    : m_nMaschine(machineKey), m_pProxy(proxy)
{}

CPointerSavePLC_Daten::~CPointerSavePLC_Daten()
{
    Release();
}

CPLC_Daten* CPointerSavePLC_Daten::GetPointerPLC_Daten(const std::string& sourceFile, int line)
{
    // While the record is held, a further call does not lock again and its sourceFile and line go
    // unused.
    if (m_pDaten == nullptr && m_pProxy != nullptr)
        m_pProxy->Lock(*this, sourceFile, line);
    return m_pDaten;
}

void CPointerSavePLC_Daten::Release()
{
    if (m_pDaten != nullptr && m_pProxy != nullptr)
        m_pProxy->Release(*this);
}
