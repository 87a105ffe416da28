// Reading the macro groups of a BG text file: one group per macro call, with
// its side, rotation, lock and mirror bits, and the assignment lines that
// give its actual parameters.

#include <cmath>

#include "foundation/ErrorTable.h"
#include "foundation/NumberText.h"
#include "frame/GlobalMachineManager.h"
#include "jobs/BgCallResults.h"
#include "jobs/BgDaten.h"
#include "jobs/BgTextReader.h"
#include "macros/ZuweisungsForm.h"
#include "platform/Text.h"

using namespace krv::bgtext;

namespace {

// An assignment line of a file before version 2.0: unit 1 (1/1000 mm)
// becomes 2 (mm) and the value is divided by 1000. False when the line lacks
// its fourth ':' or the '=' after it, or its unit or value is no number.
bool AlteZuweisungUmschreiben(std::string& zeile)
{
    // Colons are counted from the left, and the unit stands between the third and the fourth.
    // "a:b:c:1:U0=12500" has unit 1 and value 12500 and becomes "a:b:c:2:U0=12.500".
    std::size_t pos = 0;
    std::size_t doppelpunkte[4] = {};
    for (int i = 0; i < 4; ++i) {
        pos = zeile.find(':', pos);
        if (pos == std::string::npos)
            return false;
        doppelpunkte[i] = pos++;
    }
    const std::size_t gleich = zeile.find('=', doppelpunkte[3] + 1);
    if (gleich == std::string::npos)
        return false;
    const std::string einheit = zeile.substr(doppelpunkte[2] + 1, doppelpunkte[3] - doppelpunkte[2] - 1);
    const std::optional<int> einheitNr = krv::ReadWholeNumber(einheit);
    if (!einheitNr)
        return false;
    // A line in another unit already has its final form and counts as converted, unchanged.
    if (*einheitNr != 1)
        return true;
    const std::optional<double> alt = krv::ReadFiniteNumber(std::string_view(zeile).substr(gleich + 1));
    if (!alt)
        return false;
    // Blanks before the unit digit stay. One character is overwritten in place, so the line keeps
    // its length up to here and the position in gleich still holds below.
    std::size_t ziffer = doppelpunkte[2] + 1;
    while (ziffer < doppelpunkte[3] && (zeile[ziffer] == ' ' || zeile[ziffer] == '\t'))
        ++ziffer;
    if (ziffer < doppelpunkte[3])
        zeile[ziffer] = '2';
    const double wert = *alt / 1000.0;
    // Three decimals keep whole thousandths of a millimetre: 1 becomes 0.001.
    zeile = zeile.substr(0, gleich + 1) + krv::Trim(krv::Format("%8.3f", wert));
    return true;
}

// The values an assigned parameter may take, by its unit: 1/1000 mm, mm
// (the longest part with a wide margin, either way), degrees, and numbers
// without a unit.
krv::ValueRange ParameterBereich(short einheit)
{
    // Units 1 and 2 cover the same lengths: 1.0e8 thousandths are 1.0e5 mm.
    switch (einheit) {
    case 1: return {-1.0e8, 1.0e8};
    case 2: return {-1.0e5, 1.0e5};
    case 3: return {-360.0, 360.0};
    default: return {-1.0e9, 1.0e9};
    }
}

// The target of an assignment line ("U0") as the file has it, for messages.
std::string ZuweisungsZiel(const std::string& zeile, const krv::ZuweisungsForm& form)
{
    // The target lies between the last ':' up to the expression and the first operator after it:
    // "...:U0=5" gives "U0". Without a colon it starts at the line's beginning.
    std::size_t anfang = zeile.rfind(':', form.ausdruckPos);
    anfang = anfang == std::string::npos ? 0 : anfang + 1;
    std::size_t ende = zeile.find_first_of("=+-*/", anfang);
    // Without an operator the target comes out as empty text.
    if (ende == std::string::npos || ende < anfang)
        ende = anfang;
    return krv::Trim(zeile.substr(anfang, ende - anfang));
}

}  // namespace

