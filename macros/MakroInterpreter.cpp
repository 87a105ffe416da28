// The macro interpreter: reads a macro file top to bottom and turns it into
// machine entries of the part machining; the header reader of the CAM
// conversion; jumps and position assignments.

#include <string_view>

#include "foundation/Helpers.h"
#include "frame/GlobalMachineManager.h"
#include "machine/SaveMachine.h"
#include "macros/BasisEintrag.h"
#include "macros/BasisEintragListe.h"
#include "macros/MakroEintrag.h"
#include "macros/MakroKonvertierung.h"
#include "macros/MakroTeilbearbeitung.h"
#include "platform/Files.h"
#include "platform/Text.h"

namespace {

using std::string;
using std::string_view;

constexpr string_view kTestausgabeEinAus = "Testausgabe Ein/Aus";
constexpr string_view kAnfangTestausgabe = "Anfang Testausgabe";
constexpr string_view kZeileTestausgabe = "Zeile Testausgabe";
constexpr string_view kMacroName = "Macro-Name";
constexpr string_view kAbbrechen = "Auswertung abbrechen";
constexpr string_view kBeenden = "Auswertung beenden";
constexpr string_view kSprungziel = "Sprungziel";
constexpr string_view kSprungbedingung = "Sprungbedingung";
constexpr string_view kBearbeitungsseite = "Bearbeitungsseite";
constexpr string_view kZulSeiten = "zul\xE4ssige Bearbeitungsseiten";
constexpr string_view kZulSpiegel = "zul\xE4ssige Spiegelachsen";
constexpr string_view kAnzahlVariablen = "Anzahl Variablen-Parameter";
constexpr string_view kAnzahlMakroParameter = "Anzahl Macro-Parameter";
constexpr string_view kDefinition = "Parameter Definition";
constexpr string_view kNullpunkt = "Macro-Nullpunkt";
constexpr string_view kZuweisung = "Parameter Zuweisung";
constexpr string_view kWerkzeugparameter = "Werkzeugparameter";
constexpr string_view kTestaufruf = "BasiselementTestaufruf";
constexpr string_view kAufruf = "Basiselementaufruf";

bool Beginnt(string_view line, string_view keyword)
{
    return line.substr(0, keyword.size()) == keyword;
}

// The text after the first colon; npos-safe.
string NachDoppelpunkt(const string& line)
{
    const size_t c = line.find(':');
    return c == string::npos ? string() : line.substr(c + 1);
}

// The text up to its first colon.
string BisDoppelpunkt(const string& text)
{
    const size_t c = text.find(':');
    return c == string::npos ? text : text.substr(0, c);
}

bool HatDoppelpunkt(const string& line)
{
    return line.find(':') != string::npos;
}

void GSetzen(CParameterArray* g, size_t i, double wert)
{
    if (g == nullptr || g->size() <= i)
        return;
    (*g)[i].m_dWert = wert;
    (*g)[i].m_nEinheit = 4;
    (*g)[i].m_nAchse = 30;
}

void GNull(CParameterArray* g, size_t i)
{
    if (g != nullptr && g->size() > i)
        (*g)[i].m_dWert = 0.0;
}

}  // namespace

std::filesystem::path MakroPfad(const CMakroDaten& d, const std::string& name)
{
    return krv::JoinPath(krv::FromWindowsPath(d.m_strVerzeichnis), name);
}

