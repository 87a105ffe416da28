#include "jobs/BgDaten.h"

#include "frame/GlobalMachineManager.h"

IMPLEMENT_DYNCREATE(CBgDaten, CObject)

CBgDaten::CBgDaten(int machineType)
{
    if (machineType == -1)
        m_nMaschinenTyp = g_pGlobalMachineManager ? g_pGlobalMachineManager->GetTypCurrentActivMachine() : 0;
    else
        m_nMaschinenTyp = machineType;
}

CBgDaten::CBgDaten(const CBgDaten& other) : CObject()
{
    *this = other;
}

CBgDaten::~CBgDaten() = default;

CBgDaten& CBgDaten::operator=(const CBgDaten& other)
{
    if (this == &other)
        return *this;
    m_nMaschinenTyp = other.m_nMaschinenTyp;
    m_nStatus = other.m_nStatus;
    m_nPlatzNr = other.m_nPlatzNr;
    m_bFlag = other.m_bFlag;
    m_Kopfdaten = other.m_Kopfdaten;
    m_BasisEintraege.DeepCopy(other.m_BasisEintraege);
    m_BasisEintraege.SetParent(this);
    SetProfil(other.m_pProfil.get());
    SetProfil2(other.m_pProfil2.get());
    m_UebernahmeWerte = other.m_UebernahmeWerte;
    m_UebernahmeListe = other.m_UebernahmeListe;
    return *this;
}

void CBgDaten::SetProfil(const CPartProfile* profile)
{
    m_pProfil = profile ? std::make_unique<CPartProfile>(*profile) : nullptr;
}

void CBgDaten::SetProfil2(const CPartProfile* profile)
{
    m_pProfil2 = profile ? std::make_unique<CPartProfile>(*profile) : nullptr;
}
