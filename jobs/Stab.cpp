/*
 * Keeps a bar's values, its sections and its three owned BG data together: it initialises and
 * copies them, forms the names derived from kind and number, and looks up profile and machine
 * values. Setting the machine type fixes the offsets from which the rest length is then
 * determined, so that order matters in initialisation. Status refresh starts from zero, collects
 * the worst result from the part headers and lets the rest-length check raise it further. The
 * place-content getters answer from the bar BG data and give an empty or null result without it.
 */
#include "jobs/Stab.h"

#include <charconv>

#include "frame/GlobalMachineManager.h"
#include "jobs/BgKopfdatenSuche.h"
#include "jobs/ZahlText.h"
#include "machine/MachineData_Krv.h"
#include "platform/Errors.h"
#include "platform/Text.h"
#include "profiles/ProfilPointer.h"

IMPLEMENT_DYNCREATE(CStab, CObject)

CStab::CStab(int machineType)
{
    Initialisieren(machineType);
}

CStab::CStab(const CStab& other) : CObject(), CPlaceContent()
{
    // The assignment sets every field and copies the sections and the BG
    // data: nothing is to be initialised before it.
    *this = other;
}

CStab::~CStab()
{
    BgDatenLoeschen();
}

void CStab::Initialisieren(int machineType)
{
    // The type is resolved first because SetMachineTyp and the rest length below both look up
    // machine data with it.
    if (machineType == -1)
        machineType = g_pGlobalMachineManager ? g_pGlobalMachineManager->GetTypCurrentActivMachine() : 0;
    m_nArt = 0;
    m_nNummer = 0;
    m_nIstAnzahl = 0;
    m_nSollAnzahl = 1;
    m_dLaenge = 6000.0;
    m_bNullMarkierung = 0;
    m_dTiefeNullMarkierung = 0.0;
    m_dVerschnittoffset = 10.0;
    m_Reststueck = CTeilabschnitt();
    m_strInfo.clear();
    m_Surfaces.clear();
    m_Teilabschnitte.clear();
    m_nFlag = 0;
    m_bRestAllein = 0;
    m_bSpannenImLeerbereich = 0;
    m_bVorgabenGueltig = 0;
    m_bVorgabenBenutzen = 0;
    m_bReststueckAmAnfang = 1;
    m_bSequenzOptimiert = 0;
    m_nSequenzIndexStart = -1;
    m_nSequenzIndexEnde = -1;
    m_Vorgaben.clear();
    m_bGesperrteMakros = 0;
    m_bNichtBearbeitbar = 0;
    m_bTeilweiseBearbeitbar = 0;
    m_bRestZuKurz = 0;
    m_nStatus = 0;
    BgDatenLoeschen();
    m_FehlerInfo.Reset();
    m_strProfilTyp.clear();
    m_nDxfRotation = -1;
    m_bDxfMirrow = false;
    m_dVersion = 4.0;
    m_nMaschinenTyp = machineType;
    // Replaces the type by 0 when there is no machine data for it, and fills the two offsets,
    // which nothing above has set.
    SetMachineTyp(machineType);
    // Has to come last, since it reads length, offsets, machine type and sections. With no
    // sections the rest is the whole 6000 mm, provided the machine and its variables can be had.
    RestlaengeBestimmen();
}

// Both operator= and CopyWithBgDaten rely on this list, and the copy constructor does through
// operator=. A new value field must be added here or copies lose it.
void CStab::KopiereWerte(const CStab& other)
{
    m_nArt = other.m_nArt;
    m_nNummer = other.m_nNummer;
    m_nIstAnzahl = other.m_nIstAnzahl;
    m_nSollAnzahl = other.m_nSollAnzahl;
    m_dLaenge = other.m_dLaenge;
    m_dOffsetAnfang = other.m_dOffsetAnfang;
    m_dOffsetEnde = other.m_dOffsetEnde;
    m_bNullMarkierung = other.m_bNullMarkierung;
    m_dTiefeNullMarkierung = other.m_dTiefeNullMarkierung;
    m_dVerschnittoffset = other.m_dVerschnittoffset;
    m_Reststueck = other.m_Reststueck;
    m_strInfo = other.m_strInfo;
    m_Surfaces.clear();
    for (const auto& [name, surface] : other.m_Surfaces)
        m_Surfaces[name] = surface;
    m_nFlag = other.m_nFlag;
    m_bRestAllein = other.m_bRestAllein;
    m_bSpannenImLeerbereich = other.m_bSpannenImLeerbereich;
    m_bVorgabenGueltig = other.m_bVorgabenGueltig;
    m_bVorgabenBenutzen = other.m_bVorgabenBenutzen;
    m_bReststueckAmAnfang = other.m_bReststueckAmAnfang;
    m_bSequenzOptimiert = other.m_bSequenzOptimiert;
    m_nSequenzIndexStart = other.m_nSequenzIndexStart;
    m_nSequenzIndexEnde = other.m_nSequenzIndexEnde;
    m_Vorgaben = other.m_Vorgaben;
    m_bGesperrteMakros = other.m_bGesperrteMakros;
    m_bNichtBearbeitbar = other.m_bNichtBearbeitbar;
    m_bTeilweiseBearbeitbar = other.m_bTeilweiseBearbeitbar;
    m_bRestZuKurz = other.m_bRestZuKurz;
    m_nStatus = other.m_nStatus;
    m_FehlerInfo = other.m_FehlerInfo;
    m_strProfilTyp = other.m_strProfilTyp;
    m_nDxfRotation = other.m_nDxfRotation;
    m_bDxfMirrow = other.m_bDxfMirrow;
    m_nMaschinenTyp = other.m_nMaschinenTyp;
    m_dVersion = other.m_dVersion;
}

