/*
 * Copies a bar section, fills it from part machining data and works out how much length its angled
 * cuts add. Values flow from a CBgDaten or its header into the section's own fields; SetLaenge
 * goes the other way and keeps the header's length text in step. Both ways of copying share
 * CopyValues and differ only in how they treat the owned m_pBgDaten. That pointer may be null, and
 * the profile queries then answer null or false.
 */
#include "jobs/Teilabschnitt.h"

#include <cmath>
#include <numbers>

#include "jobs/BgKopfdaten.h"
#include "platform/Text.h"

IMPLEMENT_DYNCREATE(CTeilabschnitt, CObject)

CTeilabschnitt::CTeilabschnitt() = default;

CTeilabschnitt::CTeilabschnitt(const CTeilabschnitt& other) : CObject(), CPlaceContent()
{
    *this = other;
}

CTeilabschnitt::~CTeilabschnitt() = default;

// Leaves out m_pBgDaten, which the callers handle differently. A new field must be added here, or
// both ways of copying lose it.
void CTeilabschnitt::CopyValues(const CTeilabschnitt& other)
{
    m_dRaumVorher = other.m_dRaumVorher;
    m_dRaumNachher = other.m_dRaumNachher;
    m_nFlag = other.m_nFlag;
    m_nStatus = other.m_nStatus;
    m_Flags = other.m_Flags;
    m_Positionen = other.m_Positionen;
    m_dLaenge = other.m_dLaenge;
    m_dSchwenkwinkelAnfang = other.m_dSchwenkwinkelAnfang;
    m_dNeigewinkelAnfang = other.m_dNeigewinkelAnfang;
    m_dSchwenkwinkelEnde = other.m_dSchwenkwinkelEnde;
    m_dNeigewinkelEnde = other.m_dNeigewinkelEnde;
    m_Zaehler = other.m_Zaehler;
    m_bExtraSchnittAnfang = other.m_bExtraSchnittAnfang;
    m_bExtraSchnittEnde = other.m_bExtraSchnittEnde;
    m_strBgName = other.m_strBgName;
    m_strAuftragsNr = other.m_strAuftragsNr;
    m_strPositionsNr = other.m_strPositionsNr;
    m_strInfo = other.m_strInfo;
    m_FehlerInfo = other.m_FehlerInfo;
    m_Sammelliste1 = other.m_Sammelliste1;
    m_Sammelliste2 = other.m_Sammelliste2;
}

CTeilabschnitt& CTeilabschnitt::operator=(const CTeilabschnitt& other)
{
    if (this == &other)
        return *this;
    CopyValues(other);
    // A deep copy, so the two sections never share a BG; a source without one clears this
    // section's.
    m_pBgDaten = other.m_pBgDaten ? std::make_unique<CBgDaten>(*other.m_pBgDaten) : nullptr;
    return *this;
}

void CTeilabschnitt::CopyWithBgDaten(const CTeilabschnitt& other)
{
    if (this == &other)
        return;
    CopyValues(other);
    // Unlike assignment, a source without a BG leaves this section's own BG in place.
    if (!other.m_pBgDaten)
        return;
    if (!m_pBgDaten)
        m_pBgDaten = std::make_unique<CBgDaten>(other.m_pBgDaten->m_nMaschinenTyp);
    m_pBgDaten->m_Profil = other.m_pBgDaten->m_Profil;
    m_pBgDaten->m_Profil2 = other.m_pBgDaten->m_Profil2;
    m_pBgDaten->m_Kopfdaten = other.m_pBgDaten->m_Kopfdaten;
}

void CTeilabschnitt::WerteAusBgDaten(std::unique_ptr<CBgDaten> bg)
{
    m_pBgDaten = std::move(bg);
    // With a null BG the section's other values stay as they were.
    if (!m_pBgDaten)
        return;
    m_nStatus = m_pBgDaten->m_nStatus;
    // The name is set here because WerteAusBgKopfdaten doesn't touch it.
    m_strBgName = m_pBgDaten->m_Kopfdaten.m_strBgName;
    WerteAusBgKopfdaten(m_pBgDaten->m_Kopfdaten);
}

