#include "jobs/BarConversion.h"

#include <algorithm>
#include <charconv>
#include <string_view>

#include "camdata/XmlBarElement.h"
#include "jobs/BgKopfdaten.h"
#include "platform/Text.h"

namespace {

// The int as printf's "%<width>d" (pad ' ') or "%0<width>d" (pad '0') writes
// it: the sign counts in the width and stands before the zeros.
std::string PaddedInt(int value, int width, char pad)
{
    char digits[16];
    const std::to_chars_result r = std::to_chars(digits, digits + sizeof digits, value);
    const std::string_view text(digits, static_cast<std::size_t>(r.ptr - digits));
    const int fill = width - static_cast<int>(text.size());
    if (fill <= 0)
        return std::string(text);
    std::string out;
    if (pad == '0' && value < 0) {
        out.assign(1, '-');
        out.append(static_cast<std::size_t>(fill), '0');
        out.append(text.substr(1));
    } else {
        out.assign(static_cast<std::size_t>(fill), pad);
        out.append(text);
    }
    return out;
}

// The double as printf's "% 8.1f" writes it: one decimal, rounded as printf
// rounds (the exact value, ties to even), a blank for a missing sign, padded
// with blanks to eight characters.
std::string PaddedLength(double value)
{
    // Room for the longest double in fixed notation.
    char digits[400];
    const std::to_chars_result r = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, 1);
    if (r.ec != std::errc())
        return krv::Format("% 8.1f", value);
    const std::string_view text(digits, static_cast<std::size_t>(r.ptr - digits));
    const std::size_t size = text.size() + (text.front() == '-' ? 0 : 1);
    std::string out(size < 8 ? 8 - size : 0, ' ');
    if (text.front() != '-')
        out += ' ';
    out.append(text);
    return out;
}

void SetBarId(CBarElement& bar)
{
    const CCamElementPointer self(CCamElementPointer::kBar, &bar);
    bar.SetID(std::string(), -1, &self);
}

}  // namespace

bool WriteToBgKopfdaten(CBarElement& bar, CBgKopfdaten& h)
{
    // The numbers as "%s%5d.%2d" with blanks made zeros, "%s.0%1d", "% 8.1f"
    // and "%03d" write them, without a printf call each.
    std::string name = bar.m_nElementTyp == 1 ? "BGS" : "BGE";
    name += PaddedInt(krv::Atoi(bar.m_strOptimizationNumber), 5, ' ');
    name += '.';
    name += PaddedInt(bar.m_nDuplexNumber, 2, ' ');
    std::replace(name.begin(), name.end(), ' ', '0');
    h.m_strBgName = name;
    h.m_strProfiltyp = bar.m_Article.Name + ".0" + PaddedInt(bar.m_nFixPosition, 1, ' ');
    h.m_strProfillaenge = PaddedLength(bar.m_dLength);
    h.m_strAuftragsnummer = bar.m_strObjectName;
    h.m_strPositionsnummer = bar.m_strItemName;
    h.m_strInfoDaten = bar.m_strName.empty() ? bar.m_strInformation : bar.m_strName + " " + bar.m_strInformation;
    h.m_strSollAnzahl = PaddedInt(bar.m_nReferenceValue, 3, '0');
    h.m_strIstAnzahl = PaddedInt(bar.m_nIsNumber, 3, '0');
    h.m_strUniqueID = bar.m_strUniqueID;
    h.m_strItemNumber = bar.m_strItemNumber;
    h.m_strItemDescription = bar.m_strItemDescription;
    h.m_strProjectNumber = bar.m_strProjectNumber;
    h.m_strProjectDescription = bar.m_strProjectDescription;
    h.m_dWinkelAnfangAnsicht = 180.0 - bar.m_dXZPlaneStart;
    h.m_dWinkelEndeAnsicht = bar.m_dXZPlaneEnd;
    h.m_dWinkelAnfangDraufsicht = 180.0 - bar.m_dXYPlaneStart;
    h.m_dWinkelEndeDraufsicht = bar.m_dXYPlaneEnd;
    if (&h.m_Surfaces != &bar.m_Surfaces)
        h.m_Surfaces = bar.m_Surfaces;
    h.m_bWallDetection = bar.m_nWallDetection != 0 ? 1 : 0;
    h.m_bEmptyBar = bar.m_nEmptyBar != 0 ? 1 : 0;
    h.m_nFixedMachiningSequence = bar.m_nFixedMachiningSequence;
    h.m_nFestanschlag = bar.m_nFixedStop;
    h.m_nSpannvorgabenBenutzen = bar.m_nUsePresettings;
    h.m_Presettings = bar.m_Presettings;
    h.m_nVorgabenGelesen = bar.m_Presettings.empty() ? 0 : 1;
    h.m_ShiftCut = bar.m_ShiftCut;
    h.m_strName = bar.m_strName;
    h.m_strIdentity = bar.m_strIdentity;
    h.m_Article = bar.m_Article;
    h.m_BarParameters = bar.m_Parameters;
    SetBarId(bar);
    h.SchnittlageErmitteln();
    return true;
}