int CMakroEintrag::Interpretieren(ParameterTabellen& bgTabellen, int auftrag)
{
    // 1. Reset.
    m_nZeile = 0;
    m_nTestausgabe = 0;
    m_nSchritteEingeschraenkt = 0;
    m_nStatus = 0;
    m_nSpruenge = 0;
    m_bErsterAufruf = false;
    m_FehlerInfo.Reset();
    std::vector<CMakroSprungmarke> marken;
    CParameterEintrag scratch;
    CFehlerDaten& f = m_FehlerInfo.m_FehlerDaten;
    auto ohneZeile = [&](int nummer, int art, const string& text2 = {}) {
        Fehler(nummer, art, {}, text2);
        f.m_nZeile = 0;
        return 1;
    };

    // 2., 3. Order code and part machining.
    if (auftrag != 8 && auftrag != 11 && auftrag != 15)
        return ohneZeile(6000, 95, krv::Format("Auftrag= %XH", static_cast<unsigned>(auftrag)));
    if (m_pTeilbearbeitung == nullptr)
        return ohneZeile(6000, 8);

    // 4. The entries of a previous run go.
    if (!BasisEintraegeLoeschen())
        return ohneZeile(6046, 15);

    // 5. Call parameters and the part machining's tables.
    const CParameterArray* u = bgTabellen.Tabelle(ParameterTabellen::U);
    m_MakroParameter = u ? *u : CParameterArray();
    m_Tabellen.Tabelle(ParameterTabellen::W) = bgTabellen.Tabelle(ParameterTabellen::W);
    m_Tabellen.Tabelle(ParameterTabellen::G) = bgTabellen.Tabelle(ParameterTabellen::G);
    m_Tabellen.Tabelle(ParameterTabellen::P) = bgTabellen.Tabelle(ParameterTabellen::P);
    m_Tabellen.Tabelle(ParameterTabellen::E) = &m_SeitenVariablen;
    m_SeitenTabelle.Zuruecksetzen();
    CParameterArray* g = m_Tabellen.Tabelle(ParameterTabellen::G);

    // 6., 7. Version, conversion check, open. Only names "M" and six digits
    // are joined onto the directory.
    const string& name = m_MakroDaten.m_strMakroDatei;
    const bool nameGut = krv::IstMakroDateiName(name);
    const std::filesystem::path pfad = nameGut ? MakroPfad(m_MakroDaten, name) : std::filesystem::path(name);
    f.m_strMeldung = pfad.string();
    m_Datei.Schliessen();
    if (!nameGut || !m_Datei.Oeffnen(pfad)) {
        m_dVersion = -1.0;
        return ohneZeile(6001, 1);
    }
    // Version and conversion check over the lines just read (the conversion
    // step has nothing to do).
    m_dVersion = CMakroKonvertierung::VersionAusZeilen(*m_Datei.Zeilen());
    if (CMakroKonvertierung::KonvertierungNoetigAusZeilen(*m_Datei.Zeilen()) == 1) {
        CMakroKonvertierung konvertierung(m_MakroDaten.m_strVerzeichnis, pfad.filename().string());
        konvertierung.Konvertieren();
    }
    f.m_strMeldung = pfad.string();

    // 8. First line.
    string zeile;
    if (!m_Datei.Lesen(zeile))
        return ohneZeile(6002, 2);
    m_nZeile = 1;

    // 9. Variables, table entries and the table file.
    m_Variablen.clear();
    m_Tabelle.clear();
    if (TabelleLesen() != 0) {
        string z = zeile;
        for (;;) {
            if (Beginnt(z, kMacroName)) {
                if (!HatDoppelpunkt(z))
                    Fehler(6003, 2, z);
                else
                    m_MakroDaten.m_strMakroName = BisDoppelpunkt(NachDoppelpunkt(z));
                break;
            }
            if (!m_Datei.Lesen(z))
                break;
            ++m_nZeile;
        }
        m_nStatus = 3;
        m_nInterpretiert = 0;
        m_Tabelle.clear();
        return 1;
    }

    // 10. The body.
    m_nInterpretiert = 1;
    const int seite = m_MakroDaten.m_nSeite;
    const int drehung = m_MakroDaten.m_nDrehung;
    const int spiegel = m_MakroDaten.m_nSpiegelachsen;
    for (;;) {
        bool neuStart = false;
        if (Beginnt(zeile, kTestausgabeEinAus)) {
            if (!HatDoppelpunkt(zeile))
                return Fehler(6003, 2, zeile);
            m_nTestausgabe = krv::Atoi(NachDoppelpunkt(zeile)) != 0 ? 1 : 0;
        }
        if (Beginnt(zeile, kAnfangTestausgabe)) {
            string text;
            bool ende = true;
            string z;
            while (m_Datei.Lesen(z)) {
                ++m_nZeile;
                if (!Beginnt(z, kZeileTestausgabe)) {
                    ende = false;
                    break;
                }
                if (!m_nTestausgabe)
                    continue;
                if (!HatDoppelpunkt(z))
                    return Fehler(6003, 2, z);
                if (scratch.ParameterZuweisungAuswerten(z, m_Datei.Form(z), m_Tabellen, 0, m_FehlerInfo, true, true) !=
                    0) {
                    f.m_nZeile = m_nZeile;
                    m_nStatus = 3;
                    return 1;
                }
                const double v0 = m_Variablen.empty() ? 0.0 : m_Variablen[0].m_dWert;
                text += BisDoppelpunkt(NachDoppelpunkt(z)) + krv::Format("%9.3f", v0) + "\n";
            }
            if (ende) {
                zeile.clear();
            } else {
                // The test output goes to the host as a message, never as a
                // modal box on the interpreting thread.
                if (m_nTestausgabe)
                    PostAfxMessageBox(text, 0);
                zeile = z;
            }
            continue;
        }
        if (Beginnt(zeile, kMacroName)) {
            if (!HatDoppelpunkt(zeile))
                return Fehler(6003, 2, zeile);
            m_MakroDaten.m_strMakroName = BisDoppelpunkt(NachDoppelpunkt(zeile));
        }
        if (Beginnt(zeile, kAbbrechen)) {
            if (!HatDoppelpunkt(zeile))
                return Fehler(6005, 2, zeile);
            Fehler(6006, krv::Atoi(NachDoppelpunkt(zeile)), zeile);
            m_nStatus = 2;
            return 1;
        }
        if (Beginnt(zeile, kBeenden))
            break;
        if (Beginnt(zeile, kSprungziel) || Beginnt(zeile, kSprungbedingung)) {
            if (SprungBearbeiten(zeile, drehung, marken) != 0) {
                m_nStatus = 3;
                return 1;
            }
        }
        if (Beginnt(zeile, kBearbeitungsseite)) {
            if (!HatDoppelpunkt(zeile))
                return Fehler(6010, 2, zeile);
            const string wert = NachDoppelpunkt(zeile);
            if (!Beginnt(wert, "oben"))
                return Fehler(6011, 19, zeile, BisDoppelpunkt(wert));
            m_SeitenTabelle.SeitenTabelleSetzen(1, seite, drehung, m_FehlerInfo);
        }
        if (Beginnt(zeile, kZulSpiegel)) {
            if (!HatDoppelpunkt(zeile))
                return Fehler(6015, 2, zeile);
            const string wert = NachDoppelpunkt(zeile);
            if ((spiegel & 1) && wert.find("X-Achse") == string::npos)
                return Fehler(6016, 24, zeile);
            if ((spiegel & 2) && wert.find("Y-Achse") == string::npos)
                return Fehler(6017, 24, zeile);
            if ((spiegel & 4) && wert.find("Z-Achse") == string::npos)
                return Fehler(6018, 24, zeile);
            m_MakroDaten.m_strSpiegelZeile = zeile;
            GSetzen(g, 16, seite);
            GSetzen(g, 17, m_MakroDaten.GetLagenIndex());
        }
        if (Beginnt(zeile, kAnzahlVariablen)) {
            if (!HatDoppelpunkt(zeile))
                return Fehler(6019, 2, zeile);
            const int n = krv::Atoi(NachDoppelpunkt(zeile));
            // A count is bounded before anything is sized.
            if (n < 0 || n > kMaxVariablen)
                return Fehler(6019, 13, zeile, BisDoppelpunkt(NachDoppelpunkt(zeile)));
            m_Variablen.resize(static_cast<size_t>(n));
        }
        if (Beginnt(zeile, kAnzahlMakroParameter)) {
            if (!HatDoppelpunkt(zeile))
                return Fehler(6021, 2, zeile);
            const int anzahl = static_cast<int>(m_MakroParameter.size());
            m_MakroDaten.m_nMakroParameterAnzahl = anzahl;
            const string wert = BisDoppelpunkt(NachDoppelpunkt(zeile));
            const int n = krv::Atoi(NachDoppelpunkt(zeile));
            if (n != anzahl)
                return Fehler(6022, 11, zeile, wert, krv::Format("%d", anzahl));
            if (n > 50)
                return Fehler(60220, 89, zeile, wert);
            int i = 0;
            string z;
            bool ende = true;
            while (m_Datei.Lesen(z)) {
                ++m_nZeile;
                if (!Beginnt(z, kDefinition)) {
                    ende = false;
                    break;
                }
                if (i >= n)
                    return Fehler(6023, 12, z, {}, krv::Format("%d", n));
                if (m_MakroParameter[static_cast<size_t>(i)].ParameterDefinitionPruefen(z, seite, m_FehlerInfo) != 0) {
                    f.m_nZeile = m_nZeile;
                    m_nStatus = 3;
                    return 1;
                }
                ++i;
            }
            if (i < n)
                return Fehler(6024, 12, ende ? string() : z, {}, krv::Format("%d", n));
            zeile = ende ? string() : z;
            continue;
        }
        if (Beginnt(zeile, kNullpunkt)) {
            if (m_Variablen.empty())
                return Fehler(6025, 59, zeile);
            SeitenVariablenSetzen(m_Tabellen, m_SeitenTabelle.Seite(1), m_SeitenTabelle.Anfahrlage(1, 0),
                                  m_MakroDaten.m_nSpiegelUmkehr != 0);
            static constexpr int kAchse[3] = {0, 2, 4};
            static constexpr int kFehler[3] = {6027, 6028, 6029};
            string z;
            for (int k = 0; k < 3; ++k) {
                if (!m_Datei.Lesen(z)) {
                    z.clear();
                    return Fehler(6030, 13, z, "3");
                }
                ++m_nZeile;
                if (!Beginnt(z, kZuweisung))
                    return Fehler(6030, 13, z, "3");
                if (m_Variablen[0].ParameterZuweisungAuswerten(z, m_Datei.Form(z), m_Tabellen, 0, m_FehlerInfo, true,
                                                               false) != 0) {
                    f.m_nZeile = m_nZeile;
                    m_nStatus = 3;
                    return 1;
                }
                if (m_Variablen.empty() || m_Variablen[0].m_nAchse != kAchse[k])
                    return Fehler(kFehler[k], 2, z);
                m_dNullpunkt[k] = m_Variablen[0].m_dWert;
            }
            if (!m_Datei.Lesen(z)) {
                zeile.clear();
                continue;
            }
            ++m_nZeile;
            if (Beginnt(z, kZuweisung))
                return Fehler(6026, 13, z, "3");
            zeile = z;
            continue;
        }
        if (Beginnt(zeile, kWerkzeugparameter)) {
            const int r = WerkzeugparameterBlock(zeile, auftrag);
            if (r != 0)
                return 1;
            continue;
        }
        if (Beginnt(zeile, kTestaufruf)) {
            const bool ok = BasiselementTestaufruf(zeile, spiegel);
            GNull(g, 31);
            GNull(g, 32);
            m_Tabellen.Tabelle(ParameterTabellen::E) = &m_SeitenVariablen;
            if (!ok) {
                if (m_nStatus < 3)
                    return Fehler(6030, 2, zeile);
                return 1;
            }
            continue;
        }
        if (Beginnt(zeile, kAufruf)) {
            if (!m_bErsterAufruf) {
                m_bErsterAufruf = true;
                m_strErsterAufruf = zeile;
                m_nErsterAufrufZeile = static_cast<size_t>(m_nZeile);
            }
            const int r = BasiselementAufrufen(zeile, spiegel, auftrag);
            GNull(g, 31);
            GNull(g, 32);
            SeitenMitSchrittSetzen();
            m_Tabellen.Tabelle(ParameterTabellen::E) = &m_SeitenVariablen;
            if (r != 0) {
                m_nStatus = 3;
                return 1;
            }
            SeitenSperrenAnwenden();
            continue;
        }
        if (Beginnt(zeile, kZuweisung)) {
            if (scratch.ParameterZuweisungAuswerten(zeile, m_Datei.Form(zeile), m_Tabellen, 0, m_FehlerInfo, true,
                                                    true) != 0) {
                f.m_nZeile = m_nZeile;
                m_nStatus = 3;
                return 1;
            }
            if (PositionsZuweisungPruefen(zeile) != 0) {
                f.m_nZeile = m_nZeile;
                m_nStatus = 3;
                return 1;
            }
        }
        (void)neuStart;
        if (!m_Datei.Lesen(zeile))
            break;
        ++m_nZeile;
    }

    // End processing.
    if (!m_Schritte.empty()) {
        CBasisEintrag* erster = GetSchrittEintrag(0);
        if (erster != nullptr && erster->m_pVorgaenger != nullptr) {
            m_nZeile = static_cast<int>(m_nErsterAufrufZeile);
            return Fehler(6030, 55, m_strErsterAufruf);
        }
    }
    IstBearbeitbar();
    m_pTeilbearbeitung->KonvertiertesMakroIDErneuern(*this);
    return m_nStatus == 3 ? 1 : 0;
}

