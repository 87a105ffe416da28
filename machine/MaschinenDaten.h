#pragma once
// CMaschinenDaten: the machine data of the older control software, the first
// record of a "Konfiguration_<n>" archive, and its conversion into this
// model's machine data. The module only reads these archives: storing writes
// nothing.
//
// The record begins with its class reference (schema up to 16, every schema
// readable). Two readings exist. The import form (ReadForImport), which the
// configuration archives hold:
//   values 1-37 (double), clamp count and a spare value (int16 each);
//   from schema 2: three hold-down values (double), hold with one clamp (int32);
//   from schema 3: tool places, magazine places (int16 each);
//   from schema 5: tool radius reduction (double), tool test limit (int32);
//   from schema 6: the Y of table positions 1 and 2, then a vector x, y, z
//   (five doubles).
// The record form (Serialize) agrees up to schema 5; from schema 6 it reads
// no table positions (they become one zero vector) and goes on with
//   from 8: machining groups and a spare value (int32 each); from 11 and 12: an
//   int32 each; from 14: the axis limit switches (count, then records of
//   CAchsEndschalter, each with its class reference); from 15: an int32;
//   from 16: two int32.
// A short file or a class reference to another class throws CArchiveException.

#include <array>
#include <vector>

#include "foundation/Vektor.h"
#include "machine/AchsEndschalter.h"
#include "machine/AxisBoundaries.h"
#include "platform/Object.h"

class CMachineData;

class CMaschinenDaten : public CObject {
    DECLARE_SERIAL(CMaschinenDaten)

public:
    static constexpr unsigned kSchema = 16;
    static constexpr int kWertAnzahl = 37;

    CMaschinenDaten();
    CMaschinenDaten(const CMaschinenDaten&) = default;
    CMaschinenDaten& operator=(const CMaschinenDaten&) = default;
    ~CMaschinenDaten() override = default;

    // Reads the class reference and the import form; nothing when storing.
    void ReadForImport(CArchive& ar);
    // The record form of the schema of the class reference read before
    // (CArchive::GetObjectSchema); nothing when storing.
    void Serialize(CArchive& ar) override;

    // Appends one axis-boundaries entry from values 1-6 (X, Y and Z ranges;
    // A, B and C keep the entry's empty defaults). True.
    bool AppendAxisBoundaries(std::vector<CAxisBoundaries>& list) const;
    // Takes the used values over into the machine data. True.
    bool CopyToMachineData(CMachineData& data) const;

    // Value n (1..37) of the legacy record.
    double& Wert(int n);
    double Wert(int n) const;

    unsigned m_nSchema = 0;                     // schema of the record read
    std::array<double, kWertAnzahl> m_dWert{};  // values 1-37
    int m_nSpannbockAnzahl = 0;                 // clamp count (int16)
    int m_nReserve18 = 0;                       // not used (int16)
    std::array<double, 3> m_dNiederhalter{};    // hold-down: Z offset, Z and Y projection
    int m_bHaltenMitEinemSpannbock = 0;         // BOOL
    int m_nAnzahlWerkzeugplaetze = 0;           // tool places (int16)
    int m_nAnzahlMagazinplaetze = 0;            // magazine places (int16)
    double m_fMaxWzRadiusReduktion = 0.0;
    int m_nWzTestgrenze = 0;
    std::vector<CVektor> m_VektorTischpositionen;  // two zero vectors after construction
    CVektor m_Vektor;                              // not used
    // Record form only.
    int m_nAnzahlBearbeitungsgruppen = 0;
    int m_nReserve25 = 0;
    int m_nReserve26 = 0;
    int m_nReserve27 = 0;
    std::vector<CAchsEndschalter> m_AchsEndschalter;
    int m_nReserve29 = 0;
    std::array<int, 2> m_nReserve30{};

private:
    void ReadCommon(CArchive& ar, unsigned schema);
};
