// Reading BG text files into a CBgDaten: the header section with its
// group-preset blocks and the macro groups.

#include "jobs/BgTextReader.h"

#include <cmath>

#include "frame/GlobalMachineManager.h"
#include "jobs/BgDaten.h"
#include "machine/MachineData_Krv.h"
#include "platform/Files.h"
#include "platform/Text.h"

namespace krv::bgtext {

bool Feld(std::string_view zeile, int k, std::string& feld)
{
    std::size_t pos = 0;
    for (int i = 0; i < k; ++i) {
        pos = zeile.find(':', pos);
        if (pos == std::string_view::npos)
            return false;
        ++pos;
    }
    const std::size_t ende = zeile.find(':', pos);
    feld = std::string(zeile.substr(pos, ende == std::string_view::npos ? std::string_view::npos : ende - pos));
    return true;
}

bool Wert(std::string_view zeile, std::string& wert)
{
    const std::size_t pos = zeile.find(':');
    if (pos == std::string_view::npos)
        return false;
    wert = std::string(zeile.substr(pos + 1));
    return true;
}

std::string BeschaedigteZeile(std::string_view zeile)
{
    if (zeile.find('\0') != std::string_view::npos)
        return "the line holds a NUL byte";
    for (std::string_view schluessel : {kMakroAufruf, kMakroGruppe}) {
        if (zeile.size() >= 3 && zeile.size() < schluessel.size() && schluessel.substr(0, zeile.size()) == zeile)
            return "the line is cut short: \"" + std::string(zeile) + "\" of \"" + std::string(schluessel) + "\"";
    }
    return {};
}

std::string SichtbareZeile(std::string_view zeile)
{
    std::string sichtbar;
    for (char c : zeile)
        sichtbar += c == '\0' ? std::string("\\0") : std::string(1, c);
    return sichtbar;
}

bool IstBgName(std::string_view name)
{
    if (name.size() != 11 || ToUpperChar(name[0]) != 'B' || ToUpperChar(name[1]) != 'G' || name[8] != '.')
        return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        if (i == 8)
            continue;
        if (c == '.' || c == '/' || c == '\\' || c == ':' || static_cast<unsigned char>(c) < 0x20)
            return false;
    }
    return true;
}

}  // namespace krv::bgtext

using namespace krv::bgtext;

namespace {

// The longest part any machine takes, in mm, with a wide margin.
constexpr double kMaxLaenge = 100000.0;

// Error record of the reader: number, kind, the line as fourth text and an
// optional second text; the first text (the file) stays.
void Fehler(CHWQFehlerInfo& info, int nummer, int art, int zeilenNr, const std::string& zeile,
            const std::string& text2 = {})
{
    CFehlerDaten& f = info.GetFehlerDaten();
    f.m_nFehlerNr = nummer;
    f.m_nGruppe = art;
    f.m_nZeile = zeilenNr;
    f.m_strText1 = text2;
    f.m_strText2.clear();
    f.m_strText3 = zeile;
}

// One header key with its value; false (and the error) for a key line
// without ':'.
struct KopfLeser {
    CBgKopfdaten& kopf;
    CBgDaten& bg;

    bool WertOderFehler(const std::string& zeile, std::string& wert)
    {
        if (Wert(zeile, wert))
            return true;
        Fehler(bg.m_FehlerInfo, 3005, 2, bg.m_nZeilenZaehler, zeile);
        return false;
    }

