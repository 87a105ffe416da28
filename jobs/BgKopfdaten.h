#pragma once
// CBgKopfdaten: the header of the machining data of one part (BG): flags the
// machinability check sets, the presetting groups, the machining sides
// present, the BG's name, profile type, length text, order and position
// numbers, cut positions, info text, target and actual counts, the bars that
// carry it, the four cut angles (degrees, 90 = square cut), the CAM bar's
// texts, surfaces and shift cut, and the BG file version.
//
// The header is filled from the header section of a BG text file (see
// BgTextFormat.h) or from a CAM bar; the job keeps copies of all headers in
// its header list (CBgKopfdatenPtrArray).

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "camdata/CamArticle.h"
#include "camdata/CamParameter.h"
#include "camdata/MachiningSetting.h"
#include "camdata/ShiftCut.h"
#include "frame/ErrorResult.h"
#include "platform/Object.h"

class CBgKopfdaten : public CObject {
    DECLARE_DYNCREATE(CBgKopfdaten)

public:
    CBgKopfdaten();
    CBgKopfdaten(const CBgKopfdaten& other);
    // Copies every field except m_nReserve3.
    CBgKopfdaten& operator=(const CBgKopfdaten& other);
    ~CBgKopfdaten() override = default;

    // Rebuilds the cut-position text from the four angles: start '\' below
    // 89.5, '|' up to 90.5, else '/'; end '/' below 89.5, '|' up to 90.5, else '\'.
    void SchnittlageErmitteln();
    // Valid when the cut-position text has 4 characters, begins with '/', '|'
    // or '\', and the length text's leading integer is above 0. Stores the
    // answer in m_nGueltig.
    bool IsKopfdatenGueltig();
    // The integer after the last '.' of the profile type; -1 without '.'.
    int GetFixLage() const;
    // The machining side flag of side code 0..6 (others: false).
    bool IsSeiteVorhanden(int seite) const;
    void SetSeiteVorhanden(int seite, bool vorhanden);

    // Splits the BG of this header when its length exceeds the machine's
    // machining length: it is read from the job directory, and two copies
    // of the whole part are saved, the first (under the BG's own name) with
    // the converted macros whose zero point lies before the machining
    // length, the second (under the first free "<name>.NN", NN up to 99)
    // with the others; with the machine data's over-length handling 1 the
    // second copy is turned end for end. Success when the BG fits, when all
    // its machinings fall into one pass (nothing written), or when both
    // copies were saved (zweiterName then names the second). A failure
    // leaves the BG's files as they were: 55051 without a machine, the
    // read's record when the BG cannot be read, 3001 (naming the BG) when
    // the machine gives no machining length, no name is free or the second
    // copy cannot be turned, the write's record when a copy cannot be saved.
    [[nodiscard]] krv::Outcome BGAufteilenFallsZuLang(std::string& zweiterName) const;

    // Byte-wise order of the BG names (for sorting and binary search).
    static bool NameKleiner(const CBgKopfdaten& a, const CBgKopfdaten& b) { return a.m_strBgName < b.m_strBgName; }
    static int NameVergleichen(const CBgKopfdaten& a, const CBgKopfdaten& b)
    {
        return a.m_strBgName.compare(b.m_strBgName);
    }

    int32_t m_nNichtBearbeitbar = 0;      // some macro call is not machinable
    int32_t m_nReserve1 = 0;              // copied only
    int32_t m_nWarnung = 0;               // some macro call is partly machinable (state 2)
    int32_t m_nGesperrteMakros = 0;       // "gesperrte Makros vorhanden"
    int32_t m_nGueltig = 0;               // header read and checked
    int32_t m_nGruppenMitglied = 0;       // another BG shares the first 8 characters of the name
    int32_t m_nSpannenImLeerbereich = 0;  // "Spannen im Leerbereich"
    int32_t m_nFixedMachiningSequence = 0;
    uint8_t m_byReserve = 0;               // copied only
    int32_t m_nVorgabenGelesen = 0;        // presets read ("Spannvorgaben benutzen")
    int32_t m_nSpannvorgabenBenutzen = 0;  // use clamp presets (Use_Presettings)
    CPresetting_Array m_Presettings;
    std::array<uint8_t, 7> m_Seiten{};    // index = side code; "vorhandene Bearbeitungsseiten"
    int32_t m_nEinseitigerNullpunkt = 0;  // "Einseiteiger Nullpunkt"
    int32_t m_nFestanschlag = 0;          // "Festanschlag" (FixedStop)
    std::string m_strBgName;              // file name of the BG, "BG??????.??"
    std::string m_strProfiltyp;           // article number, '.', fix position
    std::string m_strProfillaenge;        // "%6.1f"
    std::string m_strAuftragsnummer;      // ObjectName
    std::string m_strPositionsnummer;     // ItemName
    std::string m_strSchnittlage;         // four cut-position characters
    std::string m_strInfoDaten;           // Information
    std::string m_strSollAnzahl;          // "%03d" (ReferenceValue)
    std::string m_strIstAnzahl;           // "%03d" (Is_Number)
    int32_t m_nReserve3 = -1;             // not copied
    uint8_t m_bWallDetection = 1;
    uint8_t m_bEmptyBar = 0;  // saved without converted macros
    std::string m_strUniqueID;
    std::string m_strItemNumber;
    std::string m_strItemDescription;
    std::string m_strProjectNumber;
    std::string m_strProjectDescription;
    std::vector<uint32_t> m_StabNummern;      // bars that carry this BG
    double m_dWinkelAnfangAnsicht = 90.0;     // "Winkel Anfang-Ansicht"
    double m_dWinkelEndeAnsicht = 90.0;       // "Winkel Ende-Ansicht"
    double m_dWinkelAnfangDraufsicht = 90.0;  // "Winkel Anfang-Draufsicht"
    double m_dWinkelEndeDraufsicht = 90.0;    // "Winkel Ende-Draufsicht"
    CCamSurfaces m_Surfaces;                  // "Inside", "Outside"
    CShiftCut m_ShiftCut;
    double m_dVersion = 0.0;  // "Bg-Datei-Version"
    // The CAM bar's own values that the text form has no key for; a CAM XML
    // part keeps them from reading to saving.
    std::string m_strName;               // Name (the info text begins with it)
    std::string m_strIdentity;           // Identity
    CCamArticle m_Article;               // Article (its Name follows the profile type)
    CCamParameterArray m_BarParameters;  // ParameterList
};