int CMakroEintrag::SprungBearbeiten(std::string& zeile, int drehung, std::vector<CMakroSprungmarke>& marken)
{
    auto suchen = [&](const string& label) -> CMakroSprungmarke* {
        for (CMakroSprungmarke& m : marken)
            if (m.m_strLabel == label)
                return &m;
        return nullptr;
    };
    // Registers a "Sprungziel" line at the current position; 0 or 1.
    auto registrieren = [&](const string& z, int ohneDoppelpunkt, int zuLang, int doppelt) -> int {
        if (!HatDoppelpunkt(z))
            return Fehler(ohneDoppelpunkt, 2, z);
        const string label = NachDoppelpunkt(z);
        if (label.size() > 255)
            return Fehler(zuLang, 2, z);
        if (CMakroSprungmarke* m = suchen(label)) {
            if (m->m_nPosition != m_Datei.GetPosition())
                return Fehler(doppelt, 62, z, label, krv::Format("%d", m->m_nZeilenNr));
            return 0;
        }
        marken.push_back({m_nZeile, label, m_Datei.GetPosition()});
        return 0;
    };
    if (Beginnt(zeile, kSprungziel))
        return registrieren(zeile, 6032, 6033, 6034);
    if (!Beginnt(zeile, kSprungbedingung))
        return Fehler(6045, 2, zeile);
    const size_t c1 = zeile.find(':');
    if (c1 == string::npos)
        return Fehler(6036, 2, zeile);
    const size_t c2 = zeile.find(':', c1 + 1);
    if (c2 == string::npos)
        return Fehler(6037, 2, zeile);
    const string label = zeile.substr(c1 + 1, c2 - c1 - 1);
    CParameterEintrag ergebnis;
    ergebnis.m_nEinheit = 4;
    ergebnis.m_nAchse = 30;
    size_t pos = 0;
    (void)drehung;
    if (CParameterEintrag::AusdruckAuswerten(string_view(zeile).substr(c2 + 1), pos, ergebnis, m_Tabellen, 0, zeile,
                                             m_FehlerInfo) != 0) {
        m_FehlerInfo.m_FehlerDaten.m_nZeile = m_nZeile;
        m_nStatus = 3;
        return 1;
    }
    if (ergebnis.m_dWert == 0.0)
        return 0;
    // A macro that keeps jumping would never end its run.
    if (++m_nSpruenge > kMaxSpruenge)
        return Fehler(6039, 54, zeile, label);
    if (CMakroSprungmarke* m = suchen(label)) {
        m_Datei.SetPosition(m->m_nPosition);
        m_nZeile = m->m_nZeilenNr;
        return 0;
    }
    const int sprungZeile = m_nZeile;
    string z;
    while (m_Datei.Lesen(z)) {
        ++m_nZeile;
        if (!Beginnt(z, kSprungziel))
            continue;
        if (registrieren(z, 6041, 6042, 6043) != 0)
            return 1;
        if (NachDoppelpunkt(z) == label)
            return 0;
    }
    m_nZeile = sprungZeile;
    Fehler(6040, 54, {}, label, krv::Format("%d", sprungZeile));
    m_FehlerInfo.m_FehlerDaten.m_strMeldung.clear();
    return 1;
}

