#pragma once
// CAufspannplatz: one clamping place of the older control software, and
// CAufspannplatzArray, the clamping places of a "Konfiguration_<n>" archive.
// Only read; storing writes nothing. The configuration import turns place j
// into magazine place j of the machine data.
//
// A place begins with its class reference (schema up to 16). The import form
// is the stop X (double) alone. The record form (Serialize) reads the stop X;
// from schema 6 the stop type (int32); from 7 the stop Y (double), the variant
// (int32) and a list (count as int32, then int32 values); from 10, on a real
// machine of the TQS type or its converter only, the back number (int32).
// The array: the element count (CArchive count form), then the places.

#include <vector>

#include "platform/Object.h"

class CAufspannplatz : public CObject {
    DECLARE_SERIAL(CAufspannplatz)

public:
    static constexpr unsigned kSchema = 16;
    // Bytes of the shortest place in an archive (class reference and stop X).
    static constexpr std::size_t kMinRecordBytes = 2 + 8;

    CAufspannplatz() = default;
    CAufspannplatz(const CAufspannplatz&) = default;
    CAufspannplatz& operator=(const CAufspannplatz&) = default;
    ~CAufspannplatz() override = default;

    // The stop X of the import form (after the class reference, which the
    // array reads); nothing when storing.
    void ReadForImport(CArchive& ar);
    // The record form of the schema of the class reference read before.
    void Serialize(CArchive& ar) override;
    void ReadRecord(CArchive& ar, unsigned schema);

    unsigned m_nSchema = 0;
    double m_dAnschlagPos_X = 0.0;
    int m_nAnschlagTyp = 1;
    double m_dAnschlagPos_Y = 0.0;
    int m_nSpannbockVariante = 0;
    std::vector<int> m_Liste;  // not used
    int m_nSpannbockRuecken_Y_Nr = 0;
};

class CAufspannplatzArray : public std::vector<CAufspannplatz> {
public:
    using std::vector<CAufspannplatz>::vector;

    // Reads the count, resizes (new places as constructed, existing ones
    // kept), then each place's class reference and stop X.
    void ReadForImport(CArchive& ar);
    // The same with each place's record form.
    void Serialize(CArchive& ar);
};