CStab& CStab::operator=(const CStab& other)
{
    // Needed because KopiereWerte clears m_Surfaces before reading the source's; on the same
    // object that would empty it.
    if (this == &other)
        return *this;
    KopiereWerte(other);
    m_Teilabschnitte = other.m_Teilabschnitte;
    // Each bar owns its BG data alone, so they are duplicated, not shared. A null in the source
    // also clears the slot here.
    for (std::size_t i = 0; i < kBgDatenAnzahl; ++i) {
        const CBgDaten* source = other.m_BgDaten[i].get();
        m_BgDaten[i] = source ? std::make_unique<CBgDaten>(*source) : nullptr;
    }
    return *this;
}

void CStab::CopyWithBgDaten(const CStab& other)
{
    if (this == &other)
        return;
    KopiereWerte(other);
    // Resizing keeps the sections already present, so each one is updated in place by its own
    // CopyWithBgDaten.
    m_Teilabschnitte.resize(other.m_Teilabschnitte.size());
    for (std::size_t i = 0; i < other.m_Teilabschnitte.size(); ++i)
        m_Teilabschnitte[i].CopyWithBgDaten(other.m_Teilabschnitte[i]);
    // The complete BG data stay as they are in this bar. Unlike in operator=, a missing source
    // leaves this bar's own BG data in place, and existing BG data are updated, not replaced.
    for (std::size_t i : {std::size_t{kStabBg}, std::size_t{kRestBg}}) {
        const CBgDaten* source = other.m_BgDaten[i].get();
        if (source == nullptr)
            continue;
        if (!m_BgDaten[i])
            m_BgDaten[i] = std::make_unique<CBgDaten>(source->m_nMaschinenTyp);
        m_BgDaten[i]->m_Profil = source->m_Profil;
        m_BgDaten[i]->m_Profil2 = source->m_Profil2;
        m_BgDaten[i]->m_Kopfdaten = source->m_Kopfdaten;
    }
}

void CStab::BgDatenLoeschen()
{
    for (auto& bg : m_BgDaten)
        bg.reset();
}

// ---- Names -------------------------------------------------------------

std::string CStab::StabNameFromIndex(int index)
{
    // Undoes GetIndex: the last digit is the kind, the rest the number. 421 gives kind 1 and
    // number 42, hence "Stab_S00042". Negative indexes have no remainder of 1 or 2 and give an
    // empty name.
    const int kind = index % 10;
    if (kind != 1 && kind != 2)
        return std::string();
    // "%05u" by hand: the bar list looks names up often, once per bar loaded.
    std::string name = kind == 1 ? "Stab_S" : "Stab_E";
    // Sixteen characters hold any 32-bit unsigned number, which has at most ten digits, so the
    // conversion cannot run out of room.
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, static_cast<unsigned>(index / 10)).ptr;
    const std::size_t length = static_cast<std::size_t>(end - digits);
    // Numbers of more than five digits are written in full, without padding or truncation.
    if (length < 5)
        name.append(5 - length, '0');
    name.append(digits, length);
    return name;
}

std::string CStab::GetStabName() const
{
    // The kind is checked before the index is formed, because kind 11 with number 0 would give
    // index 11 and pass for bar 1 of kind 1.
    if (m_nArt != 1 && m_nArt != 2)
        return std::string();
    return StabNameFromIndex(GetIndex());
}

