// Macro table files "T" + the macro's six digits + "." + table number: the
// numbered values that become a macro call's O table.

#include <string_view>

#include "foundation/HostLink.h"
#include "macros/MakroEintrag.h"
#include "macros/ScriptKeywords.h"
#include "platform/Files.h"
#include "platform/Text.h"

namespace {

using krv::skript::Beginnt;
using krv::skript::kAnzahlEintraege;

std::string HostText(unsigned id, const std::string& argument)
{
    krv::HostLink* host = krv::GetHostLink();
    const std::string format = host ? host->LoadText(id) : std::string();
    if (format.find("%s") != std::string::npos && format.find('%', format.find("%s") + 2) == std::string::npos) {
        const size_t p = format.find("%s");
        return format.substr(0, p) + argument + format.substr(p + 2);
    }
    return format.empty() ? argument : format + " " + argument;
}

// The digits of the macro file name after its first character ("000123").
std::string Ziffern(const CMakroDaten& d)
{
    return d.m_strMakroDatei.size() > 1 ? d.m_strMakroDatei.substr(1) : std::string();
}

}  // namespace

int CMakroEintrag::TabelleLesen()
{
    const std::string kurz = "T" + Ziffern(m_MakroDaten) + "." + m_MakroDaten.m_strTabellenNr;
    const bool nameGut =
        krv::IstMakroDateiName(m_MakroDaten.m_strMakroDatei) && krv::IstTabellenNummer(m_MakroDaten.m_strTabellenNr);
    const std::filesystem::path pfad = nameGut ? MakroPfad(m_MakroDaten, kurz) : std::filesystem::path(kurz);
    CFehlerDaten& f = m_TabellenFehler.m_FehlerDaten;
    f.Reset();
    f.m_strMeldung = pfad.string();
    m_Tabelle.clear();
    int zeilen = 0;
    std::string letzte;
    auto fehler = [&](krv::ErrorNumber nummer, int art, const std::string& vierter, unsigned protokollText) {
        m_nInterpretiert = 0;
        m_nStatus = 3;
        f.m_nFehlerNr = nummer;
        f.m_nGruppe = art;
        f.m_nZeile = zeilen;
        f.m_strText3 = vierter;
        WandlungsFehlerProtokollieren(HostText(protokollText, kurz));
        m_Datei.Schliessen();
        return 1;
    };
    krv::MakroDatei datei;
    if (!nameGut || !datei.Oeffnen(pfad))
        return fehler(krv::kErrMacroTableNotOpened, 1, {}, 33907);
    std::string zeile;
    if (!datei.Lesen(zeile))
        return fehler(krv::kErrMacroTableEmpty, 2, {}, 33908);
    zeilen = 1;
    for (;;) {
        if (!datei.Lesen(zeile))
            return fehler(krv::kErrMacroTableNoCount, 2, {}, 33908);
        ++zeilen;
        if (Beginnt(zeile, kAnzahlEintraege))
            break;
    }
    const size_t c = zeile.find(':');
    if (c == std::string::npos)
        return fehler(krv::kErrMacroTableCountBad, 2, zeile, 33908);
    const int n = krv::Atoi(std::string_view(zeile).substr(c + 1));
    // The count is bounded before the table is sized.
    if (n < 0 || n > kMaxTabellenEintraege)
        return fehler(krv::kErrMacroTableCountBad, 2, zeile, 33908);
    m_Tabelle.assign(static_cast<size_t>(n) + 1, CParameterEintrag());
    for (CParameterEintrag& p : m_Tabelle) {
        p.m_nEinheit = 2;
        p.m_nAchse = 30;
    }
    if (krv::Atoi(m_MakroDaten.m_strTabellenNr) >= 50) {
        const int m = TabellenAnzahlErmitteln();
        f.m_strMeldung = pfad.string();
        if (m != n) {
            m_nInterpretiert = 0;
            m_nStatus = 3;
            f.m_nFehlerNr = krv::kErrMacroTableUnreadable;
            f.m_nGruppe = 11;
            f.m_nZeile = zeilen;
            f.m_strText3.clear();
            f.m_strText1 = HostText(33906, pfad.string());
            WandlungsFehlerProtokollieren(f.m_strText1);
            m_Tabelle.clear();
            return 1;
        }
    }
    int i = 0;
    while (datei.Lesen(zeile)) {
        ++zeilen;
        letzte = zeile;
        if (zeile.empty())
            continue;
        ++i;
        if (i > n)
            break;
        if (zeile[0] != 'N') {
            m_Tabelle.clear();
            return fehler(krv::kErrMacroTableEntryNotN, 2, zeile, 33908);
        }
        size_t pos = 1;
        while (pos < zeile.size() && (zeile[pos] == ' ' || zeile[pos] == '\t'))
            ++pos;
        size_t ende = pos;
        if (ende < zeile.size() && (zeile[ende] == '+' || zeile[ende] == '-'))
            ++ende;
        while (ende < zeile.size() && zeile[ende] >= '0' && zeile[ende] <= '9')
            ++ende;
        if (krv::Atoi(std::string_view(zeile).substr(1)) != i) {
            m_Tabelle.clear();
            return fehler(krv::kErrMacroTableUnreadable, 2, zeile, 33908);
        }
        if (ende >= zeile.size() || zeile[ende] != ':') {
            m_Tabelle.clear();
            return fehler(krv::kErrMacroTableEntryNoColon, 2, zeile, 33908);
        }
        m_Tabelle[static_cast<size_t>(i)].m_dWert = krv::Atoi(std::string_view(zeile).substr(ende + 1)) / 10.0;
    }
    if (i != n) {
        m_Tabelle.clear();
        return fehler(krv::kErrMacroTableEntryCount, 2, letzte, 33908);
    }
    return 0;
}

