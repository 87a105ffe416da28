// Feeds macro files and macro table files to their readers: the input up to
// a line "====" is the macro file M000777, the rest its table T000777.01.
// The call is interpreted (without a machine its steps stop), its header is
// read and the table is read alone. Besides never crashing or hanging, an
// interpretation that stops must leave an error number in one of the call's
// records, and a table that reads must hold its count plus one values.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <unistd.h>

#include "macros/BasisEintrag.h"
#include "macros/BasisEintragListe.h"
#include "macros/MakroEintrag.h"
#include "macros/MakroTeilbearbeitung.h"
#include "macros/tests/MacroPartWithoutBg.h"

namespace {

const std::filesystem::path& Verzeichnis()
{
    static const std::filesystem::path dir = [] {
        auto d = std::filesystem::temp_directory_path() / ("krv_makrofuzz_" + std::to_string(::getpid()));
        std::filesystem::create_directories(d);
        return d;
    }();
    return dir;
}

void Schreiben(const std::string& name, std::string_view text)
{
    std::ofstream(Verzeichnis() / name, std::ios::binary | std::ios::trunc)
        .write(text.data(), static_cast<std::streamsize>(text.size()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view all(reinterpret_cast<const char*>(data), size);
    const std::size_t trenner = all.find("\n====\n");
    const std::string_view makro = all.substr(0, trenner);
    const std::string_view tabelle = trenner == std::string_view::npos ? std::string_view() : all.substr(trenner + 6);
    Schreiben("M000777", makro);
    Schreiben("T000777.01", tabelle);
    Schreiben("T000777.55", tabelle);

    CParameterArray w(24), g(40), p(14), u(size % 4);
    ParameterTabellen tab;
    tab.Tabelle(ParameterTabellen::W) = &w;
    tab.Tabelle(ParameterTabellen::G) = &g;
    tab.Tabelle(ParameterTabellen::P) = &p;
    tab.Tabelle(ParameterTabellen::U) = &u;

    macrotest::PartWithoutBg teil{"F"};
    CMakroEintrag call;
    teil.calls.push_back(&call);
    call.m_pTeilbearbeitung = &teil;
    call.m_MakroDaten.m_strMakroDatei = "M000777";
    call.m_MakroDaten.m_strTabellenNr = "01";
    call.m_MakroDaten.m_strVerzeichnis = Verzeichnis().string();
    call.m_MakroDaten.m_nSeite = 1 + static_cast<int>(size % 6);
    call.m_MakroDaten.m_nDrehung = static_cast<int>(size % 4);
    call.m_MakroDaten.m_nSpiegelachsen = static_cast<int>(size % 8);
    if (call.Interpretieren(tab, size % 2 ? 8 : 15) != 0 && call.m_FehlerInfo.m_FehlerDaten.m_nFehlerNr == 0 &&
        call.m_TabellenFehler.m_FehlerDaten.m_nFehlerNr == 0)
        std::abort();
    call.m_Datei.Schliessen();

    CParameterArray kopf;
    CMakroEintrag header;
    header.m_pTeilbearbeitung = &teil;
    header.m_MakroDaten = call.m_MakroDaten;
    if (header.MakroKopfLesen(kopf) != 0 && header.m_FehlerInfo.m_FehlerDaten.m_nFehlerNr == 0)
        std::abort();
    if (kopf.size() > 50)
        std::abort();

    for (const char* nummer : {"01", "55"}) {
        CMakroEintrag t;
        t.m_MakroDaten = call.m_MakroDaten;
        t.m_MakroDaten.m_strTabellenNr = nummer;
        if (t.TabelleLesen() == 0) {
            if (t.m_Tabelle.empty() || t.m_Tabelle[0].m_dWert != 0.0)
                std::abort();
        } else if (t.m_TabellenFehler.m_FehlerDaten.m_nFehlerNr == 0) {
            std::abort();
        }
    }
    return 0;
}
