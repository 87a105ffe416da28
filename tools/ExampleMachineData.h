#pragma once
// The machine data of the example KRV (bed 7.2 m, eight clamp blocks, two
// clamping places with a fixed stop each, on the left end of the bed and in
// its middle, each with the four clamps of its half; a tool magazine of 16 places
// and 4 storage places, spindle up to 24000 1/min), as the example installation
// holds them in "MachineData_2.xml". WriteExampleMachineData writes the file;
// the set-up tests use the same values.

#include "machine/AxisBoundaries.h"
#include "machine/AxisData.h"
#include "machine/ClampData.h"
#include "machine/MachineData_Krv.h"
#include "machine/MagazinePlaceMainData.h"

namespace krv::example {

inline constexpr int kClampCount = 8;
inline constexpr double kXMin = 0.0;
inline constexpr double kXMax = 7200.0;
inline constexpr int kPlaceCount = 2;
// The fixed stops of the clamping places: the first at the left end of the
// bed, the second in its middle, where the clamps of the right half begin, so
// that a part of up to 1.5 m stands on the clamps 4 and 5 there as it stands
// on 0 and 1 on the first (further left, a 1.45 m part would reach only
// clamp 4 of its place).
inline constexpr double kStopX[kPlaceCount] = {35.0, 3600.0};

inline void FillExampleMachineData(CMachineData_Krv& d)
{
    // Safety heights and clamp-block geometry (mm).
    d.m_Z_SicherheitAbsolut = 900.0;
    d.m_X_max_PositionSpannbock = 7150.0;
    d.m_Spannbock_X_Versatz = 5.0;
    d.m_SpannbockSicherheitsabstand = 20.0;
    d.m_SpannbockIdealAbstand = 120.0;
    d.m_SpannbockIdealUeberstand = 60.0;
    d.m_MaxSpannbockDifferenz = 2.0;
    d.m_Freifahren_min_X_Position = 0.0;
    d.m_Freifahren_max_X_Position = kXMax;
    d.m_Kabine_X_RechtsOffset = 500.0;
    d.m_Kabine_X_LinksOffset = 500.0;
    d.m_MinEinlegeAbstand = 250.0;
    d.m_AntastAbstand = 15.0;
    d.m_MinAbstand = 5.0;
    d.m_MinProfilueberstand = 20.0;
    d.m_OffsetSicherheitsebene = 50.0;
    d.m_OffsetStoerfreieEbene = 100.0;
    d.m_fMaxWzRadiusReduktion = 70.0;
    d.m_nWzTestgrenze = 4;
    d.m_nAnzahlBearbeitungsgruppen = 3;
    d.m_fNiederhalter_max_Z_Ueberstand = 10.0;
    d.m_Spannbock_max_Z_Max = 220.0;
    d.m_nClampCount = kClampCount;
    // Spindle (1/min) and bar cuts (mm).
    d.m_nMaxSpindelDrehzahl = 24000;
    d.m_dSchnittoffsetStabanfang = 30.0;
    d.m_dSchnittoffsetStabende = 30.0;
    d.m_dMinSpannlaenge = 125.0;
    d.m_dMinNullpunktverschiebung = -150.0;
    d.m_dMaxNullpunktverschiebung = 150.0;
    d.m_dMaxProfilSuchfahrt = 300.0;
    d.m_dMinLaengeAustransportReststueck = 200.0;
    d.m_strHersteller = "Halvexo";
    d.m_strMaschineType = "KRV";
    // The tool magazine: 16 magazine places and 4 storage places; two
    // clamping places (magazine places of the profile), each with its fixed
    // stop.
    d.m_nAnzahlWerkzeugplaetze = 20;
    d.m_nAnzahlMagazinplaetze = 16;
    d.m_nAnzahlWZAblageplaetze = 4;
    d.m_nMagazinPlaceCount = kPlaceCount;

    d.m_ClampDataArray.clear();
    const double step = (kXMax - kXMin) / kClampCount;
    for (int i = 0; i < kClampCount; ++i) {
        CClampData c;
        c.m_X_Kontur = 90.0;
        c.m_X_Kollision = 100.0;
        c.m_X_KollDiffLinks = 5.0;
        c.m_X_KollDiffRechts = 5.0;
        c.m_Verschiebposition_Min = kXMin + step * i + 50.0;
        c.m_Verschiebposition_Max = kXMin + step * (i + 1) - 50.0;
        c.m_bEinzelspannungErlaubt = true;
        c.m_bVertikalerSpannerVorhanden = true;
        c.m_nSpannbockVariante = 0;
        d.m_ClampDataArray.push_back(c);
    }

    // The clamp units move along the bed; the clamp raster spans it (the
    // allocation graphic draws its ruler over the raster).
    d.m_bVariableSpanneinheitenVorhanden = true;
    d.m_ArraySpannraster = {kXMin + 300.0, kXMax};

    d.m_MagazinePlaceMainDataArray.clear();
    for (int p = 0; p < kPlaceCount; ++p) {
        CMagazinePlaceMainData place;
        place.m_nAnschlagTyp = 1;  // fixed stop on the left of the part
        place.m_AnschlagPos = CVektor(kStopX[p], 108.0, 65.0);
        place.m_AnschlagAusdehnung = CVektor(20.0, 100.0, 100.0);
        // The clamps of the place's half of the bed hold its part.
        const int perPlace = kClampCount / kPlaceCount;
        for (int k = p * perPlace; k < (p + 1) * perPlace; ++k)
            place.m_ArrayZugehoerigeSpannboecke.push_back(k);
        d.m_MagazinePlaceMainDataArray.push_back(place);
    }

    d.m_AxisBoundariesArray.clear();
    // Y reaches the far edge of the widest clamping (300 mm) with the table at
    // its second position (-340).
    CAxisBoundaries axes(kXMin, kXMax, -700.0, 400.0, -100.0, 1250.0);
    axes.m_A_Min_Pos = -360.0;
    axes.m_A_Max_Pos = 360.0;
    d.m_AxisBoundariesArray.push_back(axes);

    d.m_AxisDataArray.clear();
    CAxisData speeds;
    speeds.m_X_RapidFeedSpeed = 55.0;
    speeds.m_Y_RapidFeedSpeed = 30.0;
    speeds.m_Z_RapidFeedSpeed = 30.0;
    speeds.m_A_RapidFeedSpeed = 167.0;
    speeds.m_B_RapidFeedSpeed = 167.0;
    speeds.m_C_RapidFeedSpeed = 167.0;
    d.m_AxisDataArray.push_back(speeds);

    // Table zero points of the two clamping positions (machine variables
    // "TischNullpunkt_*_Pos1" and "_Pos2").
    d.m_VektorTischpositionen = {CVektor(0.0, 108.0, 0.0), CVektor(0.0, -340.0, 0.0)};
    d.m_ByteArrayIpAdresseCNC_Server = {127, 0, 0, 1};  // the PLC simulator krvplc on this computer
}

}  // namespace krv::example
