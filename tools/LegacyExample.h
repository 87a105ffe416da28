#pragma once
// The example of an older installation's configuration folder
// (examples/legacy/): the values of its records, written out here so that
// they can be read, and the writer of its files. tools/WriteLegacyExample
// writes the folder; the frame tests rebuild it and compare byte for byte.
//
// The folder holds "Konfiguration.txt", "Konfiguration_16" (machine data,
// four clamp blocks, four clamping places), "MaschineData_5" (machine type
// with barcode reader and controller address) and "WzVerwaltung_12" (a tool
// table of 16 magazine and 4 storage places). Header-only.

#include <filesystem>
#include <string>

#include "platform/TextFile.h"
#include "tools/LegacyArchiveWriter.h"

namespace krv::legacy {

struct LegacyExample {
    CMaschinenDaten maschinenDaten;
    CSpannbockDatenArray spannboecke;
    CAufspannplatzArray plaetze;
    CMaschinenDatenTyp typ;
    CWzDatenArray werkzeuge;
};

inline constexpr unsigned kExampleKonfigurationSchema = 16;
inline constexpr unsigned kExampleTypSchema = 5;
inline constexpr unsigned kExampleWzSchema = 12;

inline const char* ExampleKonfigurationTxt()
{
    return "; Konfiguration der Steuerung (alte Installation)\n"
           "2.0\n"
           "LANGUAGE:Deutsch\n"
           "TYPE:maschine\n"
           "HUELLPOLYGON_ERSTELLEN:0\n"
           "SCAN_RASTER:0.1\n";
}

inline LegacyExample BuildLegacyExample()
{
    LegacyExample e;
    CMaschinenDaten& m = e.maschinenDaten;
    // Axis ranges of X, Y and Z.
    m.Wert(1) = -50.0;
    m.Wert(2) = 7000.0;
    m.Wert(3) = -350.0;
    m.Wert(4) = 350.0;
    m.Wert(5) = -50.0;
    m.Wert(6) = 600.0;
    m.Wert(7) = 450.0;   // absolute safety Z (lowered to the Z maximum on import)
    m.Wert(8) = 6500.0;  // highest X position of a clamp block
    m.Wert(9) = 0.0;     // clamp X offset
    m.Wert(10) = 110.0;  // clamp collision width (recomputed from the blocks)
    m.Wert(12) = 75.0;   // highest clamp Z (set to 0 on import)
    m.Wert(13) = 5.0;    // clamp safety distance
    m.Wert(14) = 120.0;  // ideal clamp distance
    m.Wert(15) = 60.0;   // ideal overhang
    m.Wert(16) = 2.0;    // largest clamp difference
    m.Wert(17) = 0.0;    // mandrel offset X
    m.Wert(18) = 150.0;  // largest zero-point shift
    m.Wert(19) = 0.0;
    m.Wert(20) = 7000.0;  // free travel X range
    m.Wert(21) = 500.0;
    m.Wert(22) = 500.0;  // cabin offsets right, left
    m.Wert(23) = 250.0;  // smallest loading distance
    m.Wert(24) = 10.0;   // probing distance
    m.Wert(26) = 20.0;   // smallest profile overhang
    m.Wert(33) = 50.0;
    m.Wert(34) = 100.0;  // safety and clearance plane offsets
    m.m_nSpannbockAnzahl = 4;
    m.m_dNiederhalter = {12.0, 30.0, 15.0};
    m.m_bHaltenMitEinemSpannbock = 0;
    m.m_nAnzahlWerkzeugplaetze = 20;
    m.m_nAnzahlMagazinplaetze = 16;
    m.m_fMaxWzRadiusReduktion = 0.0;  // raised to 70 on import
    m.m_nWzTestgrenze = 0;            // raised to 4 on import
    m.m_VektorTischpositionen = {CVektor(0.0, 108.0, 0.0), CVektor(0.0, -340.0, 0.0)};

    for (int i = 0; i < 4; ++i) {
        CSpannbockDaten b;
        b.Wert(2) = 110.0;  // collision width
        b.Wert(3) = 10.0;
        b.Wert(4) = 10.0;
        b.Wert(8) = -35.0;        // zero point Y
        b.Wert(12) = 210.0;       // zero point Z
        b.Wert(13) = 40.0;        // vertical clamp width
        b.Wert(14) = 1800.0 * i;  // shifting range
        b.Wert(15) = 1800.0 * i + 1500.0;
        b.m_nFlag = {1, static_cast<unsigned char>(i % 2), 0, 0};
        b.m_dNiederhalter = {12.0, 25.0, 8.0};
        b.m_dMarkierung_X_Versatz = 45.0;
        e.spannboecke.push_back(b);
    }
    for (int j = 0; j < 4; ++j) {
        CAufspannplatz p;
        p.m_dAnschlagPos_X = 1800.0 * j;
        e.plaetze.push_back(p);
    }

    e.typ.m_dMaxFuehrungsbahnZPosition = 650.0;
    e.typ.m_dOffsetFestanschlagAnfang = 12.5;
    e.typ.m_nBarcodeLeserSeriell = 1;
    e.typ.m_nBarcodeLeserComIndex = 2;
    e.typ.m_IpAdresseCNC_Server = {127, 0, 0, 1};  // the PLC simulator krvplc on this computer

    // Record 0 carries no tool; then places 1..20.
    e.werkzeuge.resize(21);
    auto tool = [&](int place, int type, double r1, double l1, double speed, const char* text) -> CWzDaten& {
        CWzDaten& w = e.werkzeuge[static_cast<std::size_t>(place)];
        w.m_nPlatzNr = place;
        w.m_nFlags = 1;  // defined
        w.m_nWzTyp = type;
        w.m_dRadius1 = r1;
        w.m_dLaenge1 = l1;
        w.m_dDrehzahl = speed;
        w.m_dHalterLaenge = 60.0;
        w.m_dHalterRadius = 25.0;
        w.m_strHalterName = "HSK63F";
        w.m_strZusatz = text;
        w.m_dVorschubFaktor = 1.0;
        return w;
    };
    for (int place = 1; place <= 20; ++place)
        e.werkzeuge[static_cast<std::size_t>(place)].m_nPlatzNr = place;
    tool(1, 4, 210.0, 128.5, 3200.0, "Saw blade 420 x 4.2").m_dSchneidenbreite = 4.2;
    tool(2, 1, 2.5, 168.0, 15000.0, "Drill 5.0").m_dVorschubBohren = 1.8;
    tool(3, 1, 4.25, 172.0, 12000.0, "Drill 8.5").m_dVorschubBohren = 1.5;
    tool(4, 2, 4.0, 150.0, 18000.0, "End mill 8").m_dVorschubFraesen = 2.0;
    tool(5, 2, 6.0, 160.0, 16000.0, "End mill 12").m_dVorschubFraesen = 1.8;
    CWzDaten& tap = tool(6, 5, 2.5, 140.0, 800.0, "Tap M5");
    tap.m_dGewindegroesse = 5.0;
    tap.m_dSteigung = 0.8;
    tap.m_dKernloch = 4.2;
    tap.m_nRichtung = 1;
    tool(7, 3, 5.0, 155.0, 9000.0, "Step drill 10");
    CWzDaten& form = tool(8, 7, 10.0, 145.0, 14000.0, "Form cutter");
    form.m_strFormText = "630517";
    CWzDaten& locked = tool(9, 2, 3.0, 140.0, 20000.0, "End mill 6 (locked)");
    locked.m_nFlags = 1 | 32;
    tool(17, 1, 3.0, 168.0, 14000.0, "Drill 6.0 (storage)");
    return e;
}

// Writes the example into dir (made when missing). False when a file cannot
// be written.
inline bool WriteLegacyExample(const std::filesystem::path& dir, std::string* error = nullptr)
{
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    const LegacyExample e = BuildLegacyExample();
    auto write = [&](const char* name, const std::vector<std::uint8_t>& bytes) {
        const std::string text(bytes.begin(), bytes.end());
        if (krv::WriteFileAtomically(dir / name, text))
            return true;
        if (error)
            *error = "cannot write " + (dir / name).string();
        return false;
    };
    const std::string txt = ExampleKonfigurationTxt();
    return write("Konfiguration.txt", std::vector<std::uint8_t>(txt.begin(), txt.end())) &&
           write("Konfiguration_16",
                 KonfigurationBytes(e.maschinenDaten, kExampleKonfigurationSchema, e.spannboecke,
                                    kExampleKonfigurationSchema, e.plaetze, kExampleKonfigurationSchema)) &&
           write("MaschineData_5", MaschinenDatenTypBytes(e.typ, kExampleTypSchema)) &&
           write("WzVerwaltung_12", WzVerwaltungBytes(e.werkzeuge, kExampleWzSchema));
}

}  // namespace krv::legacy