    // Keys 1 to 16 (not 16 itself, which the caller handles); 0 no key,
    // 1 handled, -1 error.
    int ErsteSchluessel(const std::string& zeile)
    {
        std::string w;
        if (BeginntMit(zeile, kVersion)) {
            if (!WertOderFehler(zeile, w))
                return -1;
            bg.m_dBgVersion = krv::Atof(w);
            kopf.m_dVersion = bg.m_dBgVersion;
            return 1;
        }
        if (BeginntMit(zeile, kInfo)) {
            if (!WertOderFehler(zeile, w))
                return -1;
            kopf.m_strInfoDaten = w;
            return 1;
        }
        if (BeginntMit(zeile, kSchnittlage)) {
            if (!WertOderFehler(zeile, w))
                return -1;
            kopf.m_strSchnittlage = w;
            return 1;
        }
        const std::pair<std::string_view, double*> winkel[] = {
            {kWinkelAnfangAnsicht, &kopf.m_dWinkelAnfangAnsicht},
            {kWinkelEndeAnsicht, &kopf.m_dWinkelEndeAnsicht},
            {kWinkelAnfangDraufsicht, &kopf.m_dWinkelAnfangDraufsicht},
            {kWinkelEndeDraufsicht, &kopf.m_dWinkelEndeDraufsicht},
        };
        for (const auto& [schluessel, ziel] : winkel) {
            if (BeginntMit(zeile, schluessel)) {
                if (!WertOderFehler(zeile, w))
                    return -1;
                if (bg.m_dBgVersion > 8.0)
                    *ziel = krv::Atof(w);
                return 1;
            }
        }
        if (BeginntMit(zeile, kPositionsnummer)) {
            if (!WertOderFehler(zeile, w))
                return -1;
            kopf.m_strPositionsnummer = w;
            return 1;
        }
        if (BeginntMit(zeile, kAuftragsnummer)) {
            if (!WertOderFehler(zeile, w))
                return -1;
            kopf.m_strAuftragsnummer = w;
            return 1;
        }
        if (BeginntMit(zeile, kSollAnzahl)) {
            if (!WertOderFehler(zeile, w))
                return -1;
            // A negative count is no count: the line is an error.
            if (krv::Atoi(w) < 0) {
                Fehler(bg.m_FehlerInfo, 3005, 2, bg.m_nZeilenZaehler, zeile);
                return -1;
            }
            kopf.m_strSollAnzahl = krv::Format("%03d", krv::Atoi(w));
            return 1;
        }
        if (BeginntMit(zeile, kIstAnzahl)) {
            if (!WertOderFehler(zeile, w))
                return -1;
            if (krv::Atoi(w) < 0) {
                Fehler(bg.m_FehlerInfo, 3005, 2, bg.m_nZeilenZaehler, zeile);
                return -1;
            }
            kopf.m_strIstAnzahl = krv::Format("%03d", krv::Atoi(w));
            return 1;
        }
        const bool alt = bg.m_dBgVersion < 2.0;
        if (BeginntMit(zeile, alt ? kLaengeAlt : kLaenge)) {
            if (!WertOderFehler(zeile, w))
                return -1;
            double laenge = krv::Atof(w);
            if (alt)
                laenge /= 1000.0;
            // "nan", 0, a negative length or one beyond any bar: no part has it.
            if (!(laenge > 0.0 && laenge <= kMaxLaenge)) {
                Fehler(bg.m_FehlerInfo, 3005, 2, bg.m_nZeilenZaehler, zeile);
                return -1;
            }
            kopf.m_strProfillaenge = krv::Format("%6.1f", laenge);
            return 1;
        }
        if (BeginntMit(zeile, kProfiltyp)) {
            if (!WertOderFehler(zeile, w))
                return -1;
            if (kopf.m_strProfillaenge.empty()) {
                Fehler(bg.m_FehlerInfo, 3006, 2, bg.m_nZeilenZaehler, zeile);
                return -1;
            }
            // Blanks around the type are not part of it (it names files).
            const std::string typ = krv::Trim(w);
            if (typ.size() > 10) {
                Fehler(bg.m_FehlerInfo, 3008, 32, bg.m_nZeilenZaehler, zeile, typ);
                return -1;
            }
            if (typ.find('.') == std::string::npos) {
                Fehler(bg.m_FehlerInfo, 3007, 2, bg.m_nZeilenZaehler, zeile);
                return -1;
            }
            kopf.m_strProfiltyp = typ;
            return 1;
        }
        if (BeginntMit(zeile, kEinseitigerNullpunkt)) {
            if (!WertOderFehler(zeile, w))
                return -1;
            kopf.m_nEinseitigerNullpunkt = krv::Atoi(w) != 0 ? 1 : 0;
            return 1;
        }
        if (BeginntMit(zeile, kGesperrteMakros)) {
            if (!WertOderFehler(zeile, w))
                return -1;
            kopf.m_nGesperrteMakros = krv::Atoi(w) != 0 ? 1 : 0;
            return 1;
        }
        return 0;
    }