// Shifts an assigned value by the BG's macro offset, as its axis code asks. Codes 0, 2 and 4 add
// offset component 0, 1 or 2. The odd code after each measures the other way: the value is taken
// from the offset and the code becomes the even one. With m_MakroOffset[0] = 100, the value 30
// under code 1 becomes 70 under code 0. False means a code that has no meaning here, and the value
// is untouched.
bool CBgDaten::MakroOffsetAnwenden(CParameterEintrag& p)
{
    const int code = p.m_nAchse;
    // Integer division rounds toward zero, so -9 to 9 reach the switch, while a code such as 20 or
    // 30 leaves here with its value unshifted.
    if (code / 10 != 0)
        return true;
    switch (code) {
    case 0: p.m_dWert += m_MakroOffset[0]; return true;
    case 1:
        p.m_dWert = m_MakroOffset[0] - p.m_dWert;
        p.m_nAchse = 0;
        return true;
    case 2: p.m_dWert += m_MakroOffset[1]; return true;
    case 3:
        p.m_dWert = m_MakroOffset[1] - p.m_dWert;
        p.m_nAchse = 2;
        return true;
    case 4: p.m_dWert += m_MakroOffset[2]; return true;
    case 5:
        p.m_dWert = m_MakroOffset[2] - p.m_dWert;
        p.m_nAchse = 4;
        return true;
    default: return false;  // 6..9 and -9..-1
    }
}

// Marks the call as failed and gives it a copy of the BG's error record, so m_FehlerInfo must be
// filled before this runs. The constant 1 lets callers return the result directly as their own
// failure.
int CBgDaten::GruppenFehler(CMakroEintrag& aufruf)
{
    aufruf.m_nStatus = 3;
    aufruf.m_nGelesen = 0;
    aufruf.m_FehlerInfo = m_FehlerInfo;
    return 1;
}

// Fills the BG's record first and then has GruppenFehler copy it into the call; the other way
// round the call would keep an older error.
int CBgDaten::GruppeFehler(CMakroEintrag& aufruf, krv::ErrorNumber nummer, int art, const std::string& zeile,
                           const std::string& text2)
{
    Fehler(m_FehlerInfo, nummer, art, m_nZeilenZaehler, zeile, text2);
    return GruppenFehler(aufruf);
}

// The counter moves just for a line that was really read, so at the end of the file an error still
// names the last line.
bool CBgDaten::GruppeZeileLesen(std::string& zeile)
{
    if (!m_Datei.ReadLine(zeile))
        return false;
    ++m_nZeilenZaehler;
    return true;
}

bool CBgDaten::GruppeZeileBeschaedigt(CMakroEintrag& aufruf, const std::string& zeile)
{
    // A NUL byte in any line of the call makes its fields unreliable.
    const std::string grund = zeile.find('\0') != std::string::npos ? BeschaedigteZeile(zeile) : std::string();
    // Here grund is filled for a NUL byte alone. A line that looks like a cut-off call key is not
    // refused inside a call; MakroGruppenLesen and the header reader judge that between calls.
    if (!grund.empty())
        GruppeFehler(aufruf, krv::kErrBarOrPartValue, 2, SichtbareZeile(zeile), grund);
    return !grund.empty();
}