std::string CStab::GetDateiName(bool withDirectory, bool xml) const
{
    if (m_nArt != 1 && m_nArt != 2)
        return std::string();
    std::string name = krv::MitNummer05(m_nArt == 1 ? "STAB_S" : "STAB_E", m_nNummer) + (xml ? ".xml" : ".txt");
    // Without a manager the bare file name is returned even when the directory was asked for.
    if (withDirectory && g_pGlobalMachineManager)
        name = g_pGlobalMachineManager->GetDirectoryStaebe() + "\\" + name;
    return name;
}

std::string CStab::GetDateiName(const std::string& directory, bool xml) const
{
    if (directory.empty())
        return GetDateiName(true, xml);
    std::string name = GetDateiName(false, xml);
    // The directory is joined as it is, so the caller must pass it with its trailing separator.
    return name.empty() ? name : directory + name;
}

std::string CStab::GetStabBgName() const
{
    // Unlike the bar and file names, the three BG names are never empty: any kind other than 1
    // takes the end-bar prefix.
    return krv::MitNummer05(m_nArt == 1 ? "STS" : "STE", m_nNummer);
}

std::string CStab::GetRestBgName() const
{
    return krv::MitNummer05(m_nArt == 1 ? "TRS" : "TRE", m_nNummer) + ".01";
}

std::string CStab::GetKomplettBgName() const
{
    return krv::MitNummer05(m_nArt == 1 ? "ALS" : "ALE", m_nNummer);
}

// ---- Getters and setters -------------------------------------------------

int CStab::GetProfilExt() const
{
    // Searches from the end, so dots inside the article do not matter: "A.20.07" gives 7.
    const auto dot = m_strProfilTyp.rfind('.');
    if (dot == std::string::npos)
        return -1;
    return krv::Atoi(std::string_view(m_strProfilTyp).substr(dot + 1));
}

bool CStab::SetProfilTyp(const std::string& type, int dxfRotation, bool dxfMirror)
{
    // An unchanged type ends the call here, and the rotation and mirroring passed in are not taken
    // over.
    if (type == m_strProfilTyp)
        return true;
    m_strProfilTyp = type;
    if (dxfRotation != -1) {
        m_nDxfRotation = dxfRotation;
        m_bDxfMirrow = dxfMirror;
        return true;
    }
    // From here on the new type is stored already; a false return leaves rotation and mirroring at
    // their previous values.
    if (g_pGlobalMachineManager == nullptr)
        return false;
    CProfilPointer holder;
    const bool found = CGlobalMachineManager::UseAllProfileRoations()
                           ? g_pGlobalMachineManager->GetProfileDataFromTyp(type, holder, 1, m_nMaschinenTyp, 0)
                           : g_pGlobalMachineManager->GetProfileData(type, holder, 0, m_nMaschinenTyp);
    if (!found || holder.GetProfil() == nullptr)
        return false;
    m_nDxfRotation = holder.GetProfil()->m_Common.DxfRotation;
    m_bDxfMirrow = holder.GetProfil()->m_Common.DxfMirror;
    return true;
}

bool CStab::SetProfilTypWithoutDB(const std::string& type, int dxfRotation, bool dxfMirror)
{
    // Nothing is looked up here, so a rotation of -1 is stored as it is, whereas SetProfilTyp
    // takes it as a request to ask the profile data.
    if (type != m_strProfilTyp) {
        m_strProfilTyp = type;
        m_nDxfRotation = dxfRotation;
        m_bDxfMirrow = dxfMirror;
    }
    return true;
}

bool CStab::SetMachineTyp(int type)
{
    const CMachineData_Krv* data = g_pGlobalMachineManager ? g_pGlobalMachineManager->GetMachineData(type) : nullptr;
    // An unknown type does not keep the previous machine's offsets; type and offsets are reset
    // together so that they agree.
    if (data == nullptr) {
        m_nMaschinenTyp = 0;
        m_dOffsetAnfang = 0.0;
        m_dOffsetEnde = 0.0;
        return false;
    }
    m_dOffsetAnfang = data->m_dSchnittoffsetStabanfang;
    m_dOffsetEnde = data->m_dSchnittoffsetStabende;
    m_nMaschinenTyp = type;
    return true;
}

void CStab::TeilabschnitteAktualisieren(const CBgKopfdaten& header)
{
    // The same part may occur in several sections, so the search does not stop at the first match.
    for (CTeilabschnitt& section : m_Teilabschnitte)
        if (section.m_strBgName == header.m_strBgName)
            section.WerteAusBgKopfdaten(header);
}

