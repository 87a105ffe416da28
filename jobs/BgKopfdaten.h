#pragma once
// CBgKopfdaten: the header of the part machining data of one part (BG): its
// name, profile type, length text, order and position numbers, info text and
// the four cut angles (degrees, 90 = square cut).
//
// Stand-in with the header fields that bar sections and magazine places read;
// the jobs subsystem gives the whole header.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Object.h"

class CBgKopfdaten : public CObject {
    DECLARE_DYNCREATE(CBgKopfdaten)

public:
    CBgKopfdaten() = default;
    CBgKopfdaten(const CBgKopfdaten&) = default;
    CBgKopfdaten& operator=(const CBgKopfdaten&) = default;
    ~CBgKopfdaten() override = default;

    int32_t m_nNichtBearbeitbar = 0;      // some macro call is not machinable
    int32_t m_nWarnung = 0;               // some macro call is partly machinable
    int32_t m_nGesperrteMakros = 0;       // "gesperrte Makros vorhanden"
    int32_t m_nGueltig = 0;               // header read and checked
    int32_t m_nSpannenImLeerbereich = 0;  // "Spannen im Leerbereich"
    int32_t m_nSpannvorgabenBenutzen = 0;
    std::string m_strBgName;            // file name of the BG
    std::string m_strProfiltyp;         // "Profiltyp"
    std::string m_strProfillaenge;      // "Profill\xE4nge" as text
    std::string m_strAuftragsnummer;    // "Auftragsnummer"
    std::string m_strPositionsnummer;   // "Positionsnummer"
    std::string m_strInfoDaten;         // "Info-Daten"
    std::string m_strSchnittlage;       // four cut-position characters
    std::string m_strSollAnzahl;        // "%03d"
    std::string m_strIstAnzahl;         // "%03d"
    std::vector<uint32_t> m_StabNummern;  // indexes of the bars that carry this BG
    double m_dWinkelAnfangAnsicht = 90.0;     // "Winkel Anfang-Ansicht"
    double m_dWinkelEndeAnsicht = 90.0;       // "Winkel Ende-Ansicht"
    double m_dWinkelAnfangDraufsicht = 90.0;  // "Winkel Anfang-Draufsicht"
    double m_dWinkelEndeDraufsicht = 90.0;    // "Winkel Ende-Draufsicht"
};