// Reads the head lines of a call in their fixed order. Each step finds its line already in zeile
// and reads the next one when done, so an optional line that is absent costs nothing: the same
// line is tried against the next key. On 0, zeile still holds the parameter count line, and
// MakroZuweisungenLesen reads on from there. On 1 the call carries the error, and the values taken
// before it stay.
int CBgDaten::MakroKopfLesen(CMakroEintrag& aufruf, std::string& zeile)
{
    CMakroDaten& daten = aufruf.m_MakroDaten;
    std::string feld;
    if (BeginntMit(zeile, kMakroGruppe)) {
        if (!Feld(zeile, 1, feld))
            return GruppeFehler(aufruf, krv::kErrMacroGroupNoColon, 2, zeile);
        aufruf.m_strGruppe = feld;
        // The group line itself is optional, and its number is read in files above version 10.0;
        // at exactly 10.0 the text alone is taken and m_nGruppe is left as it was.
        if (m_dBgVersion > 10.0) {
            if (!Feld(zeile, 2, feld))
                return GruppeFehler(aufruf, krv::kErrMacroGroupNumberMissing, 2, zeile);
            const std::optional<int> gruppe = krv::ReadWholeNumber(feld);
            if (!gruppe)
                return GruppeFehler(aufruf, krv::kErrMacroGroupNumberMissing, 2, zeile,
                                    krv::ValueRangeText(kMakroGruppe, krv::Trim(feld), {0.0, 2147483647.0}));
            aufruf.m_nGruppe = *gruppe;
        }
        if (!GruppeZeileLesen(zeile))
            return GruppeFehler(aufruf, krv::kErrPartFileEnded, 2, {});
        if (GruppeZeileBeschaedigt(aufruf, zeile))
            return 1;
    }

    // Line B: description and macro name.
    if (!Feld(zeile, 1, feld))
        return GruppeFehler(aufruf, krv::kErrMacroLineNoColon, 2, zeile);
    daten.m_strMakroName = feld;
    if (!Feld(zeile, 2, feld))
        return GruppeFehler(aufruf, krv::kErrMacroNameNoColon, 2, zeile);
    if (feld.size() > 9)
        return GruppeFehler(aufruf, krv::kErrMacroNameTooLong, 14, zeile, feld);
    // The first seven characters name the file and up to two more are the table number:
    // "ABCDEFG12" gives "ABCDEFG" and "12", while "ABC" leaves the number empty.
    daten.m_strMakroDatei = feld.substr(0, 7);
    daten.m_strTabellenNr = feld.size() > 7 ? feld.substr(7) : std::string();
    // Without a machine manager the directory stays as it was, and reading goes on.
    if (g_pGlobalMachineManager != nullptr)
        daten.m_strVerzeichnis = g_pGlobalMachineManager->GetDirectorySystem(m_nMaschinenTyp);
    if (!GruppeZeileLesen(zeile))
        return GruppeFehler(aufruf, krv::kErrPartFileEnded, 2, {});
    if (GruppeZeileBeschaedigt(aufruf, zeile))
        return 1;

    // Line C: side and rotation.
    if (!BeginntMit(zeile, kBearbeitungsseite))
        return GruppeFehler(aufruf, krv::kErrSideLineMissing, 2, zeile);
    if (!Feld(zeile, 1, feld))
        return GruppeFehler(aufruf, krv::kErrSideLineNoColon, 2, zeile);
    const int seite = SeiteAusWort(feld);
    if (seite == 0)
        return GruppeFehler(aufruf, krv::kErrSideUnknown, 19, zeile, feld);
    if (!Feld(zeile, 2, feld))
        return GruppeFehler(aufruf, krv::kErrRotationNoColon, 2, zeile);
    // "90x" or "nan" is no angle: the switch below refuses it.
    const int winkel = krv::ReadWholeNumber(feld).value_or(-1);
    int drehung = -1;
    // The file may give the rotation as a code or in degrees: 2 and 180 both end as code 2. A
    // value_or of -1 falls to the default case.
    switch (winkel) {
    case 0:
    case 1:
    case 2:
    case 3: drehung = winkel; break;
    case 90: drehung = 1; break;
    case 180: drehung = 2; break;
    case 270: drehung = 3; break;
    default: return GruppeFehler(aufruf, krv::kErrRotationInvalid, 25, zeile, feld);
    }
    daten.m_nSeite = seite;
    daten.m_nDrehung = drehung;
    daten.m_nDrehungKopie = drehung;
    if (!GruppeZeileLesen(zeile))
        return GruppeFehler(aufruf, krv::kErrPartFileEnded, 2, {});
    if (GruppeZeileBeschaedigt(aufruf, zeile))
        return 1;

    // Optional lines D and E, then F and G.
    if (BeginntMit(zeile, kGesperrt)) {
        if (!Wert(zeile, feld))
            return GruppeFehler(aufruf, krv::kErrLockOrMirrorValue, 2, zeile);
        const std::optional<int> gesperrt = krv::ReadWholeNumber(feld);
        if (!gesperrt)
            return GruppeFehler(aufruf, krv::kErrLockOrMirrorValue, 2, zeile,
                                krv::ValueRangeText(kGesperrt, krv::Trim(feld), {-2147483648.0, 2147483647.0}));
        // The call keeps just 0 or 1, so a lock value of 5 or -1 is stored as 1.
        aufruf.m_nGesperrt = *gesperrt != 0 ? 1 : 0;
        if (!GruppeZeileLesen(zeile))
            return GruppeFehler(aufruf, krv::kErrPartFileEnded, 2, {});
        if (GruppeZeileBeschaedigt(aufruf, zeile))
            return 1;
    }
    // This line is passed over; nothing of its value is kept.
    if (BeginntMit(zeile, kTrennschnitt)) {
        if (!GruppeZeileLesen(zeile))
            return GruppeFehler(aufruf, krv::kErrPartFileEnded, 2, {});
        if (GruppeZeileBeschaedigt(aufruf, zeile))
            return 1;
    }
    if (!BeginntMit(zeile, kSpiegelachsen))
        return GruppeFehler(aufruf, krv::kErrMirrorLineMissing, 2, zeile);
    if (!Wert(zeile, feld))
        return GruppeFehler(aufruf, krv::kErrLockOrMirrorValue, 2, zeile);
    // One bit for each axis named anywhere in the value: "X-Achse Z-Achse" gives 1 + 4 = 5. A
    // value that names none gives 0 and is no error.
    int bits = 0;
    if (feld.find("X-Achse") != std::string::npos)
        bits |= 1;
    if (feld.find("Y-Achse") != std::string::npos)
        bits |= 2;
    if (feld.find("Z-Achse") != std::string::npos)
        bits |= 4;
    daten.m_nSpiegelachsen = bits;
    if (!GruppeZeileLesen(zeile))
        return GruppeFehler(aufruf, krv::kErrPartFileEnded, 2, {});
    if (GruppeZeileBeschaedigt(aufruf, zeile))
        return 1;
    if (!BeginntMit(zeile, kParameterAnzahl))
        return GruppeFehler(aufruf, krv::kErrCountLineMissing, 2, zeile);
    if (!Wert(zeile, feld))
        return GruppeFehler(aufruf, krv::kErrCountOrAssignmentValue, 2, zeile);
    // Text that is no whole number becomes -1 and so shares the range error. The upper limit also
    // bounds how many entries are allocated below.
    const int n = krv::ReadWholeNumber(feld).value_or(-1);
    if (n < 0 || n > 10000)
        return GruppeFehler(aufruf, krv::kErrCountOrAssignmentValue, 2, zeile,
                            krv::ValueRangeText(kParameterAnzahl, krv::Trim(feld), {0.0, 10000.0}));
    daten.m_nMakroParameterAnzahl = n;

    // Fresh entries replace those of the call before. Binding the tables comes after this, because
    // assign may move the entries to other storage.
    m_MakroParameter.assign(static_cast<std::size_t>(n), CParameterEintrag());
    TabellenBinden();
    // The file's side gives way to the one from the BG's side table. The side variables are set in
    // the same call, and this has to happen before the assignments are evaluated against
    // m_Tabellen.
    daten.m_nSeite = MakroAufSeiteSetzen(seite, drehung);
    return 0;
}

