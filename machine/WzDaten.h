#pragma once
// CWzDaten: one tool record of an older installation's tool archive
// "WzVerwaltung_<n>", and CWzDatenArray, the records of one file, with their
// conversion into this machine's tool stock. Only read; the module never
// writes these files.
//
// The file: the record count (CArchive count form), then the records. Record
// 0 carries no tool; record i (from 1) the tool of place i. A record: its
// class reference (schema up to 12), then (int16 = 2-byte signed)
//   1:  place number (int16); two doubles; four int16 (spares and the flags);
//       ten doubles (lengths 1, 2, radii 1, 2, cutting width, plunge feed,
//       milling feed, speed, holder length and radius); type (int16); holder
//       name (string); an int32; thread type (int16); thread size (double);
//       direction (int16)
//   2:  three int32          3: two int32, two doubles      4: four doubles
//   5:  additional text (string); core hole, pitch, feed factor (doubles)
//   7:  an int16, three doubles (spare, length 3, radius 3)
//   8:  form text (string)   9: two doubles (spare, radius 4)
//   10: angle                11: tip length                  12: a double
// (schema 6 adds nothing). Values a schema does not hold keep their defaults.

#include <filesystem>
#include <string>
#include <vector>

#include "platform/Object.h"

class CToolData;
class CToolStockManager_Krv;

class CWzDaten : public CObject {
    DECLARE_SERIAL(CWzDaten)

public:
    static constexpr unsigned kSchema = 12;
    // Bytes of the shortest record in an archive (class reference, schema 1,
    // empty holder name).
    static constexpr std::size_t kMinRecordBytes = 2 + 2 + 16 + 8 + 80 + 2 + 1 + 4 + 2 + 8 + 2;

    CWzDaten() = default;
    CWzDaten(const CWzDaten&) = default;
    CWzDaten& operator=(const CWzDaten&) = default;
    ~CWzDaten() override = default;

    // Reads the record of the schema of the class reference read before
    // (CArchive::GetObjectSchema); nothing when storing.
    void Serialize(CArchive& ar) override;
    // Reads the record of the schema given, then applies the tip-length rule.
    void Read(CArchive& ar, unsigned schema);

    // Writes the values into an existing tool record (its place keeps its
    // place kind): the place's empty flag follows bit 0 of the old flags, its
    // locked flag bit 5 (SetLocked), its third flag bit 6; the place number
    // and the ident become the old place number. True.
    bool CopyToToolData(CToolData& tool) const;

    unsigned m_nSchema = 0;
    int m_nPlatzNr = 0;
    double m_dExtra1 = 0.0, m_dExtra2 = 0.0;
    int m_nExtra1 = 0, m_nExtra2 = 0, m_nExtra3 = 0, m_nFlags = 0;
    double m_dLaenge1 = 0.0, m_dLaenge2 = 0.0, m_dRadius1 = 0.0, m_dRadius2 = 0.0;
    double m_dSchneidenbreite = 0.0, m_dVorschubBohren = 0.0, m_dVorschubFraesen = 0.0;
    double m_dDrehzahl = 0.0, m_dHalterLaenge = 0.0, m_dHalterRadius = 0.0;
    int m_nWzTyp = 0;
    std::string m_strHalterName;
    int m_nExtra4 = 0;
    int m_nGewindeart = 0;
    double m_dGewindegroesse = 0.0;
    int m_nRichtung = 0;
    int m_nExtra5 = 0, m_nExtra6 = 0, m_nExtra7 = 0;
    int m_nAufDoppelWinkelkopf = 0, m_nExtra8 = 0;
    double m_dExtra3 = 0.0, m_dExtra4 = 0.0;
    double m_dExtra5 = 0.0, m_dExtra6 = 0.0, m_dExtra7 = 0.0, m_dExtra8 = 0.0;
    std::string m_strZusatz;
    double m_dKernloch = 0.0, m_dSteigung = 0.0, m_dVorschubFaktor = 1.0;
    int m_nExtra9 = 0;
    double m_dExtra9 = 0.0, m_dLaenge3 = 0.0, m_dRadius3 = 0.0;
    std::string m_strFormText;
    double m_dExtra10 = 0.0, m_dRadius4 = 0.0;
    double m_dWinkel = 0.0;
    double m_dSpitzenlaenge = 0.0;
    double m_dWert23 = 0.0;  // not taken over

private:
    void ApplyTipLengthRule();
};

class CWzDatenArray : public std::vector<CWzDaten> {
public:
    using std::vector<CWzDaten>::vector;

    static constexpr const char* kFilePrefix = "WzVerwaltung_";
    static constexpr int kMaxFileVersion = 12;

    // Reads the count, then each record with its class reference.
    void Serialize(CArchive& ar);
    // Reads the newest "WzVerwaltung_<n>" (n at most 12) of the directory.
    // False when there is none or it cannot be opened; a damaged file throws
    // CArchiveException (or CFileException) to the caller, the array then
    // unchanged. The file read comes back in *path when given.
    [[nodiscard]] bool LoadLegacyFile(const std::filesystem::path& directory, std::string* path = nullptr);
};

// Replaces the manager's stocks by its default stock with the places of the
// old records (record count - storage places - 1 magazine places, then the
// storage places) and converts each old record into the tool of its place.
// The caller saves.
[[nodiscard]] bool ImportToolStock(CToolStockManager_Krv& manager, const CWzDatenArray& records, int storagePlaces);
