/*
 * Translates a parameter given in the frame of a machining side into machine axes. A table maps
 * side, rotation code and relative axis to a signed machine axis. For lengths the conversion looks
 * up that axis, adds the entry's reference point to absolute values and then lets the source field
 * of the definition line decide on factor, sign and source index. Angles do not use the table;
 * they are turned by the rotation code in steps of 90 degrees.
 */
#include "macros/MaschinenRahmen.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "macros/ParameterEintrag.h"
#include "platform/Errors.h"
#include "platform/Text.h"

namespace krv {

namespace {

// Machine axes with sign: 1 X, 2 Y, 3 Z, negative for the minus direction.
constexpr int X = 1, Y = 2, Z = 3;

// [side 1..6][rotation 0..3][relative X, Y, Z]
constexpr int kRahmen[6][4][3] = {
    {{+X, +Y, +Z}, {+Y, -X, +Z}, {-X, -Y, +Z}, {-Y, +X, +Z}},  // 1 oben
    {{+X, +Z, -Y}, {+Z, -X, -Y}, {-X, -Z, -Y}, {-Z, +X, -Y}},  // 2 rechts
    {{+X, -Y, -Z}, {-Y, -X, -Z}, {-X, +Y, -Z}, {+Y, +X, -Z}},  // 3 unten
    {{+X, -Z, +Y}, {-Z, -X, +Y}, {-X, +Z, +Y}, {+Z, +X, +Y}},  // 4 links
    {{+Z, +Y, -X}, {+Y, -Z, -X}, {-Z, -Y, -X}, {-Y, +Z, -X}},  // 5 anfang
    {{-Z, +Y, +X}, {+Y, +Z, +X}, {+Z, -Y, +X}, {-Y, -Z, +X}},  // 6 ende
};

// [side 1..6][machine axis X, Y, Z]
constexpr int kRFaktor[6][3] = {
    {+1, +1, +1}, {+1, -1, +1}, {+1, -1, -1}, {+1, +1, -1}, {-1, +1, +1}, {+1, +1, -1},
};

double& Koordinate(CVektor& v, int achse)
{
    return achse == 0 ? v.x : achse == 1 ? v.y : v.z;
}

}  // namespace

MaschinenAchse RelativeAchseAufMaschine(int seite, int drehung, int relAchse)
{
    CheckIndex(seite - 1, 6, "machining side");
    CheckIndex(drehung, 4, "rotation code");
    CheckIndex(relAchse, 3, "relative axis");
    const int code = kRahmen[seite - 1][drehung][relAchse];
    // The table codes start at 1 so that X can carry a sign too; taking 1 off gives the axis
    // index. Side 2, rotation 1, relative Y holds -X, code -1, and becomes axis 0 with sign -1.
    return MaschinenAchse{std::abs(code) - 1, code < 0 ? -1 : 1};
}

int RFaktor(int seite, int maschinenAchse)
{
    CheckIndex(seite - 1, 6, "machining side");
    CheckIndex(maschinenAchse, 3, "machine axis");
    return kRFaktor[seite - 1][maschinenAchse];
}

int ParameterInMaschinenrahmen(CParameterEintrag& p, const std::string& zeile, const RahmenDaten& rahmen,
                               CHWQFehlerInfo& fehler)
{
    // Returns 1 so that the error can be set and the function left in one statement.
    auto Fehler = [&](krv::ErrorNumber nummer, int art, const std::string& t2 = {}, const std::string& t3 = {}) {
        ParameterFehlerSetzen(fehler, nummer, art, zeile, t2, t3);
        return 1;
    };

    // Seven separators; the source field follows the last.
    static constexpr krv::ErrorNumber kOhneTrenner[7] = {
        krv::kErrSourceSeparator1Missing, krv::kErrSourceSeparator2Missing, krv::kErrSourceSeparator3Missing,
        krv::kErrSourceSeparator4Missing, krv::kErrSourceSeparator5Missing, krv::kErrSourceSeparator6Missing,
        krv::kErrSourceSeparator7Missing};
    std::size_t pos = 0;
    for (int i = 0; i < 7; ++i) {
        const std::size_t p7 = zeile.find(':', pos);
        if (p7 == std::string::npos)
            return Fehler(kOhneTrenner[i], i < 5 ? 2 : i == 5 ? 7 : 16);
        pos = p7 + 1;
    }
    // Further colons after the seventh stay part of the source field.
    const std::string_view quelle = std::string_view(zeile).substr(pos);
    const std::string q(quelle);
    // A position past the end reads as a zero character, so a field that is too short fails the
    // letter tests below.
    auto Zeichen = [&](std::size_t i) { return i < quelle.size() ? quelle[i] : '\0'; };

    if (p.m_nEinheit == 2 || p.m_nEinheit == 4) {
        // Mirroring swaps relative X and Y, and must do so before the table is read: 2 - 0 = 2, 22
        // - 12 = 10.
        if (rahmen.gespiegelt) {
            if (p.m_nAchse == 0 || p.m_nAchse == 2)
                p.m_nAchse = static_cast<short>(2 - p.m_nAchse);
            else if (p.m_nAchse == 10 || p.m_nAchse == 12)
                p.m_nAchse = static_cast<short>(22 - p.m_nAchse);
        }
        // The tens digit is 0 for absolute and 1 for relative codes. Codes outside 0..5 and 10..15
        // are left as they are and count as success.
        const int klasse = p.m_nAchse / 10;
        if (p.m_nAchse < 0 || (klasse != 0 && klasse != 1) || p.m_nAchse % 10 > 5)
            return 0;
        // An odd code is the minus direction of the axis before it: code 3 with value 8 becomes
        // code 2 with value -8.
        if (p.m_nAchse % 2 == 1) {
            p.m_nAchse = static_cast<short>(p.m_nAchse - 1);
            p.m_dWert = -p.m_dWert;
        }
        const MaschinenAchse m = RelativeAchseAufMaschine(rahmen.seite, rahmen.drehung, (p.m_nAchse % 10) / 2);
        p.m_dWert *= m.vorzeichen;
        const bool absolut = klasse == 0;
        // Absolute results get 20, 22 or 24, relative ones 10, 12 or 14. A second conversion would
        // therefore pass over the former but turn the latter again.
        p.m_nAchse = static_cast<short>((absolut ? 20 : 10) + 2 * m.achse);
        if (absolut) {
            if (p.m_nEinheit != 2)
                return Fehler(krv::kErrAbsoluteAxisNotLength, 22, krv::Format("%d", p.m_nEinheit), "2");
            CVektor bezug = rahmen.bezugspunkt;
            p.m_dWert += Koordinate(bezug, m.achse);
        }
        char art = '\0';
        switch (Zeichen(0)) {
        case 'B':
        case 'H':
        case 'L':
        case 'S':
        case 'W':
            art = Zeichen(1);
            if (art != 'A' && art != 'V')
                return Fehler(krv::kErrSourceKindNotAbsoluteOrSigned, 45, q);
            break;
        case 'R':
            // The factor applies to the sum that already holds the reference point, so this must
            // stay after the addition: on side 2 a machine Y of 30 becomes -30.
            if (absolut)
                p.m_dWert *= RFaktor(rahmen.seite, m.achse);
            art = Zeichen(1);
            if (art != 'A' && art != 'V')
                return Fehler(krv::kErrSourceKindNotAbsoluteOrSigned, 45, q);
            break;
        case 'X':
        case 'Y':
        case 'Z': {
            // Looks for the letter of the machine axis reached, not the letter the field starts
            // with. For machine Y and the source XA3YV7 the match is at position 3, the kind is V
            // and the index 7.
            const std::size_t b = quelle.find(static_cast<char>('X' + m.achse));
            if (b == std::string_view::npos)
                return Fehler(krv::kErrScriptJumpsTooOftenOrSourceAxisLetter, 16, q);
            if (b + 2 >= quelle.size())
                return Fehler(krv::kErrSourceAxisIndexMissing, 45, q);
            p.m_nQuellIndex = static_cast<short>(std::clamp(krv::Atoi(quelle.substr(b + 2)), -32768, 32767));
            art = quelle[b + 1];
            if (art != 'A' && art != 'V')
                return Fehler(krv::kErrSourceAxisKindNotAbsoluteOrSigned, 45, q);
            break;
        }
        default: return Fehler(krv::kErrToolUnknownOrSourceLetterUnknown, 45, q);
        }
        // Kind A drops the sign last, after reference point and factor have taken effect.
        if (art == 'A')
            p.m_dWert = std::fabs(p.m_dWert);
        return 0;
    }

    if (p.m_nEinheit == 3) {
        // Integer division truncates towards zero, so -5 / 10 would land in class 0; negative
        // codes get -1 and pass unchanged.
        const int klasse = p.m_nAchse < 0 ? -1 : p.m_nAchse / 10;
        if (klasse == 0) {
            // With rotation code 1 an angle of 30 becomes 90 + 30 = 120, mirrored 90 + 90 - 30 =
            // 150.
            if (!rahmen.camKonvertiert)
                p.m_dWert = rahmen.gespiegelt ? std::fmod(rahmen.drehung * 90.0 + 90.0 - p.m_dWert, 360.0)
                                              : std::fmod(rahmen.drehung * 90.0 + p.m_dWert, 360.0);
            else if (rahmen.gespiegelt)
                p.m_dWert = -p.m_dWert;
            // fmod keeps the sign of its first operand, so a result of -60 is brought to 300 here.
            if (p.m_dWert < 0.0)
                p.m_dWert += 360.0;
        } else if (klasse == 1) {
            if (rahmen.gespiegelt)
                p.m_dWert = -p.m_dWert;
            if (Zeichen(0) != 'R')
                return Fehler(krv::kErrSourceRelativeAngleNotR, 45, q);
            if (Zeichen(1) == 'A')
                p.m_dWert = std::fabs(p.m_dWert);
            else if (Zeichen(1) != 'V')
                return Fehler(krv::kErrSourceAngleKindNotAbsoluteOrSigned, 45, q);
        }
        return 0;
    }
    return Fehler(krv::kErrConvertedParameterUnit, 6, krv::Format("%d", p.m_nEinheit));
}

}  // namespace krv
