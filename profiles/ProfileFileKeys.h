#pragma once
// The plain keys of a profile file as a field table (foundation/FieldTable.h):
// the key, how its value is read and the format it is written with, and the
// member of the type block it fills. A reader walks the table for every
// line; a writer writes the rows that have a format, in table order. Keys whose value needs more than a conversion (sections, polygons,
// the drawing orientation, the main position) stay with the reader.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "foundation/FieldTable.h"
#include "platform/Text.h"
#include "profiles/ProfilKenndaten.h"
#include "profiles/ProfileDataFile.h"
#include "profiles/ProfileFileSteps.h"

namespace profildatei {

enum class Wertart {
    Zahl,      // a double, read with atof
    Ganzzahl,  // an int: the number truncated toward zero (ZahlZuInt)
    Byte,      // an int8_t: the low byte of the truncated number
    Schalter,  // an int: 1 for a number other than 0, else 0
    Text,      // a text field: the value as it stands
};

// How a key's value is read and written.
struct Schluesselart {
    Wertart art;
    const char* format;  // printf format of the written value; null: not written from the table
};

template <class Block>
using Schluesselfeld = krv::Field<Block, Schluesselart, double, int32_t, int8_t, ProfilTextFeld>;

template <class Block>
using Schluesseltabelle = std::vector<Schluesselfeld<Block>>;

// Reads the current line into the block when it holds a key of the table.
// False when none matches (a matched key without colon records a syntax
// error and counts as not matched, as every key does).
template <class Block>
bool TabelleLesen(CProfileDataFile& datei, const Schluesseltabelle<Block>& tabelle, Block& block, std::string& wert)
{
    for (const Schluesselfeld<Block>& feld : tabelle) {
        if (!Schluessel(datei, feld.key, wert))
            continue;
        const double zahl = feld.kind.art == Wertart::Text ? 0.0 : krv::Atof(wert);
        krv::VisitField(feld, block, [&](auto& ziel) {
            using T = std::decay_t<decltype(ziel)>;
            if constexpr (std::is_same_v<T, ProfilTextFeld>)
                ziel.Set(wert);
            else if constexpr (std::is_same_v<T, double>)
                ziel = zahl;
            else if constexpr (std::is_same_v<T, int8_t>)
                ziel = static_cast<int8_t>(ZahlZuInt(zahl) & 0xFF);
            else
                ziel = feld.kind.art == Wertart::Schalter ? (zahl != 0.0 ? 1 : 0) : ZahlZuInt(zahl);
        });
        return true;
    }
    return false;
}

// Writes the rows that have a format; vorher runs before each row with its key
// (for a line the table does not hold that stands before it).
template <class Block>
void TabelleSchreiben(CProfileDataFile& datei, const Schluesseltabelle<Block>& tabelle, const Block& block,
                      const std::function<void(const char* key)>& vorher = {})
{
    for (const Schluesselfeld<Block>& feld : tabelle) {
        if (feld.kind.format == nullptr)
            continue;
        if (vorher)
            vorher(feld.key);
        krv::VisitField(feld, block, [&](const auto& wert) {
            using T = std::decay_t<decltype(wert)>;
            if constexpr (std::is_same_v<T, ProfilTextFeld>) {
                datei.SchreibeZeile(feld.key, wert.Get());
            } else {
                double zahl = static_cast<double>(wert);
                if (feld.kind.art == Wertart::Schalter)
                    zahl = wert != 0 ? 1.0 : 0.0;
                datei.SchreibeZeile(feld.key, krv::Format(feld.kind.format, zahl));
            }
        });
    }
}

}  // namespace profildatei