// Evaluates exactly as many assignment lines as the count line announced, filling m_MakroParameter
// from the front. One line too many or too few fails the call. On success zeile holds the first
// line after the assignments, which the caller must look at before it reads on, or it is empty at
// the end of the file.
int CBgDaten::MakroZuweisungenLesen(CMakroEintrag& aufruf, std::string& zeile)
{
    const int n = aufruf.m_MakroDaten.m_nMakroParameterAnzahl;
    // Line H: the assignments, one per parameter.
    int i = 0;
    bool weiter = GruppeZeileLesen(zeile);
    // Emptied so that the line read last is not taken for a new one by the loops further up.
    if (!weiter)
        zeile.clear();
    else if (GruppeZeileBeschaedigt(aufruf, zeile))
        return 1;
    while (weiter && BeginntMit(zeile, kZuweisung)) {
        // Tested before the entry is fetched, since entry n does not exist.
        if (i >= n)
            return GruppeFehler(aufruf, krv::kErrTooManyAssignments, 13, zeile, krv::Format("%d", n));
        // Evaluation works on a copy, so error records show the line as it stands in the file even
        // when an old one was rewritten.
        std::string auswertung = zeile;
        if (m_dBgVersion < 2.0 && !AlteZuweisungUmschreiben(auswertung))
            return GruppeFehler(aufruf, krv::kErrCountOrAssignmentValue, 2, zeile);
        // The expression reader takes "1e400" or "14x50" as the digits at
        // its start: such a number is a damaged value here.
        const krv::ZuweisungsForm form = krv::ZuweisungsForm::Lesen(auswertung);
        // A line whose form could not be read skips the number check and goes straight to the
        // evaluation, since ausdruckPos is used just for a form read without error.
        if (form.fehlerNr == 0) {
            const std::string falsch = FalscheZahlImAusdruck(std::string_view(auswertung).substr(form.ausdruckPos));
            if (!falsch.empty())
                return GruppeFehler(
                    aufruf, krv::kErrBarOrPartValue, 2, zeile,
                    krv::ValueRangeText(ZuweisungsZiel(auswertung, form), falsch, ParameterBereich(form.einheit)));
        }
        CParameterEintrag& halter = m_MakroParameter[static_cast<std::size_t>(i)];
        if (halter.ParameterZuweisungAuswerten(auswertung, m_Tabellen, 0, m_FehlerInfo, true, true) != 0) {
            // The evaluation was handed the BG's error record, so just the line number is added.
            // GruppeFehler would replace the number and texts already there.
            m_FehlerInfo.GetFehlerDaten().m_nZeile = m_nZeilenZaehler;
            return GruppenFehler(aufruf);
        }
        // The offset goes in before the range test below, so the shifted value is the one that is
        // judged.
        if (!MakroOffsetAnwenden(halter))
            return GruppeFehler(aufruf, krv::kErrAssignmentAxisCode, 23, zeile,
                                krv::Format("%d", static_cast<int>(halter.m_nAchse)));
        // What the line assigns, offset applied, lies within what its unit allows.
        const krv::ValueRange bereich = ParameterBereich(halter.m_nEinheit);
        // With unit 3, for example, 360 passes and 400 is refused. The finite test catches a
        // result that overflowed in the expression.
        if (!std::isfinite(halter.m_dWert) || !bereich.Contains(halter.m_dWert))
            return GruppeFehler(
                aufruf, krv::kErrBarOrPartValue, 2, zeile,
                krv::ValueRangeText(ZuweisungsZiel(auswertung, form), krv::Format("%g", halter.m_dWert), bereich));
        ++i;
        weiter = GruppeZeileLesen(zeile);
        if (!weiter)
            zeile.clear();
        else if (GruppeZeileBeschaedigt(aufruf, zeile))
            return 1;
    }
    // A count of 5 followed by three assignments ends here. No line text is given, since the line
    // in hand is not an assignment.
    if (i < n)
        return GruppeFehler(aufruf, krv::kErrTooFewAssignments, 13, {}, krv::Format("%d", n));
    return 0;
}