int CMakroEintrag::PositionsZuweisungPruefen(const std::string& zeile)
{
    size_t pos = 0;
    for (int i = 0; i < 4; ++i) {
        pos = zeile.find(':', pos);
        if (pos == string::npos)
            return Fehler(6003, 2, zeile);
        ++pos;
    }
    const string ziel = zeile.substr(pos);
    const string t = krv::TrimLeft(ziel);
    if (t.empty())
        return 0;
    CParameterEintrag* p = nullptr;
    if (t[0] == 'V' || t[0] == 'G') {
        const int index = krv::Atoi(string_view(t).substr(1));
        CParameterArray* arr = t[0] == 'V' ? &m_Variablen : m_Tabellen.Tabelle(ParameterTabellen::G).Schreiben();
        if (arr == nullptr || index < 0 || index >= static_cast<int>(arr->size()))
            return Fehler(6003, 2, zeile);
        p = &(*arr)[static_cast<size_t>(index)];
    } else {
        return 0;
    }
    if (p->m_nAchse != 30 || p->m_nEinheit != 2)
        return 0;
    struct Regel {
        const char* name;
        const char* formel1;
        const char* formel2;
        int achse;  // 0 X, 1 Y, 2 Z, 3 feed
    };
    static constexpr Regel kRegeln[] = {
        {"Speicher X-Position", "V1=P0", nullptr, 0},
        {"Speicher X-Offset", "V4=P3", nullptr, 0},
        {"Profil X-Position", "P0=P7", "P0=V1", 0},
        {"Profil X-Offset", "P3=P10", "P3=V4", 0},
        {"Speicher Y-Position", "V2=P1", nullptr, 1},
        {"Speicher Y-Offset", "V5=P4", nullptr, 1},
        {"Profil Y-Position", "P1=P8", "P1=V2", 1},
        {"Profil Y-Offset", "P4=P11", "P4=V5", 1},
        {"Speicher Z-Position", "V3=P2", nullptr, 2},
        {"Speicher Z-Offset", "V6=P5", nullptr, 2},
        {"Profil Z-Position", "P2=P9", "P2=V3", 2},
        {"Profil Z-Offset", "P5=P12", "P5=V6", 2},
        {"Vorschub", "G12", nullptr, 3},
    };
    for (const Regel& r : kRegeln) {
        if (!Beginnt(p->m_strName, r.name))
            continue;
        if (!Beginnt(p->GetFormel(), r.formel1) && !(r.formel2 && Beginnt(p->GetFormel(), r.formel2)))
            continue;
        switch (r.achse) {
        case 0: m_MakroDaten.m_nXPosition = 1; break;
        case 1: m_MakroDaten.m_nYPosition = 1; break;
        case 2: m_MakroDaten.m_nZPosition = 1; break;
        default: m_MakroDaten.m_Vorschub = *p; break;
        }
    }
    return 0;
}