    // Keys 17 to 19; 0 no key, 1 handled, -1 error.
    int LetzteSchluessel(const std::string& zeile)
    {
        std::string w;
        if (BeginntMit(zeile, kFestanschlag)) {
            if (!WertOderFehler(zeile, w))
                return -1;
            kopf.m_nFestanschlag = krv::Atoi(w) != 0 ? 1 : 0;
            return 1;
        }
        if (BeginntMit(zeile, kLeerbereich)) {
            if (!WertOderFehler(zeile, w))
                return -1;
            kopf.m_nSpannenImLeerbereich = krv::Atoi(w) != 0 ? 1 : 0;
            return 1;
        }
        if (BeginntMit(zeile, kSeiten)) {
            if (!WertOderFehler(zeile, w))
                return -1;
            static constexpr std::pair<std::string_view, int> kWoerter[] = {{"oben", 1},   {"unten", 3},  {"links", 4},
                                                                            {"rechts", 2}, {"anfang", 5}, {"ende", 6}};
            for (const auto& [wort, seite] : kWoerter)
                if (w.find(wort) != std::string::npos)
                    kopf.SetSeiteVorhanden(seite, true);
            return 1;
        }
        return 0;
    }
};

bool IstMakroBeginn(std::string_view zeile)
{
    return BeginntMit(zeile, kMakroAufruf) || BeginntMit(zeile, kMakroGruppe);
}

}  // namespace

std::unique_ptr<CBgKopfdaten> CBgDaten::BgKopfdatenLesen(const std::string& bgName, bool schliessen)
{
    if (g_pGlobalMachineManager == nullptr)
        return nullptr;
    const int typ = g_pGlobalMachineManager->GetTypCurrentActivMachine();
    const CMachineData_Krv* daten = g_pGlobalMachineManager->GetMachineData(typ);
    if (daten == nullptr)
        return nullptr;
    const std::string verzeichnis = g_pGlobalMachineManager->GetDirectoryAuftragsdateien();
    std::filesystem::path datei = krv::FromWindowsPath(verzeichnis) / bgName;
    if (!IstBgName(bgName)) {
        // A name from a job file never leads out of the job directory.
        m_FehlerInfo.Reset();
        m_FehlerInfo.GetFehlerDaten().m_strMeldung = verzeichnis + "\\" + bgName;
        Fehler(m_FehlerInfo, 3001, 1, 0, {}, "not a part file name: " + bgName);
        return nullptr;
    }
    if (auto gefunden = krv::FindNoCase(krv::FromWindowsPath(verzeichnis), bgName))
        datei = *gefunden;
    return BgKopfdatenLesenAusDatei(datei, bgName, daten->m_nAnzahlBearbeitungsgruppen, schliessen);
}

