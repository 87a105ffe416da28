/*
 * Holds the header data of a BG and derives short facts from it: the four cut signs, its validity,
 * the fix position and the sides present. The cut signs come from the four end angles and are
 * stored as text, so SchnittlageErmitteln has to run again after an angle changes. The validity
 * check reads that text and the length text, not the angles. Copying goes through the assignment
 * operator, which lists its members by hand.
 */
#include "jobs/BgKopfdaten.h"

#include <cctype>

#include "platform/Text.h"

IMPLEMENT_DYNCREATE(CBgKopfdaten, CObject)

CBgKopfdaten::CBgKopfdaten() : m_strSchnittlage("||||")
{
    m_ShiftCut.DataVersion = 2.0;
}

// Runs the default constructor first, so that m_nReserve3, which the assignment leaves out, starts
// as in a new object.
CBgKopfdaten::CBgKopfdaten(const CBgKopfdaten& other) : CBgKopfdaten()
{
    *this = other;
}

// A member added to the class must be added here too, or copies silently lose its value.
CBgKopfdaten& CBgKopfdaten::operator=(const CBgKopfdaten& other)
{
    if (this == &other)
        return *this;
    m_nNichtBearbeitbar = other.m_nNichtBearbeitbar;
    m_nReserve1 = other.m_nReserve1;
    m_nWarnung = other.m_nWarnung;
    m_nGesperrteMakros = other.m_nGesperrteMakros;
    m_nGueltig = other.m_nGueltig;
    m_nGruppenMitglied = other.m_nGruppenMitglied;
    m_nSpannenImLeerbereich = other.m_nSpannenImLeerbereich;
    m_nFixedMachiningSequence = other.m_nFixedMachiningSequence;
    m_byReserve = other.m_byReserve;
    m_nVorgabenGelesen = other.m_nVorgabenGelesen;
    m_nSpannvorgabenBenutzen = other.m_nSpannvorgabenBenutzen;
    m_Presettings = other.m_Presettings;
    m_Seiten = other.m_Seiten;
    m_nEinseitigerNullpunkt = other.m_nEinseitigerNullpunkt;
    m_nFestanschlag = other.m_nFestanschlag;
    m_strBgName = other.m_strBgName;
    m_strProfiltyp = other.m_strProfiltyp;
    m_strProfillaenge = other.m_strProfillaenge;
    m_strAuftragsnummer = other.m_strAuftragsnummer;
    m_strPositionsnummer = other.m_strPositionsnummer;
    m_strSchnittlage = other.m_strSchnittlage;
    m_strInfoDaten = other.m_strInfoDaten;
    m_strSollAnzahl = other.m_strSollAnzahl;
    m_strIstAnzahl = other.m_strIstAnzahl;
    // m_nReserve3 is not copied.
    m_bWallDetection = other.m_bWallDetection;
    m_bEmptyBar = other.m_bEmptyBar;
    m_strUniqueID = other.m_strUniqueID;
    m_strItemNumber = other.m_strItemNumber;
    m_strItemDescription = other.m_strItemDescription;
    m_strProjectNumber = other.m_strProjectNumber;
    m_strProjectDescription = other.m_strProjectDescription;
    m_StabNummern = other.m_StabNummern;
    m_dWinkelAnfangAnsicht = other.m_dWinkelAnfangAnsicht;
    m_dWinkelEndeAnsicht = other.m_dWinkelEndeAnsicht;
    m_dWinkelAnfangDraufsicht = other.m_dWinkelAnfangDraufsicht;
    m_dWinkelEndeDraufsicht = other.m_dWinkelEndeDraufsicht;
    m_Surfaces = other.m_Surfaces;
    m_ShiftCut = other.m_ShiftCut;
    m_dVersion = other.m_dVersion;
    m_strName = other.m_strName;
    m_strIdentity = other.m_strIdentity;
    m_Article = other.m_Article;
    m_BarParameters = other.m_BarParameters;
    return *this;
}

namespace {

// Angles from 89.5 to 90.5 count as a straight cut. At the start 45 gives '\' and 135 gives '/';
// SchnittzeichenEnde mirrors this for the other end.
char SchnittzeichenAnfang(double winkel)
{
    if (winkel < 89.5)
        return '\\';
    if (winkel <= 90.5)
        return '|';
    return '/';
}

char SchnittzeichenEnde(double winkel)
{
    if (winkel < 89.5)
        return '/';
    if (winkel <= 90.5)
        return '|';
    return '\\';
}

}  // namespace

// The order is fixed: start front view, start top view, end front view, end top view.
// SchnittdatenDrehen swaps and tilts the signs by these positions. Angles of 45, 90, 90 and 135
// give '\', '|', '|', '\'.
void CBgKopfdaten::SchnittlageErmitteln()
{
    m_strSchnittlage.clear();
    m_strSchnittlage += SchnittzeichenAnfang(m_dWinkelAnfangAnsicht);
    m_strSchnittlage += SchnittzeichenAnfang(m_dWinkelAnfangDraufsicht);
    m_strSchnittlage += SchnittzeichenEnde(m_dWinkelEndeAnsicht);
    m_strSchnittlage += SchnittzeichenEnde(m_dWinkelEndeDraufsicht);
}

// Also records the result in m_nGueltig, so it cannot be const. The length is read as a whole
// number and must be above zero.
bool CBgKopfdaten::IsKopfdatenGueltig()
{
    bool gueltig = m_strSchnittlage.size() == 4 &&
                   (m_strSchnittlage[0] == '/' || m_strSchnittlage[0] == '|' || m_strSchnittlage[0] == '\\') &&
                   krv::Atoi(m_strProfillaenge) > 0;
    m_nGueltig = gueltig ? 1 : 0;
    return gueltig;
}

// A type ending in ".02" gives 2; without a dot the result is -1.
int CBgKopfdaten::GetFixLage() const
{
    const auto punkt = m_strProfiltyp.rfind('.');
    if (punkt == std::string::npos)
        return -1;
    return krv::Atoi(std::string_view(m_strProfiltyp).substr(punkt + 1));
}

bool CBgKopfdaten::IsSeiteVorhanden(int seite) const
{
    // The range is tested before the cast, because a negative side would turn into a huge index.
    return seite >= 0 && seite < static_cast<int>(m_Seiten.size()) && m_Seiten[static_cast<std::size_t>(seite)] != 0;
}

// A side outside the array is ignored without notice.
void CBgKopfdaten::SetSeiteVorhanden(int seite, bool vorhanden)
{
    if (seite >= 0 && seite < static_cast<int>(m_Seiten.size()))
        m_Seiten[static_cast<std::size_t>(seite)] = vorhanden ? 1 : 0;
}
