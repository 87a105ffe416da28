// Reading BG text files into a CBgDaten: the header section with its
// group-preset blocks and the macro groups.

#include "jobs/BgTextReader.h"

#include <cmath>

#include "foundation/ErrorTable.h"
#include "frame/GlobalMachineManager.h"
#include "jobs/BgDaten.h"
#include "machine/MachineData_Krv.h"
#include "platform/Files.h"
#include "platform/Text.h"

namespace krv::bgtext {

// Field k is the text between the k-th ':' and the next one or the line's end. "A: b:c" gives " b"
// for 1 and "c" for 2; blanks are kept. With fewer than k colons the answer is false and feld is
// untouched.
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

// Overwrites number, kind, line and texts but leaves m_strMeldung alone, so the file name put
// there before reading survives. The explaining text goes into the first text and the file's line
// into the third.
void Fehler(CHWQFehlerInfo& info, krv::ErrorNumber nummer, int art, int zeilenNr, const std::string& zeile,
            const std::string& text2)
{
    CFehlerDaten& f = info.GetFehlerDaten();
    f.m_nFehlerNr = nummer;
    f.m_nGruppe = art;
    f.m_nZeile = zeilenNr;
    f.m_strText1 = text2;
    f.m_strText2.clear();
    f.m_strText3 = zeile;
}

// Takes everything after the first ':', further colons included: "A:b:c" gives "b:c", where Feld
// would stop at "b".
bool Wert(std::string_view zeile, std::string& wert)
{
    const std::size_t pos = zeile.find(':');
    if (pos == std::string_view::npos)
        return false;
    wert = std::string(zeile.substr(pos + 1));
    return true;
}

// Answers the reason a line counts as damaged, or empty text for none, which callers test with
// empty().
std::string BeschaedigteZeile(std::string_view zeile)
{
    if (zeile.find('\0') != std::string_view::npos)
        return "the line holds a NUL byte";
    for (std::string_view schluessel : {kMakroAufruf, kMakroGruppe}) {
        // The whole line has to be a true beginning of a group key. One or two characters are too
        // few to tell, and a complete key is no damage.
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

// No number and a number outside the range give the same empty answer, so callers report both with
// one message that names the range.
std::optional<double> ZahlImBereich(std::string_view wert, const krv::ValueRange& bereich)
{
    const std::optional<double> v = krv::ReadFiniteNumber(wert);
    if (!v || !bereich.Contains(*v))
        return std::nullopt;
    return v;
}

std::optional<int> GanzzahlImBereich(std::string_view wert, const krv::ValueRange& bereich)
{
    const std::optional<int> v = krv::ReadWholeNumber(wert);
    if (!v || !bereich.Contains(*v))
        return std::nullopt;
    return v;
}

// Answers the first number in the expression that is more than digits with an optional fraction,
// or empty text when there is none. "2.5*U1" passes, while "U0+14x50" gives "14x50". Numbers are
// collected with all letters, digits and dots that hang on to them, so the message shows the whole
// damaged word.
std::string FalscheZahlImAusdruck(std::string_view ausdruck)
{
    auto ziffer = [](char c) { return c >= '0' && c <= '9'; };
    auto wortzeichen = [&](char c) {
        return ziffer(c) || c == '.' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
    };
    std::size_t i = 0;
    while (i < ausdruck.size()) {
        // A number starts with a digit that follows no letter (a table
        // letter's index, "U0", is no number).
        if (!ziffer(ausdruck[i]) || (i > 0 && wortzeichen(ausdruck[i - 1]))) {
            ++i;
            continue;
        }
        // The character at i is a digit, so ende moves on at least once and ende - 1 below stays
        // inside the text.
        std::size_t ende = i;
        while (ende < ausdruck.size() && wortzeichen(ausdruck[ende]))
            ++ende;
        // An exponent's sign belongs to the number ("1e+400").
        while (ende < ausdruck.size() && (ausdruck[ende] == '+' || ausdruck[ende] == '-') &&
               (ausdruck[ende - 1] == 'e' || ausdruck[ende - 1] == 'E')) {
            ++ende;
            while (ende < ausdruck.size() && wortzeichen(ausdruck[ende]))
                ++ende;
        }
        const std::string_view zahl = ausdruck.substr(i, ende - i);
        // Measures how far a plain decimal number reaches. Anything left over makes it wrong:
        // "1.2.3" stops after "1.2", and "1e5" is refused as well, although its value would be
        // finite.
        std::size_t k = 0;
        while (k < zahl.size() && ziffer(zahl[k]))
            ++k;
        if (k < zahl.size() && zahl[k] == '.') {
            ++k;
            while (k < zahl.size() && ziffer(zahl[k]))
                ++k;
        }
        if (k != zahl.size())
            return std::string(zahl);
        i = ende;
    }
    return {};
}

// Accepts eleven characters in the shape "BG000123.01", the two letters in either case. The
// characters between are free apart from those refused below.
bool IstBgName(std::string_view name)
{
    if (name.size() != 11 || ToUpperChar(name[0]) != 'B' || ToUpperChar(name[1]) != 'G' || name[8] != '.')
        return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        if (i == 8)
            continue;
        // A second dot, a separator, a drive colon or a control character is refused, so a name
        // joined to a directory stays directly inside it. The cast keeps characters above 0x7F
        // from counting as negative.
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
// The values the header's numbers may take: file versions, cut angles as
// saws make them (as in bar files), counts, and clamp positions along the
// part.
constexpr krv::ValueRange kVersionBereich{0.0, 1000.0};
constexpr krv::ValueRange kWinkelBereich{1.0, 179.0};
constexpr krv::ValueRange kAnzahlBereich{0.0, 99999.0};
// Spans the whole int range, so a switch fails just for text that is no whole number.
constexpr krv::ValueRange kSchalterBereich{-2147483648.0, 2147483647.0};
constexpr krv::ValueRange kLaengeBereich{0.001, kMaxLaenge};
// Lengths in old files are in 1/1000 mm; 1 to 1.0e8 of them are the 0.001 to 100000 mm of the
// range above.
constexpr krv::ValueRange kLaengeAltBereich{1.0, kMaxLaenge * 1000.0};
constexpr krv::ValueRange kSpannbockBereich{-kMaxLaenge, kMaxLaenge};

// One header key with its value; false (and the error) for a key line
// without ':'.
struct KopfLeser {
    // References, so keys take effect at once: values go into the header being built, while the
    // version, the line counter and the error record are those of the BG.
    CBgKopfdaten& kopf;
    CBgDaten& bg;

    bool WertOderFehler(const std::string& zeile, std::string& wert)
    {
        if (Wert(zeile, wert))
            return true;
        Fehler(bg.m_FehlerInfo, krv::kErrBarOrPartValue, 2, bg.m_nZeilenZaehler, zeile);
        return false;
    }

    // The value of a number key: the whole value one number within the
    // range, else the error naming the key and the value.
    std::optional<double> Zahl(const std::string& zeile, std::string_view schluessel, const krv::ValueRange& bereich)
    {
        std::string w;
        if (!WertOderFehler(zeile, w))
            return std::nullopt;
        if (const auto v = ZahlImBereich(w, bereich))
            return v;
        Fehler(bg.m_FehlerInfo, krv::kErrBarOrPartValue, 2, bg.m_nZeilenZaehler, zeile,
               krv::ValueRangeText(schluessel, krv::Trim(w), bereich));
        return std::nullopt;
    }
    std::optional<int> Ganzzahl(const std::string& zeile, std::string_view schluessel, const krv::ValueRange& bereich)
    {
        std::string w;
        if (!WertOderFehler(zeile, w))
            return std::nullopt;
        if (const auto v = GanzzahlImBereich(w, bereich))
            return v;
        Fehler(bg.m_FehlerInfo, krv::kErrBarOrPartValue, 2, bg.m_nZeilenZaehler, zeile,
               krv::ValueRangeText(schluessel, krv::Trim(w), bereich));
        return std::nullopt;
    }
    // A yes/no key: any whole number, not 0 is yes.
    int Schalter(const std::string& zeile, std::string_view schluessel)
    {
        const auto v = Ganzzahl(zeile, schluessel, kSchalterBereich);
        // Since -1 stands for an error, callers test for a negative answer before they store it. A
        // value of -5 in the file gives 1.
        return !v ? -1 : *v != 0 ? 1 : 0;
    }

    // Keys 1 to 16 (not 16 itself, which the caller handles); 0 no key,
    // 1 handled, -1 error.
    int ErsteSchluessel(const std::string& zeile)
    {
        std::string w;
        // The version goes to the BG as well, because the angles, the length and later the macro
        // groups are read by it. Until this line is met it is 0, so keys in front of it are read
        // as those of an old file.
        if (BeginntMit(zeile, kVersion)) {
            const auto version = Zahl(zeile, kVersion, kVersionBereich);
            if (!version)
                return -1;
            bg.m_dBgVersion = *version;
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
        // Ties each angle key to the member it fills, so one loop serves all four.
        const std::pair<std::string_view, double*> winkel[] = {
            {kWinkelAnfangAnsicht, &kopf.m_dWinkelAnfangAnsicht},
            {kWinkelEndeAnsicht, &kopf.m_dWinkelEndeAnsicht},
            {kWinkelAnfangDraufsicht, &kopf.m_dWinkelAnfangDraufsicht},
            {kWinkelEndeDraufsicht, &kopf.m_dWinkelEndeDraufsicht},
        };
        for (const auto& [schluessel, ziel] : winkel) {
            if (BeginntMit(zeile, schluessel)) {
                // Files up to version 8.0 hold no angles that count.
                if (bg.m_dBgVersion <= 8.0)
                    return WertOderFehler(zeile, w) ? 1 : -1;
                const auto v = Zahl(zeile, schluessel, kWinkelBereich);
                if (!v)
                    return -1;
                *ziel = *v;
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
            // A negative count is no count.
            const auto n = Ganzzahl(zeile, kSollAnzahl, kAnzahlBereich);
            if (!n)
                return -1;
            // Stored as text with at least three digits: 7 becomes "007", 12345 stays as it is.
            kopf.m_strSollAnzahl = krv::Format("%03d", *n);
            return 1;
        }
        if (BeginntMit(zeile, kIstAnzahl)) {
            // A negative count is no count.
            const auto n = Ganzzahl(zeile, kIstAnzahl, kAnzahlBereich);
            if (!n)
                return -1;
            kopf.m_strIstAnzahl = krv::Format("%03d", *n);
            return 1;
        }
        // Old files have their own key for the length and give it in 1/1000 mm: 6000000 is stored
        // as "6000.0". Shorter lengths are padded in front, as in " 850.0".
        const bool alt = bg.m_dBgVersion < 2.0;
        if (BeginntMit(zeile, alt ? kLaengeAlt : kLaenge)) {
            // "nan", 0, a negative length or one beyond any bar: no part has it.
            const auto gelesen = Zahl(zeile, alt ? kLaengeAlt : kLaenge, alt ? kLaengeAltBereich : kLaengeBereich);
            if (!gelesen)
                return -1;
            const double laenge = alt ? *gelesen / 1000.0 : *gelesen;
            kopf.m_strProfillaenge = krv::Format("%6.1f", laenge);
            return 1;
        }
        if (BeginntMit(zeile, kProfiltyp)) {
            if (!WertOderFehler(zeile, w))
                return -1;
            // The length has to come before the profile type; an empty length text is how its
            // absence shows.
            if (kopf.m_strProfillaenge.empty()) {
                Fehler(bg.m_FehlerInfo, krv::kErrBarSectionsOrValue, 2, bg.m_nZeilenZaehler, zeile);
                return -1;
            }
            // Blanks around the type are not part of it (it names files).
            const std::string typ = krv::Trim(w);
            if (typ.size() > 10) {
                Fehler(bg.m_FehlerInfo, krv::kErrNoSectionInJobOrLongType, 32, bg.m_nZeilenZaehler, zeile, typ);
                return -1;
            }
            if (typ.find('.') == std::string::npos) {
                Fehler(bg.m_FehlerInfo, krv::kErrProfileTypeValue, 2, bg.m_nZeilenZaehler, zeile);
                return -1;
            }
            kopf.m_strProfiltyp = typ;
            return 1;
        }
        if (BeginntMit(zeile, kEinseitigerNullpunkt)) {
            const int ja = Schalter(zeile, kEinseitigerNullpunkt);
            if (ja < 0)
                return -1;
            kopf.m_nEinseitigerNullpunkt = ja;
            return 1;
        }
        if (BeginntMit(zeile, kGesperrteMakros)) {
            const int ja = Schalter(zeile, kGesperrteMakros);
            if (ja < 0)
                return -1;
            kopf.m_nGesperrteMakros = ja;
            return 1;
        }
        // No key of this set: the caller tries the clamp block, then LetzteSchluessel, then the
        // start of a macro group.
        return 0;
    }

    // Keys 17 to 19; 0 no key, 1 handled, -1 error.
    int LetzteSchluessel(const std::string& zeile)
    {
        std::string w;
        if (BeginntMit(zeile, kFestanschlag)) {
            const int ja = Schalter(zeile, kFestanschlag);
            if (ja < 0)
                return -1;
            kopf.m_nFestanschlag = ja;
            return 1;
        }
        if (BeginntMit(zeile, kLeerbereich)) {
            const int ja = Schalter(zeile, kLeerbereich);
            if (ja < 0)
                return -1;
            kopf.m_nSpannenImLeerbereich = ja;
            return 1;
        }
        if (BeginntMit(zeile, kSeiten)) {
            if (!WertOderFehler(zeile, w))
                return -1;
            static constexpr std::pair<std::string_view, int> kWoerter[] = {{"oben", 1},   {"unten", 3},  {"links", 4},
                                                                            {"rechts", 2}, {"anfang", 5}, {"ende", 6}};
            // Each word is looked for on its own, so "oben, links" sets sides 1 and 4. The search
            // is case-sensitive, and other words are passed over without an error.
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

// Finds the part file by name in the job directory and takes the number of clamp groups from the
// active machine. Without a machine manager or machine data it answers null and leaves
// m_FehlerInfo as it was, so a caller cannot count on a fresh error record there.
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
        Fehler(m_FehlerInfo, krv::kErrFileAccess, 1, 0, {}, "not a part file name: " + bgName);
        return nullptr;
    }
    // The directory is searched without regard to case. When nothing is found the path as given
    // stays, and opening it reports the error.
    if (auto gefunden = krv::FindNoCase(krv::FromWindowsPath(verzeichnis), bgName))
        datei = *gefunden;
    return BgKopfdatenLesenAusDatei(datei, bgName, daten->m_nAnzahlBearbeitungsgruppen, schliessen);
}

// Reads the header line by line: first keys, clamp block, last keys, until a macro group begins or
// the file ends, which is no error. Lines that no key matches are skipped. On success the file
// stands at the line that stopped the header, unless schliessen closes it. On failure the answer
// is null, with the error in m_FehlerInfo and the file closed.
std::unique_ptr<CBgKopfdaten> CBgDaten::BgKopfdatenLesenAusDatei(const std::filesystem::path& datei,
                                                                 const std::string& bgName, int gruppenAnzahl,
                                                                 bool schliessen)
{
    // Everything an earlier read left behind is reset first: an old version would change how keys
    // are read, and the old line count would give wrong line numbers.
    m_dBgVersion = 0.0;
    m_FehlerInfo.Reset();
    m_FehlerInfo.GetFehlerDaten().m_strMeldung = datei.string();
    m_nZeilenZaehler = 0;
    m_Datei.Close();

    if (!m_Datei.Open(datei, krv::kDataFileLimit)) {
        Fehler(m_FehlerInfo, krv::kErrFileAccess, 1, 0, {}, m_Datei.Error().message);
        return nullptr;
    }
    // Position of the line in zeile, noted before each read so that the file can be set back to it
    // at the end.
    uint64_t zeilenAnfang = m_Datei.Tell();
    std::string zeile;
    if (!m_Datei.ReadLine(zeile)) {
        Fehler(m_FehlerInfo, krv::kErrPartFileEnded, 2, 0, {});
        m_Datei.Close();
        return nullptr;
    }

    auto kopf = std::make_unique<CBgKopfdaten>();
    kopf->m_nGueltig = 1;
    kopf->m_strBgName = bgName;
    m_nZeilenZaehler = 1;
    KopfLeser leser{*kopf, *this};

    // Advances position, line and counter together; reading a line past this helper would break
    // the step back at the end.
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
        // Checked before any key, because a call key cut short would otherwise pass as an unknown
        // line and its macro be lost without a word.
        if (const std::string grund = BeschaedigteZeile(zeile); !grund.empty()) {
            Fehler(m_FehlerInfo, krv::kErrBarOrPartValue, 2, m_nZeilenZaehler, SichtbareZeile(zeile), grund);
            return fehlschlag();
        }
        int r = leser.ErsteSchluessel(zeile);
        if (r < 0)
            return fehlschlag();
        if (r == 0 && BeginntMit(zeile, kSpannvorgaben)) {
            std::string w;
            const int ja = leser.Schalter(zeile, kSpannvorgaben);
            if (ja < 0)
                return fehlschlag();
            kopf->m_nSpannvorgabenBenutzen = ja;
            kopf->m_nVorgabenGelesen = 1;
            int gelesen = 0;
            // From here dateiEnde stands for having no line in zeile to look at; it is carried out
            // of the block and ends the header there.
            dateiEnde = !naechsteZeile();
            while (!dateiEnde && BeginntMit(zeile, kGruppe)) {
                // Groups must be numbered 1, 2, 3 without a gap. A number that cannot be read
                // compares unequal to any count and fails the same way.
                if (!Wert(zeile, w) || krv::ReadWholeNumber(w) != gelesen + 1) {
                    Fehler(m_FehlerInfo, krv::kErrBarOrPartValue, 2, m_nZeilenZaehler, zeile);
                    return fehlschlag();
                }
                const int n = ++gelesen;
                kopf->m_Presettings.resize(static_cast<std::size_t>(n));
                // Clamp lines are expected for groups 2 up to the machine's count; group 1 and
                // groups beyond the count consist of their own line. With a count of 3, groups 2
                // and 3 each read clamp positions until the group end line.
                if (n > 1 && n <= gruppenAnzahl) {
                    for (;;) {
                        // The file may end after a complete group, but not inside one.
                        if (!naechsteZeile()) {
                            Fehler(m_FehlerInfo, krv::kErrPartFileEnded, 2, m_nZeilenZaehler, {});
                            return fehlschlag();
                        }
                        if (BeginntMit(zeile, kGruppeEnde))
                            break;
                        if (!BeginntMit(zeile, kSpannbock)) {
                            Fehler(m_FehlerInfo, krv::kErrBarOrPartValue, 2, m_nZeilenZaehler, zeile,
                                   std::string(kGruppeEnde));
                            return fehlschlag();
                        }
                        const auto position = leser.Zahl(zeile, kSpannbock, kSpannbockBereich);
                        if (!position)
                            return fehlschlag();
                        CClampPresetting clamp;
                        clamp.Position = *position;
                        kopf->m_Presettings[static_cast<std::size_t>(n - 1)].m_Clamps.push_back(clamp);
                    }
                }
                // Moves past the group end line, or past the group line itself when no clamps
                // follow, so the loop tests a fresh line.
                dateiEnde = !naechsteZeile();
            }
            // Presettings made for another number of groups are not used: two groups on a machine
            // with three clear both flags, without an error. A block with the switch at 0 and no
            // groups is complete and keeps its mark as read.
            if (gelesen != gruppenAnzahl && !(gelesen == 0 && kopf->m_nSpannvorgabenBenutzen == 0)) {
                kopf->m_nSpannvorgabenBenutzen = 0;
                kopf->m_nVorgabenGelesen = 0;
            }
            if (dateiEnde)
                break;
            // The line after the block goes on to the last keys and the test for a macro group
            // below.
            r = 0;
        }
        if (r == 0) {
            const int r2 = leser.LetzteSchluessel(zeile);
            if (r2 < 0)
                return fehlschlag();
            // Just a line that begins a macro group ends the header; any other unknown line is
            // passed over.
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
    // The line that stopped the header has been counted and will be read, and counted, again by
    // MakroGruppenLesen. At the end of the file no line is given back, so the count stays.
    if (!dateiEnde)
        --m_nZeilenZaehler;
    // BgTextEinlesen, through KopfdatenUebernehmen, keeps the file open here and reads the macro
    // groups from this position.
    if (schliessen)
        m_Datei.Close();
    return kopf;
}
