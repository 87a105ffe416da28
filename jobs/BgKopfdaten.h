#pragma once
// CBgKopfdaten: the header of the part machining data of one part (BG): its
// name, profile type, length text, order and position numbers, info text and
// the four cut angles (degrees, 90 = square cut).
//
// Stand-in with the header fields that bar sections and magazine places read;
// the jobs subsystem gives the whole header.

#include <string>

#include "platform/Object.h"

class CBgKopfdaten : public CObject {
    DECLARE_DYNCREATE(CBgKopfdaten)

public:
    CBgKopfdaten() = default;
    CBgKopfdaten(const CBgKopfdaten&) = default;
    CBgKopfdaten& operator=(const CBgKopfdaten&) = default;
    ~CBgKopfdaten() override = default;

    std::string m_strBgName;            // file name of the BG
    std::string m_strProfiltyp;         // "Profiltyp"
    std::string m_strProfillaenge;      // "Profill\xE4nge" as text
    std::string m_strAuftragsnummer;    // "Auftragsnummer"
    std::string m_strPositionsnummer;   // "Positionsnummer"
    std::string m_strInfoDaten;         // "Info-Daten"
    double m_dWinkelAnfangAnsicht = 90.0;     // "Winkel Anfang-Ansicht"
    double m_dWinkelEndeAnsicht = 90.0;       // "Winkel Ende-Ansicht"
    double m_dWinkelAnfangDraufsicht = 90.0;  // "Winkel Anfang-Draufsicht"
    double m_dWinkelEndeDraufsicht = 90.0;    // "Winkel Ende-Draufsicht"
};