void CTeilabschnitt::WerteAusBgKopfdaten(const CBgKopfdaten& head, bool* changed)
{
    // The header keeps the start top view and the end view angles in the
    // other convention (180 minus).
    const double laenge = krv::Atof(head.m_strProfillaenge);
    // A header angle of 60 becomes 120 here, while a square cut stays 90.
    const double w1 = 180.0 - head.m_dWinkelAnfangDraufsicht;
    const double w2 = head.m_dWinkelAnfangAnsicht;
    const double w3 = head.m_dWinkelEndeDraufsicht;
    const double w4 = 180.0 - head.m_dWinkelEndeAnsicht;
    // Must run before the assignments below, which would make every comparison equal. Numbers
    // count as changed only beyond 0.01.
    if (changed) {
        *changed = m_strAuftragsNr != head.m_strAuftragsnummer || m_strPositionsNr != head.m_strPositionsnummer ||
                   m_strInfo != head.m_strInfoDaten || std::abs(m_dLaenge - laenge) > 0.01 ||
                   std::abs(m_dSchwenkwinkelAnfang - w1) > 0.01 || std::abs(m_dNeigewinkelAnfang - w2) > 0.01 ||
                   std::abs(m_dSchwenkwinkelEnde - w3) > 0.01 || std::abs(m_dNeigewinkelEnde - w4) > 0.01;
    }
    m_strAuftragsNr = head.m_strAuftragsnummer;
    m_strPositionsNr = head.m_strPositionsnummer;
    m_strInfo = head.m_strInfoDaten;
    m_dLaenge = laenge;
    m_dSchwenkwinkelAnfang = w1;
    m_dNeigewinkelAnfang = w2;
    m_dSchwenkwinkelEnde = w3;
    m_dNeigewinkelEnde = w4;
}

bool CTeilabschnitt::GetWinkelZugaben(double& atStart, double& atEnd) const
{
    const CProfilDaten* profile = GetPartProfile();
    if (profile == nullptr)
        return false;
    const PROFIL_KENNDATEN_BASIS& k = profile->m_Kenndaten;
    const double width = k.m_KollisionskurveMax.y - k.m_KollisionskurveMin.y;
    const double height = k.m_KollisionskurveMax.z - k.m_KollisionskurveMin.z;
    // Only the deviation from a square cut counts, so 45 and 135 give the same result. With a
    // width of 200, a swivel of 45 adds tan(45) * 200 = 200 and a tilt of 90 adds nothing.
    auto tanDeg = [](double a) { return std::tan(std::abs(a - 90.0) * std::numbers::pi / 180.0); };
    atStart = tanDeg(m_dSchwenkwinkelAnfang) * width + tanDeg(m_dNeigewinkelAnfang) * height;
    atEnd = tanDeg(m_dSchwenkwinkelEnde) * width + tanDeg(m_dNeigewinkelEnde) * height;
    return true;
}

bool CTeilabschnitt::SetLaenge(double length)
{
    m_dLaenge = length;
    // The text is rounded but m_dLaenge is not: 1234.56 is stored as "1234.6", which differs by
    // 0.04 when read back.
    if (m_pBgDaten)
        m_pBgDaten->m_Kopfdaten.m_strProfillaenge = krv::Format("%.1f", length);
    return true;
}

CProfilDaten* CTeilabschnitt::GetProfilDaten() const
{
    return m_pBgDaten ? m_pBgDaten->GetProfilDaten() : nullptr;
}

const CProfilDaten* CTeilabschnitt::GetPartProfile() const
{
    return m_pBgDaten ? m_pBgDaten->GetProfil() : nullptr;
}

bool CTeilabschnitt::GetProfileWidth(double& width) const
{
    const CProfilDaten* profile = GetPartProfile();
    if (profile == nullptr)
        return false;
    // The width comes from m_dProfilLaenge, the field in which CombineStopParts stores the
    // greatest profile width.
    width = profile->m_Kenndaten.m_dProfilLaenge;
    return true;
}
