#pragma once
// CMaschinenDatenTyp: the machine-type data of the older control software,
// the one record of a "MaschineData_<n>" archive. Only read; storing writes
// nothing.
//
// The record begins with its class reference (schema up to 11). The import
// form (ReadForImport), which the archives hold:
//   the maximum Z position of the guide track (double);
//   from schema 2: the offset of the fixed stop at the start (double);
//   from 3: the serial barcode reader switch and its COM port index (int32 each);
//   from 4: the IP address of the CNC server (four bytes);
//   from 5: a spare value (int32).
// The record form (Serialize) differs: the guide-track maximum; from 2 the
// barcode switch and port index; from 3 an int32; from 4 an int16; from 5 an
// int32; from 6 two doubles; from 7 the IP address; from 8 an int32 and a
// double; from 9 and 10 an int32 each; from 11 four doubles. It has no stop
// offset.

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/Object.h"

class CMachineData;

class CMaschinenDatenTyp : public CObject {
    DECLARE_SERIAL(CMaschinenDatenTyp)

public:
    static constexpr unsigned kSchema = 11;
    static constexpr const char* kFilePrefix = "MaschineData_";
    static constexpr int kMaxFileVersion = 5;

    CMaschinenDatenTyp() = default;
    CMaschinenDatenTyp(const CMaschinenDatenTyp&) = default;
    CMaschinenDatenTyp& operator=(const CMaschinenDatenTyp&) = default;
    ~CMaschinenDatenTyp() override = default;

    // Reads the class reference and the import form; nothing when storing.
    void ReadForImport(CArchive& ar);
    // The record form of the schema of the class reference read before.
    void Serialize(CArchive& ar) override;

    // Reads the newest "MaschineData_<n>" (n at most 5) of the folder. False
    // when there is none or it cannot be opened; a damaged file throws
    // CArchiveException (or CFileException) to the caller. The file read
    // comes back in *path when given.
    [[nodiscard]] bool LoadLegacyFile(const std::filesystem::path& folder, std::string* path = nullptr);

    // The cut offsets at the bar's start and end become 30.0 and the CNC
    // server's address the four bytes read. True.
    bool CopyToMachineData(CMachineData& data) const;

    unsigned m_nSchema = 0;
    double m_dMaxFuehrungsbahnZPosition = 0.0;
    double m_dOffsetFestanschlagAnfang = 0.0;
    int m_nBarcodeLeserSeriell = 0;
    int m_nBarcodeLeserComIndex = 0;
    std::array<std::uint8_t, 4> m_IpAdresseCNC_Server{};
    int m_nReserve5 = 0;
    // Record form only.
    int m_nReserve3 = 0;
    int m_nReserve4 = 0;  // int16
    std::array<double, 2> m_dReserve6{};
    int m_nReserve8 = 0;
    double m_dReserve8 = 0.0;
    int m_nReserve9 = 0;
    int m_nReserve10 = 0;
    std::array<double, 4> m_dReserve11{};
};
