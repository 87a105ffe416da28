#pragma once
// CSpannbockDaten: one clamp block of the older control software, and
// CSpannbockDatenArray, the clamp blocks of a "Konfiguration_<n>" archive with
// their conversion into this model's clamp data. Only read; storing writes
// nothing.
//
// A block begins with its class reference (schema up to 16). Then:
//   values 1-15 (double), flags 1-4 (one byte each), value 16 (double);
//   from schema 2: three hold-down values (double); from 4: the marking offset.
// The record form (Serialize) goes on: from 7 the variant (int32), from 9 the
// back number (int16). The import form (ReadForImport) ends after the marking
// offset; there, and below those schemas, the variant is 1 and the back
// number 0.
// The array: the element count (CArchive count form), then the blocks.

#include <array>
#include <vector>

#include "platform/Object.h"

class CMachineData;

class CSpannbockDaten : public CObject {
    DECLARE_SERIAL(CSpannbockDaten)

public:
    static constexpr unsigned kSchema = 16;
    static constexpr int kWertAnzahl = 16;
    // Bytes of the shortest block in an archive (class reference and schema 1).
    static constexpr std::size_t kMinRecordBytes = 2 + 16 * 8 + 4;

    CSpannbockDaten() = default;
    CSpannbockDaten(const CSpannbockDaten&) = default;
    CSpannbockDaten& operator=(const CSpannbockDaten&) = default;
    ~CSpannbockDaten() override = default;

    // Reads the class reference and the import form; nothing when storing.
    void ReadForImport(CArchive& ar);
    // The record form of the schema of the class reference read before.
    void Serialize(CArchive& ar) override;
    // The record form of the schema given.
    void ReadRecord(CArchive& ar, unsigned schema);

    // Value n (1..16).
    double& Wert(int n);
    double Wert(int n) const;
    // Flag n (1..4) is set.
    bool Flag(int n) const;

    unsigned m_nSchema = 0;
    std::array<double, kWertAnzahl> m_dWert{};  // values 1-16 (8: zero point Y, 12: zero point Z)
    std::array<unsigned char, 4> m_nFlag{};     // flags 1-4
    std::array<double, 3> m_dNiederhalter{};    // hold-down values
    double m_dMarkierung_X_Versatz = 0.0;
    int m_nSpannbockVariante = 0;
    int m_nSpannbockRuecken_Y_Nr = -1;

private:
    void ReadCommon(CArchive& ar, unsigned schema);
};

class CSpannbockDatenArray : public std::vector<CSpannbockDaten> {
public:
    using std::vector<CSpannbockDaten>::vector;

    // Reads the count, resizes (new blocks as constructed, existing ones
    // kept), then each block's import form.
    void ReadForImport(CArchive& ar);
    // The same with each block's record form.
    void Serialize(CArchive& ar);
    // Writes the clamp blocks into the machine data's clamp records (one per
    // block) and recomputes the hold-down and collision maxima; the clamp
    // count becomes the number of blocks and the highest clamp Z 0. True.
    bool CopyToMachineData(CMachineData& data) const;
};