CTeilabschnitt& CStab::GetTeilabschnitt(int k)
{
    // Asked before the index check, which would reject this value. On a bar without sections,
    // index 0 is therefore the rest piece.
    if (k == GetTeilabschnittAnzahl())
        return m_Reststueck;
    krv::CheckIndex(k, GetTeilabschnittAnzahl(), "CStab::GetTeilabschnitt");
    return m_Teilabschnitte[static_cast<std::size_t>(k)];
}

int CStab::StatusAktualisieren(bool& changed)
{
    // The old values are saved before the reset, as they are what changed is judged by at the end.
    const int oldStatus = m_nStatus;
    const int oldFlags[4] = {m_bNichtBearbeitbar, m_bTeilweiseBearbeitbar, m_bGesperrteMakros, m_bRestZuKurz};
    const double oldRest = m_Reststueck.GetLaenge();
    m_nStatus = 0;
    m_bNichtBearbeitbar = m_bTeilweiseBearbeitbar = m_bGesperrteMakros = m_bRestZuKurz = 0;
    for (const CTeilabschnitt& section : m_Teilabschnitte) {
        const CBgKopfdaten* header = krv::BgKopfdatenSuchen(section.m_strBgName);
        // A section whose part has no header adds nothing to the status or the flags.
        if (header == nullptr)
            continue;
        int status = 0;
        if (header->m_nNichtBearbeitbar)
            m_bNichtBearbeitbar = 1;
        if (header->m_nWarnung)
            m_bTeilweiseBearbeitbar = 1;
        if (header->m_nGesperrteMakros)
            m_bGesperrteMakros = 1;
        if (header->m_nWarnung)
            status = 2;
        else if (header->m_nNichtBearbeitbar)
            status = 3;
        // Only a higher value replaces the status, so sections with 2, 3 and 0 give 3 in whatever
        // order they come.
        if (status > m_nStatus)
            m_nStatus = status;
    }
    // Must follow the loop and precede the comparison: it sets m_bRestZuKurz anew, may raise the
    // status to 3 and stores the new rest length.
    RestlaengeBestimmen();
    const int newFlags[4] = {m_bNichtBearbeitbar, m_bTeilweiseBearbeitbar, m_bGesperrteMakros, m_bRestZuKurz};
    // Rest lengths that differ by no more than 0.1 mm count as equal: 500.00 to 500.05 alone
    // reports no change.
    changed = oldStatus != m_nStatus || std::abs(oldRest - m_Reststueck.GetLaenge()) > 0.1;
    for (int i = 0; i < 4; ++i)
        changed = changed || oldFlags[i] != newFlags[i];
    return m_nStatus;
}

// ---- BG data and place content ---------------------------------------------

CBgDaten* CStab::GetBgDaten(int index) const
{
    if (index < 0 || index >= kBgDatenAnzahl)
        return nullptr;
    // The bar remains the owner; the pointer ends with the next SetBgDaten for that index,
    // BgDatenLoeschen or assignment to the bar.
    return m_BgDaten[static_cast<std::size_t>(index)].get();
}

void CStab::SetBgDaten(int index, std::unique_ptr<CBgDaten> bg)
{
    // A wrong index throws here, where GetBgDaten merely answers null. Otherwise the bar takes
    // ownership, the previous BG data are destroyed, and a null pointer empties the slot.
    if (index < 0 || index >= kBgDatenAnzahl)
        krv::ThrowRange("CStab::SetBgDaten");
    m_BgDaten[static_cast<std::size_t>(index)] = std::move(bg);
}

std::string CStab::GetBgName() const
{
    const CBgDaten* bg = GetBgDaten(kStabBg);
    return bg ? bg->GetName() : std::string();
}

CProfilDaten* CStab::GetProfilDaten() const
{
    const CBgDaten* bg = GetBgDaten(kStabBg);
    return bg ? bg->GetProfilDaten() : nullptr;
}

const CProfilDaten* CStab::GetPartProfile() const
{
    const CBgDaten* bg = GetBgDaten(kStabBg);
    return bg ? bg->GetProfil() : nullptr;
}

bool CStab::GetProfileWidth(double& width) const
{
    const CProfilDaten* profile = GetPartProfile();
    // Without a profile, width keeps the caller's value, so it may be used only after a true
    // result.
    if (profile == nullptr)
        return false;
    width = profile->m_Kenndaten.m_dProfilLaenge;
    return true;
}