int CMakroEintrag::MakroKopfLesen(CParameterArray& makroParameter)
{
    m_nZeile = 0;
    CFehlerDaten& f = m_FehlerInfo.m_FehlerDaten;
    if (m_pTeilbearbeitung == nullptr) {
        Fehler(6000, 8, {});
        f.m_nZeile = 0;
        return 1;
    }
    const string& name = m_MakroDaten.m_strMakroDatei;
    const bool nameGut = krv::IstMakroDateiName(name);
    const std::filesystem::path pfad = nameGut ? MakroPfad(m_MakroDaten, name) : std::filesystem::path(name);
    if (nameGut) {
        CMakroKonvertierung konvertierung(m_MakroDaten.m_strVerzeichnis, pfad.filename().string());
        if (konvertierung.KonvertierungNoetig() == 1)
            konvertierung.Konvertieren();
    }
    f.m_strMeldung = pfad.string();
    if (!nameGut || !m_Datei.Oeffnen(pfad)) {
        Fehler(6001, 1, {});
        f.m_nZeile = 0;
        return 1;
    }
    string zeile;
    if (!m_Datei.Lesen(zeile)) {
        m_Datei.Schliessen();
        return Fehler(6002, 2, {});
    }
    ++m_nZeile;
    for (;;) {
        if (Beginnt(zeile, kMacroName)) {
            const size_t c1 = zeile.find(':');
            if (c1 == string::npos)
                return Fehler(6003, 2, zeile);
            // The table number is an optional second field: a macro that
            // names none (as the interpreter reads it) keeps the call's.
            const size_t c2 = zeile.find(':', c1 + 1);
            if (c2 != string::npos) {
                m_MakroDaten.m_strTabellenNr = zeile.substr(c2 + 1);
                if (krv::Atoi(m_MakroDaten.m_strTabellenNr) == 0)
                    m_MakroDaten.m_strTabellenNr = "01";
            }
        } else if (Beginnt(zeile, kBearbeitungsseite)) {
            const size_t c1 = zeile.find(':');
            if (c1 == string::npos)
                return Fehler(6010, 2, zeile);
            const size_t c2 = zeile.find(':', c1 + 1);
            if (c2 == string::npos)
                return Fehler(6003, 2, zeile);
            m_MakroDaten.m_nSeite = 1;
            m_MakroDaten.m_nDrehung = 0;
            m_MakroDaten.m_nSpiegelachsen = 0;
            m_MakroDaten.m_nSpiegelUmkehr = 0;
            const size_t c3 = zeile.find(':', c2 + 1);
            if (c3 != string::npos) {
                m_MakroDaten.m_nSeite = SeiteAusWort(zeile.substr(c3 + 1));
                const size_t c4 = zeile.find(':', c3 + 1);
                if (c4 != string::npos) {
                    const int n = krv::Atoi(string_view(zeile).substr(c4 + 1));
                    static constexpr int kAchsen[4] = {0, 1, 3, 2};
                    if (n >= 0 && n <= 3) {
                        m_MakroDaten.m_nSpiegelachsen = kAchsen[n];
                        m_MakroDaten.m_nDrehungKopie = 0;
                        m_MakroDaten.m_nDrehung = 0;
                    }
                }
            }
        } else if (Beginnt(zeile, kAnzahlMakroParameter)) {
            if (!HatDoppelpunkt(zeile))
                return Fehler(6021, 2, zeile);
            const int n = krv::Atoi(NachDoppelpunkt(zeile));
            // Bounded before the array is sized.
            if (n < 0 || n > 50)
                return Fehler(60220, 89, zeile, BisDoppelpunkt(NachDoppelpunkt(zeile)));
            makroParameter.resize(static_cast<size_t>(n));
            int i = 0;
            string z;
            bool ende = true;
            while (m_Datei.Lesen(z)) {
                ++m_nZeile;
                if (!Beginnt(z, kDefinition)) {
                    ende = false;
                    break;
                }
                if (i >= n)
                    return Fehler(6023, 12, z, {}, krv::Format("%d", n));
                if (makroParameter[static_cast<size_t>(i)].ParameterDefinitionLesen(z, m_FehlerInfo) != 0) {
                    f.m_nZeile = m_nZeile;
                    m_nStatus = 3;
                    return 1;
                }
                ++i;
            }
            if (i < n)
                return Fehler(6024, 12, ende ? string() : z, {}, krv::Format("%d", n));
            m_Datei.Schliessen();
            return 0;
        }
        if (!m_Datei.Lesen(zeile))
            break;
        ++m_nZeile;
    }
    m_Datei.Schliessen();
    return 0;
}
