#include "frame/MachineVariableRanges.h"

#include <iterator>

namespace krv {

namespace {

// Offsets of the head, the spindle, the stops and the clamps from their
// reference points: within a metre.
constexpr ValueRange kOffset{-1000.0, 1000.0};
// Positions on the machine's axes and table: within 20 m either way.
constexpr ValueRange kPosition{-20000.0, 20000.0};
// Heights and widths of the clamping: never negative, within 5 m.
constexpr ValueRange kHeight{0.0, 5000.0};
// Lengths along the bar: never negative, within the longest bar.
constexpr ValueRange kLength{0.0, 100000.0};
// Switches: 0 off, 1 on.
constexpr ValueRange kSwitch{0.0, 1.0};

const MachineVariableRange kRanges[] = {
    {"Schwenkversatz_X", kOffset},
    {"Schwenkversatz_Y", kOffset},
    {"Schwenkversatz_Z", kOffset},
    {"Spindelversatz_X", kOffset},
    {"Spindelversatz_Y", kOffset},
    {"Spindelversatz_Z", kOffset},
    {"Max_Fuehrungsbahn_Z_Position", kHeight},
    {"TischNullpunkt_X_Pos1", kPosition},
    {"TischNullpunkt_Y_Pos1", kPosition},
    {"TischNullpunkt_Z_Pos1", kPosition},
    {"TischNullpunkt_X_Pos2", kPosition},
    {"TischNullpunkt_Y_Pos2", kPosition},
    {"TischNullpunkt_Z_Pos2", kPosition},
    {"SpannbockNullpunkt_X", kPosition},
    {"SpannbockNullpunkt_Y", kPosition},
    {"SpannbockNullpunkt_Z", kPosition},
    {"Spannbockruecken_Y1", kOffset},
    {"Min_Spannlaenge_Spannbock", kLength},
    {"Versatz_Spannraster_Spannbacke", kOffset},
    {"Max_Z_Pos_Nierderhalter", kHeight},
    {"Max_Z_Pos_Horizontalspanner", kHeight},
    {"Z_Null_Pos_Konterprofil", kPosition},
    {"Aufspannung_1_Y_Max", kHeight},
    {"Aufspannung_1_Z_Max", kHeight},
    {"X_Offset_Messanschlag", kPosition},
    {"Y_Offset_Messanschlag", kPosition},
    {"Z_Offset_Messanschlag", kPosition},
    {"OffsetFestanschlagAnfang", kOffset},
    {"Offset_Spindel_Variabler_Festanschlag", kOffset},
    {"variabler_Antastabstand_links", {0.0, 1000.0}},
    {"variabler_Antastabstand_rechts", {0.0, 1000.0}},
    {"MaxNullpunktverschiebung", kPosition},
    {"MinNullpunktverschiebung", kPosition},
    {"Min_Laenge_Austransport_Reststuck", kLength},
    {"Max_Laenge_Abfall_Reststuck", kLength},
    {"Min_Laenge_Nutzbares_Reststueck", kLength},
    {"ReststueckAmAnfangZerschneiden", kSwitch},
    {"Ausfoerderweg_Quer_Entlademagazin", {0.0, 10000.0}},
    {"Anfahr_Kollisionspruefung_Spindel_Profil", kSwitch},
    {"Kollisionsabstand_Spindel_Profil", {0.0, 1000.0}},
    {"MaxAutoExpandBasicElement", {0.0, 1000.0}},
    {"Modus_Basiselemente_Zusammenfassen", {0.0, 10.0}},
    {"Sprueheinrichtung_1_Bearbeitungseinheit_1", kSwitch},
    {"Sprueheinrichtung_2_Bearbeitungseinheit_1", kSwitch},
    {"Versions_Nr_PLC_Schnittstelle", {0.0, 100.0}},
    {"Versions_Nr_XML_Schnittstelle", {0.0, 100.0}},
};

}  // namespace

const ValueRange* FindMachineVariableRange(std::string_view name)
{
    for (const MachineVariableRange& r : kRanges)
        if (name == r.name)
            return &r.range;
    return nullptr;
}

}  // namespace krv