// Reads one group, from the first line in zeile to the first line that no longer belongs to it.
// The call joins the list before anything is read, so a group that fails stays in the list with
// status 3 and its error. 0 means read and, where the mode asks for it, interpreted.
int CBgDaten::MakroGruppeLesen(std::string& zeile, int leseModus)
{
    CMakroEintrag& aufruf = MakroEintragHinzufuegen();
    if (GruppeZeileBeschaedigt(aufruf, zeile) || MakroKopfLesen(aufruf, zeile) != 0 ||
        MakroZuweisungenLesen(aufruf, zeile) != 0)
        return 1;
    // The call needs its own copy, as m_MakroParameter is overwritten by the next group.
    aufruf.m_MakroParameter = m_MakroParameter;
    // A locked call is read in full but not interpreted; it just raises the header's flag. In read
    // modes 14 and 16 unlocked calls are not interpreted either.
    if (aufruf.m_nGesperrt) {
        m_Kopfdaten.m_nGesperrteMakros = 1;
    } else if (leseModus != 14 && leseModus != 16) {
        return AufrufInterpretieren(aufruf, leseModus);
    }
    return 0;
}

// Works on m_Tabellen as they are now, with the side variables and parameters of the group just
// read, so it has to run before the next group changes them.
int CBgDaten::AufrufInterpretieren(CMakroEintrag& aufruf, int modus)
{
    const int rc = aufruf.Interpretieren(m_Tabellen, modus);
    // Closed before the result is looked at, so a failed interpretation does not leave the macro
    // file open.
    aufruf.m_Datei.Schliessen();
    if (rc != 0) {
        aufruf.m_nStatus = 3;
        return 1;
    }
    krv::NoteIfCallMadeNoEntries(*this, aufruf);
    return 0;
}