std::unique_ptr<CBgKopfdaten> CBgDaten::BgKopfdatenLesenAusDatei(const std::filesystem::path& datei,
                                                                 const std::string& bgName, int gruppenAnzahl,
                                                                 bool schliessen)
{
    m_dBgVersion = 0.0;
    m_FehlerInfo.Reset();
    m_FehlerInfo.GetFehlerDaten().m_strMeldung = datei.string();
    m_nZeilenZaehler = 0;
    m_Datei.Close();

    if (!m_Datei.Open(datei, krv::kDataFileLimit)) {
        Fehler(m_FehlerInfo, 3001, 1, 0, {}, m_Datei.Error().message);
        return nullptr;
    }
    uint64_t zeilenAnfang = m_Datei.Tell();
    std::string zeile;
    if (!m_Datei.ReadLine(zeile)) {
        Fehler(m_FehlerInfo, 3003, 2, 0, {});
        m_Datei.Close();
        return nullptr;
    }

    auto kopf = std::make_unique<CBgKopfdaten>();
    kopf->m_nGueltig = 1;
    kopf->m_strBgName = bgName;
    m_nZeilenZaehler = 1;
    KopfLeser leser{*kopf, *this};

    auto naechsteZeile = [&]() {
        zeilenAnfang = m_Datei.Tell();
        if (!m_Datei.ReadLine(zeile))
            return false;
        ++m_nZeilenZaehler;
        return true;
    };
    auto fehlschlag = [&]() -> std::unique_ptr<CBgKopfdaten> {
        kopf->m_nGueltig = 0;
        m_Datei.Close();
        return nullptr;
    };

    bool dateiEnde = false;
    for (;;) {
        if (const std::string grund = BeschaedigteZeile(zeile); !grund.empty()) {
            Fehler(m_FehlerInfo, 3005, 2, m_nZeilenZaehler, SichtbareZeile(zeile), grund);
            return fehlschlag();
        }
        int r = leser.ErsteSchluessel(zeile);
        if (r < 0)
            return fehlschlag();
        if (r == 0 && BeginntMit(zeile, kSpannvorgaben)) {
            std::string w;
            if (!leser.WertOderFehler(zeile, w))
                return fehlschlag();
            kopf->m_nSpannvorgabenBenutzen = krv::Atoi(w) != 0 ? 1 : 0;
            kopf->m_nVorgabenGelesen = 1;
            int gelesen = 0;
            dateiEnde = !naechsteZeile();
            while (!dateiEnde && BeginntMit(zeile, kGruppe)) {
                if (!Wert(zeile, w) || krv::Atoi(w) != gelesen + 1) {
                    Fehler(m_FehlerInfo, 3005, 2, m_nZeilenZaehler, zeile);
                    return fehlschlag();
                }
                const int n = ++gelesen;
                kopf->m_Presettings.resize(static_cast<std::size_t>(n));
                if (n > 1 && n <= gruppenAnzahl) {
                    for (;;) {
                        if (!naechsteZeile()) {
                            Fehler(m_FehlerInfo, 3003, 2, m_nZeilenZaehler, {});
                            return fehlschlag();
                        }
                        if (BeginntMit(zeile, kGruppeEnde))
                            break;
                        if (!BeginntMit(zeile, kSpannbock)) {
                            Fehler(m_FehlerInfo, 3005, 2, m_nZeilenZaehler, zeile, std::string(kGruppeEnde));
                            return fehlschlag();
                        }
                        if (!Wert(zeile, w)) {
                            Fehler(m_FehlerInfo, 3005, 2, m_nZeilenZaehler, zeile);
                            return fehlschlag();
                        }
                        CClampPresetting clamp;
                        clamp.Position = krv::Atof(w);
                        kopf->m_Presettings[static_cast<std::size_t>(n - 1)].m_Clamps.push_back(clamp);
                    }
                }
                dateiEnde = !naechsteZeile();
            }
            if (gelesen != gruppenAnzahl && !(gelesen == 0 && kopf->m_nSpannvorgabenBenutzen == 0)) {
                kopf->m_nSpannvorgabenBenutzen = 0;
                kopf->m_nVorgabenGelesen = 0;
            }
            if (dateiEnde)
                break;
            r = 0;
        }
        if (r == 0) {
            const int r2 = leser.LetzteSchluessel(zeile);
            if (r2 < 0)
                return fehlschlag();
            if (r2 == 0 && IstMakroBeginn(zeile))
                break;
        }
        if (!naechsteZeile()) {
            dateiEnde = true;
            break;
        }
    }

    // Back to the start of the line that stopped the header.
    m_Datei.Seek(zeilenAnfang);
    if (!dateiEnde)
        --m_nZeilenZaehler;
    if (schliessen)
        m_Datei.Close();
    return kopf;
}
