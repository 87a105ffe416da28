// Feeds bytes to the box-file reader ("SPINDEL_QUADER.TXT",
// "SPANNBOCK_QUADER.TXT"): the lines are split and checked, then evaluated
// with a few machine variables, once for a file of one state and once for the
// clamp state by name. Damaged input must end in a clean failure; a file that
// reads must hand out its boxes.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "frame/StoerkonturDatei.h"
#include "frame/StoerkonturDateiText.h"
#include "frame/StoerkonturVariable.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const CStoerkonturVariableArray variablen = [] {
        CStoerkonturVariableArray v;
        v.Add("SpannbockNullpunkt_Y", -35.0);
        v.Add("SpannbockNullpunkt_Z", 210.0);
        v.Add("Aufspannung_1_Z_Max", 220.0);
        v.Add("Profil_1_Kollkurve_Max_Z", 60.0);
        return v;
    }();
    CStoerkonturDateiText text;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    text.AusBytes("FUZZ_QUADER.TXT", bytes);
    const std::string zustand = kSpannbockZustandRueckenLinks;
    for (const std::string* pZustand : {static_cast<const std::string*>(nullptr), &zustand}) {
        CStoerkonturDatei datei;
        const bool gelesen = datei.DateiAuswerten(text, &variablen, -1, pZustand).ok();
        std::vector<CKollQuader> quader;
        if (datei.GetQuaderListe(quader) != gelesen)
            std::abort();
        if (gelesen && (!text.IstGelesen() || quader.empty()))
            std::abort();
    }
    return 0;
}
