#include "jobs/Teilabschnitt.h"

#include "platform/Text.h"

IMPLEMENT_DYNCREATE(CTeilabschnitt, CObject)

CTeilabschnitt::CTeilabschnitt(const CTeilabschnitt& other) : CObject(), CPlaceContent()
{
    *this = other;
}

CTeilabschnitt::~CTeilabschnitt() = default;

void CTeilabschnitt::CopyValues(const CTeilabschnitt& other)
{
    m_nStatus = other.m_nStatus;
    m_dLaenge = other.m_dLaenge;
    m_dSchwenkwinkelAnfang = other.m_dSchwenkwinkelAnfang;
    m_dNeigewinkelAnfang = other.m_dNeigewinkelAnfang;
    m_dSchwenkwinkelEnde = other.m_dSchwenkwinkelEnde;
    m_dNeigewinkelEnde = other.m_dNeigewinkelEnde;
    m_strBgName = other.m_strBgName;
    m_strAuftragsNr = other.m_strAuftragsNr;
    m_strPositionsNr = other.m_strPositionsNr;
    m_strInfo = other.m_strInfo;
    m_Sammelliste1 = other.m_Sammelliste1;
    m_Sammelliste2 = other.m_Sammelliste2;
}

CTeilabschnitt& CTeilabschnitt::operator=(const CTeilabschnitt& other)
{
    if (this == &other)
        return *this;
    CopyValues(other);
    m_pBgDaten = other.m_pBgDaten ? std::make_unique<CBgDaten>(*other.m_pBgDaten) : nullptr;
    return *this;
}

void CTeilabschnitt::CopyWithBgDaten(const CTeilabschnitt& other)
{
    if (this == &other)
        return;
    CopyValues(other);
    if (!other.m_pBgDaten)
        return;
    if (!m_pBgDaten)
        m_pBgDaten = std::make_unique<CBgDaten>(other.m_pBgDaten->m_nMaschinenTyp);
    m_pBgDaten->SetProfil(other.m_pBgDaten->GetProfil());
    m_pBgDaten->SetProfil2(other.m_pBgDaten->GetProfil2());
    m_pBgDaten->m_Kopfdaten = other.m_pBgDaten->m_Kopfdaten;
}

void CTeilabschnitt::WerteAusBgDaten(std::unique_ptr<CBgDaten> bg)
{
    m_pBgDaten = std::move(bg);
    if (!m_pBgDaten)
        return;
    const CBgKopfdaten& head = m_pBgDaten->m_Kopfdaten;
    m_nStatus = m_pBgDaten->m_nStatus;
    m_strBgName = head.m_strBgName;
    m_strAuftragsNr = head.m_strAuftragsnummer;
    m_strPositionsNr = head.m_strPositionsnummer;
    m_strInfo = head.m_strInfoDaten;
    m_dLaenge = krv::Atof(head.m_strProfillaenge);
    // The header keeps the angles of the start top view and the end view
    // in the other convention.
    m_dSchwenkwinkelAnfang = 180.0 - head.m_dWinkelAnfangDraufsicht;
    m_dNeigewinkelAnfang = head.m_dWinkelAnfangAnsicht;
    m_dSchwenkwinkelEnde = head.m_dWinkelEndeDraufsicht;
    m_dNeigewinkelEnde = 180.0 - head.m_dWinkelEndeAnsicht;
}

bool CTeilabschnitt::SetLaenge(double length)
{
    m_dLaenge = length;
    if (m_pBgDaten)
        m_pBgDaten->m_Kopfdaten.m_strProfillaenge = krv::Format("%.1f", length);
    return true;
}

const CPartProfile* CTeilabschnitt::GetPartProfile() const
{
    return m_pBgDaten ? m_pBgDaten->GetProfil() : nullptr;
}

bool CTeilabschnitt::GetProfileWidth(double& width) const
{
    const CPartProfile* profile = GetPartProfile();
    if (profile == nullptr)
        return false;
    width = profile->m_dBreite;
    return true;
}
