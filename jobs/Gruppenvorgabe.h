#pragma once
// Group and element presets of a bar text file: a block per presetting group
// with the bar's X position, one clamp-block preset per clamp unit of the
// machine and any number of element presets.
//
//   "Stab-X-Position:" x
//   "Spannbockvorgabe:" position       (one line per clamp unit)
//   "Stab-Elementvorgabe:" i1 ":" i2 ":" i3 ":" A ":" B ":" C [":" i4 [":" i5]]
//   "Ende Vorgaben fuer Gruppe"
// The fourth integer is read from element-preset version 2 on, the fifth
// from version 3 on; other lines between the element presets are skipped.

#include <string>
#include <vector>

#include "foundation/Schwenkwinkel.h"
#include "machine/ClampPositionArray.h"
#include "platform/Object.h"
#include "platform/TextFile.h"

class CElementvorgabeTQS : public CObject {
public:
    CElementvorgabeTQS() : m_Winkel(0.0, 0.0, 0.0) {}
    CElementvorgabeTQS(const CElementvorgabeTQS&) = default;
    CElementvorgabeTQS& operator=(const CElementvorgabeTQS&) = default;

    // Reads one "Stab-Elementvorgabe" line; false when the line has another
    // key or a value lacks its ':'.
    bool Einlesen(const std::string& zeile, int version);

    int32_t m_nWert1 = 0;
    int32_t m_nWert2 = 0;
    int32_t m_nWert3 = 0;
    CSchwenkwinkel m_Winkel;  // A, B, C in degrees
    int32_t m_nWert4 = 0;
    int32_t m_nWert5 = 0;
};

class CGruppenvorgabeTQS : public CObject {
public:
    CGruppenvorgabeTQS() = default;
    CGruppenvorgabeTQS(const CGruppenvorgabeTQS&) = default;
    CGruppenvorgabeTQS& operator=(const CGruppenvorgabeTQS&) = default;

    // Reads the block that follows a "Vorgaben fuer Gruppe" line; every line
    // read counts in zeilenZaehler, zeile holds the last line read. False on
    // a missing key or ':', a bad element preset, or the end of the file
    // before "Ende Vorgaben fuer Gruppe". The group-preset version is not used.
    bool Einlesen(krv::TextFileReader& datei, int& zeilenZaehler, std::string& zeile, int spanneinheiten,
                  int gruppenVersion, int elementVersion);

    double m_dStabXPosition = 0.0;
    CClampPositionArray m_Spannbockvorgaben;
    std::vector<CElementvorgabeTQS> m_Elementvorgaben;
};