int CMakroEintrag::TabellenAnzahlErmitteln()
{
    CFehlerDaten& f = m_TabellenFehler.m_FehlerDaten;
    if (!krv::IstMakroDateiName(m_MakroDaten.m_strMakroDatei))
        return -1;
    std::filesystem::path pfad;
    bool gefunden = false;
    for (int nr = 1; nr <= 49 && !gefunden; ++nr) {
        const std::string name = krv::Format("T%s.%02d", Ziffern(m_MakroDaten).c_str(), nr);
        pfad = MakroPfad(m_MakroDaten, name);
        f.m_strMeldung = pfad.string();
        f.m_nZeile = 0;
        f.m_nGruppe = 0;
        std::error_code ec;
        gefunden = std::filesystem::exists(pfad, ec);
    }
    if (!gefunden)
        return -1;
    // A standard table that exists but cannot be read answers -2, so that no
    // table count can match a failure.
    auto fehler = [&](krv::ErrorNumber nummer, int art, const std::string& vierter) {
        m_nInterpretiert = 0;
        m_nStatus = 3;
        f.m_nFehlerNr = nummer;
        f.m_nGruppe = art;
        f.m_strText3 = vierter;
        return -2;
    };
    krv::MakroDatei datei;
    if (!datei.Oeffnen(pfad))
        return fehler(krv::kErrMacroTableNotOpened, 1, {});
    std::string zeile;
    if (!datei.Lesen(zeile))
        return fehler(krv::kErrMacroTableEmpty, 2, {});
    for (;;) {
        if (!datei.Lesen(zeile))
            return fehler(krv::kErrMacroTableNoCount, 2, {});
        if (Beginnt(zeile, kAnzahlEintraege))
            break;
    }
    const size_t c = zeile.find(':');
    if (c == std::string::npos)
        return fehler(krv::kErrMacroTableCountBad, 2, zeile);
    return krv::Atoi(std::string_view(zeile).substr(c + 1));
}