// Passes false for closing the file: m_Datei then stands at the first macro group, and
// MakroGruppenLesen goes on from that position. On failure the BG keeps its former header.
bool CBgDaten::KopfdatenUebernehmen(const std::filesystem::path& datei, const std::string& bgName, int gruppenAnzahl)
{
    std::unique_ptr<CBgKopfdaten> kopf = BgKopfdatenLesenAusDatei(datei, bgName, gruppenAnzahl, false);
    if (!kopf) {
        m_nStatus = 3;
        m_Datei.Close();
        return false;
    }
    m_Kopfdaten = *kopf;
    return true;
}

// Replaces the calls and basic entries with those of the file. A header that cannot be used gives
// 1. Failed groups do not change the result 0; they show in m_nStatus 3 and in the calls
// themselves, so a caller has to look at the status too.
int CBgDaten::BgTextEinlesen(const std::filesystem::path& datei, const std::string& bgName, int gruppenAnzahl,
                             int leseModus)
{
    m_MakroEintraege.Leeren();
    m_BasisEintraege.DeleteAll();
    m_nStatus = 0;
    if (!KopfdatenUebernehmen(datei, bgName, gruppenAnzahl))
        return 1;
    // The header reader tests the type on its own line; a header without that line leaves it empty
    // and is caught here.
    if (m_Kopfdaten.m_strProfiltyp.find('.') == std::string::npos) {
        Fehler(m_FehlerInfo, krv::kErrProfileTypeValue, 2, m_nZeilenZaehler, m_Kopfdaten.m_strProfiltyp);
        m_nStatus = 3;
        m_Datei.Close();
        return 1;
    }
    // The flag from the header is dropped and set again by MakroGruppeLesen, so it tells whether a
    // locked call was really found.
    m_Kopfdaten.m_nGesperrteMakros = 0;

    MakroGruppenLesen(leseModus);
    return 0;
}

// Reads groups up to the end of the file and carries on after a failed one. zeile starts empty, so
// the first pass falls through to ReadLine. After a good group it already holds the next line, and
// the loop must not read before testing it.
bool CBgDaten::MakroGruppenLesen(int leseModus)
{
    std::string zeile;
    bool alleGelesen = true;
    for (;;) {
        if (BeginntMit(zeile, kMakroAufruf) || BeginntMit(zeile, kMakroGruppe)) {
            // Tells later whether the failed group got past its first line. If it did not, zeile
            // still holds that same line, and trying it again would never end.
            const int beginn = m_nZeilenZaehler;
            if (MakroGruppeLesen(zeile, leseModus) == 0)
                continue;
            m_nStatus = 3;
            alleGelesen = false;
            m_FehlerInfo.GetFehlerDaten().m_nZeile = m_nZeilenZaehler;
            // A failing group never swallows the first line of the next one.
            if (m_nZeilenZaehler != beginn && (BeginntMit(zeile, kMakroAufruf) || BeginntMit(zeile, kMakroGruppe)))
                continue;
        }
        // A damaged line between the calls may be a call that was lost.
        if (const std::string grund = BeschaedigteZeile(zeile); !grund.empty()) {
            Fehler(m_FehlerInfo, krv::kErrBarOrPartValue, 2, m_nZeilenZaehler, SichtbareZeile(zeile), grund);
            m_nStatus = 3;
            alleGelesen = false;
        }
        if (!m_Datei.ReadLine(zeile)) {
            m_Datei.Close();
            break;
        }
        ++m_nZeilenZaehler;
    }
    return alleGelesen;
}