bool ReadFromBgKopfdaten(CBarElement& bar, const CBgKopfdaten& h)
{
    int type = 0, duplex = 0;
    std::string number;
    if (!CConvertBarElement::ParseBgName(h.m_strBgName, type, number, duplex))
        return false;
    const auto dot = h.m_strProfiltyp.rfind('.');
    if (dot == std::string::npos)
        return false;
    bar.m_nElementTyp = type;
    bar.m_strOptimizationNumber = number;
    bar.m_nDuplexNumber = duplex;
    bar.m_Article = h.m_Article;
    bar.m_Article.Name = h.m_strProfiltyp.substr(0, dot);
    bar.m_strIdentity = h.m_strIdentity;
    bar.m_Parameters = h.m_BarParameters;
    bar.m_nFixPosition = krv::Atoi(std::string_view(h.m_strProfiltyp).substr(dot + 1));
    bar.m_dLength = krv::Atof(h.m_strProfillaenge);
    bar.m_strObjectName = h.m_strAuftragsnummer;
    bar.m_strItemName = h.m_strPositionsnummer;
    // The info text of a CAM part begins with the bar's name and a blank
    // (see above); the name is split off again so that a part saves the
    // texts it was read with. A text part has no name: its info text is
    // the information, and the bar's name stays.
    if (!h.m_strName.empty())
        bar.m_strName = h.m_strName;
    const std::string prefix = h.m_strName + " ";
    bar.m_strInformation = !h.m_strName.empty() && h.m_strInfoDaten.rfind(prefix, 0) == 0
                               ? h.m_strInfoDaten.substr(prefix.size())
                               : h.m_strInfoDaten;
    bar.m_nReferenceValue = krv::Atoi(h.m_strSollAnzahl);
    bar.m_nIsNumber = krv::Atoi(h.m_strIstAnzahl);
    bar.m_strUniqueID = h.m_strUniqueID;
    bar.m_strItemNumber = h.m_strItemNumber;
    bar.m_strItemDescription = h.m_strItemDescription;
    bar.m_strProjectNumber = h.m_strProjectNumber;
    bar.m_strProjectDescription = h.m_strProjectDescription;
    bar.m_dXZPlaneStart = 180.0 - h.m_dWinkelAnfangAnsicht;
    bar.m_dXZPlaneEnd = h.m_dWinkelEndeAnsicht;
    bar.m_dXYPlaneStart = 180.0 - h.m_dWinkelAnfangDraufsicht;
    bar.m_dXYPlaneEnd = h.m_dWinkelEndeDraufsicht;
    if (&bar.m_Surfaces != &h.m_Surfaces)
        bar.m_Surfaces = h.m_Surfaces;
    bar.m_nWallDetection = h.m_bWallDetection;
    bar.m_nEmptyBar = h.m_bEmptyBar != 0 ? 1 : 0;
    bar.m_nFixedMachiningSequence = h.m_nFixedMachiningSequence;
    bar.m_nFixedStop = h.m_nFestanschlag;
    bar.m_nUsePresettings = h.m_nSpannvorgabenBenutzen != 0 ? 1 : 0;
    bar.m_Presettings.Reset();
    if (!h.m_Presettings.empty())
        bar.m_Presettings = h.m_Presettings;
    bar.m_ShiftCut = h.m_ShiftCut;
    SetBarId(bar);
    return true;
}
