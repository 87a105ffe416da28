// Feeds lines to the script readers: every line of the input is read as a
// parameter definition (read, checked and converted into the machine frame of
// an entry) and as an assignment, and its text after the last colon as an
// expression. Besides never crashing or hanging, an evaluation must stop
// inside the text and a failure must name an error number.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "frame/FehlerDaten.h"
#include "macros/BasisEintrag.h"
#include "macros/ParameterEintrag.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view all(reinterpret_cast<const char*>(data), size);
    CParameterArray w(3), s(3), t(3), e(9), v(5), g(20), p(13), u(8);
    ParameterTabellen tab;
    tab.Tabelle(ParameterTabellen::W) = &w;
    tab.Tabelle(ParameterTabellen::S) = &s;
    tab.Tabelle(ParameterTabellen::BT) = &t;
    tab.Tabelle(ParameterTabellen::E) = &e;
    tab.Tabelle(ParameterTabellen::V) = &v;
    tab.Tabelle(ParameterTabellen::G) = &g;
    tab.Tabelle(ParameterTabellen::P) = &p;
    tab.Tabelle(ParameterTabellen::U) = &u;  // O stays empty
    tab.m_nBOffset = size % 3;
    tab.m_nAktuellerIndex = static_cast<int>(size % 11) - 2;  // also outside the tables

    int n = 0;
    while (!all.empty() && n++ < 64) {
        const std::size_t nl = all.find('\n');
        const std::string zeile(all.substr(0, nl));
        all = nl == std::string_view::npos ? std::string_view() : all.substr(nl + 1);
        const int seite = zeile.empty() ? 0 : static_cast<unsigned char>(zeile[0]) % 8;  // 0..7, also invalid

        CHWQFehlerInfo fehler;
        CParameterEintrag def;
        if (def.ParameterDefinitionLesen(zeile, fehler) != 0 && fehler.m_FehlerDaten.m_nFehlerNr == 0)
            std::abort();
        CParameterEintrag geprueft = def;
        if (geprueft.ParameterDefinitionPruefen(zeile, seite, fehler) != 0 && fehler.m_FehlerDaten.m_nFehlerNr == 0)
            std::abort();
        if (seite >= 1 && seite <= 6) {
            CBasisEintrag eintrag;
            eintrag.m_nSeite = seite;
            eintrag.m_nDrehung = static_cast<int>(zeile.size() % 4);
            eintrag.m_bGespiegelt = zeile.size() % 2 == 1;
            eintrag.m_bCamKonvertiert = zeile.size() % 3 == 1;
            if (eintrag.ParameterDefinitionUmrechnen(geprueft, zeile) != 0 && eintrag.m_nStatus != 3)
                std::abort();
        }

        CParameterEintrag halter;
        for (int auswerten = 0; auswerten < 2; ++auswerten) {
            CHWQFehlerInfo f2;
            if (halter.ParameterZuweisungAuswerten(zeile, tab, seite % 4, f2, auswerten == 1, true) != 0 &&
                f2.m_FehlerDaten.m_nFehlerNr == 0)
                std::abort();
        }

        const std::size_t letzter = zeile.rfind(':');
        const std::string_view ausdruck =
            letzter == std::string::npos ? std::string_view(zeile) : std::string_view(zeile).substr(letzter + 1);
        CParameterEintrag ergebnis;
        ergebnis.m_nEinheit = static_cast<short>(zeile.size() % 6);
        std::size_t pos = 0;
        CHWQFehlerInfo f3;
        const int rc = CParameterEintrag::AusdruckAuswerten(ausdruck, pos, ergebnis, tab, 0, zeile, f3);
        if (pos > ausdruck.size())
            std::abort();
        if (rc == 0 && (ergebnis.m_nEinheit < 1 || ergebnis.m_nEinheit > 5))
            std::abort();
        if (rc != 0 && f3.m_FehlerDaten.m_nFehlerNr == 0)
            std::abort();
    }
    return 0;
}
