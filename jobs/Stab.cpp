#include "jobs/Stab.h"

#include "frame/GlobalMachineManager.h"
#include "platform/Errors.h"
#include "platform/Text.h"

IMPLEMENT_DYNCREATE(CStab, CObject)

CStab::CStab(int machineType)
{
    if (machineType == -1)
        m_nMaschinenTyp = g_pGlobalMachineManager ? g_pGlobalMachineManager->GetTypCurrentActivMachine() : 0;
    else
        m_nMaschinenTyp = machineType;
}

CStab::CStab(const CStab& other) : CObject(), CPlaceContent()
{
    *this = other;
}

CStab::~CStab() = default;

CStab& CStab::operator=(const CStab& other)
{
    if (this == &other)
        return *this;
    m_nArt = other.m_nArt;
    m_nNummer = other.m_nNummer;
    m_nMaschinenTyp = other.m_nMaschinenTyp;
    m_Teilabschnitte = other.m_Teilabschnitte;
    for (int i = 0; i < kBgDatenAnzahl; ++i) {
        const auto& bg = other.m_BgDaten[static_cast<std::size_t>(i)];
        m_BgDaten[static_cast<std::size_t>(i)] = bg ? std::make_unique<CBgDaten>(*bg) : nullptr;
    }
    return *this;
}

void CStab::CopyWithBgDaten(const CStab& other)
{
    if (this == &other)
        return;
    m_nArt = other.m_nArt;
    m_nNummer = other.m_nNummer;
    m_nMaschinenTyp = other.m_nMaschinenTyp;
    m_Teilabschnitte.resize(other.m_Teilabschnitte.size());
    for (std::size_t i = 0; i < other.m_Teilabschnitte.size(); ++i)
        m_Teilabschnitte[i].CopyWithBgDaten(other.m_Teilabschnitte[i]);
    for (std::size_t i = 0; i < 2; ++i) {
        const CBgDaten* source = other.m_BgDaten[i].get();
        if (source == nullptr)
            continue;
        if (!m_BgDaten[i])
            m_BgDaten[i] = std::make_unique<CBgDaten>(source->m_nMaschinenTyp);
        m_BgDaten[i]->SetProfil(source->GetProfil());
        m_BgDaten[i]->SetProfil2(source->GetProfil2());
        m_BgDaten[i]->m_Kopfdaten = source->m_Kopfdaten;
    }
}

std::string CStab::GetStabName() const
{
    if (m_nArt != 1 && m_nArt != 2)
        return std::string();
    return krv::Format("%s%05u", m_nArt == 1 ? "Stab_S" : "Stab_E", static_cast<unsigned>(m_nNummer));
}

CBgDaten* CStab::GetBgDaten(int index) const
{
    if (index < 0 || index >= kBgDatenAnzahl)
        return nullptr;
    return m_BgDaten[static_cast<std::size_t>(index)].get();
}

void CStab::SetBgDaten(int index, std::unique_ptr<CBgDaten> bg)
{
    if (index < 0 || index >= kBgDatenAnzahl)
        krv::ThrowRange("CStab::SetBgDaten");
    m_BgDaten[static_cast<std::size_t>(index)] = std::move(bg);
}

std::string CStab::GetBgName() const
{
    const CBgDaten* bg = GetBgDaten(0);
    return bg ? bg->GetName() : std::string();
}

const CPartProfile* CStab::GetPartProfile() const
{
    const CBgDaten* bg = GetBgDaten(0);
    return bg ? bg->GetProfil() : nullptr;
}

bool CStab::GetProfileWidth(double& width) const
{
    const CPartProfile* profile = GetPartProfile();
    if (profile == nullptr)
        return false;
    width = profile->m_dBreite;
    return true;
}
