// "Parameter Definition" lines: reading a parameter from its definition and
// checking a parameter against it.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>

#include "macros/DefinitionsFolge.h"
#include "macros/DefinitionsForm.h"
#include "macros/ParameterEintrag.h"
#include "macros/ParameterQuelle.h"
#include "platform/Text.h"

namespace {

// Works on colon-separated lines made of keyword, name, axis, unit, minimum, maximum, default and
// source. ParameterDefinitionLesen fills a parameter from such a line; ParameterDefinitionPruefen
// tests a filled one against it and takes over name, source index and absolute value. The test
// exists twice: on the text, which finds each colon in turn and writes the error record, and on a
// parsed DefinitionsForm, which hands over to the text path at the first mismatch.
// DefinitionenPruefen runs the form test over consecutive lines. Processing stops at the first
// failure, and fields written by then stay written.
constexpr auto npos = std::string_view::npos;

// A bis of npos means the field runs to the end of the line. The size test is needed because
// substr throws for a start behind the end; a start exactly at the end gives an empty field.
std::string_view FeldBis(std::string_view zeile, std::size_t von, std::size_t bis)
{
    if (von > zeile.size())
        return {};
    return zeile.substr(von, bis == npos ? npos : bis - von);
}

// Clamps instead of wrapping: 40000 becomes 32767, where a plain cast would turn it into -25536.
short AufShort(int n)
{
    return static_cast<short>(n < INT16_MIN ? INT16_MIN : n > INT16_MAX ? INT16_MAX : n);
}

// The field after the ':' at von, up to the next ':' (bis); the error when
// there is no ':' at von or the field is empty.
std::optional<krv::ErrorNumber> FeldNach(std::string_view z, std::size_t von, std::size_t& bis, std::string_view& feld,
                                         krv::ErrorNumber ohneDoppelpunkt, krv::ErrorNumber leer)
{
    // Must come before the search: npos + 1 wraps to 0, and the find would start again at the
    // front of the line.
    if (von == npos)
        return ohneDoppelpunkt;
    // bis may come back as npos when the field is the last one. That is no error here; the caller
    // decides whether another colon is required.
    bis = z.find(':', von + 1);
    feld = FeldBis(z, von + 1, bis);
    if (feld.empty())
        return leer;
    return std::nullopt;
}

// The head of a definition line: the name (to the second ':') and the axis
// field (to the third, p3 its ':'); fehler, the first part that is missing.
struct DefinitionKopf {
    // Empty when name and axis field were both found; only then are the two members below
    // meaningful.
    std::optional<krv::ErrorNumber> fehler;
    // Still npos without an error when the line ends with the axis field; the next FeldNach then
    // reports the missing colon.
    std::size_t p3 = npos;
    // A view into the line, so the line's text must outlive this record.
    std::string_view achsFeld;
};

std::optional<krv::ErrorNumber> KopfFehler(std::string_view z, std::string& name, std::size_t& p3,
                                           std::string_view& achsFeld)
{
    const std::size_t p1 = z.find(':');
    if (p1 == npos)
        return krv::kErrDefinitionNoColon;
    const std::size_t p2 = z.find(':', p1 + 1);
    // The name is stored before the axis field is looked at, so a line that fails later has
    // already replaced it. For "K:Breite:X-Relativ:2" p1 is 1 and p2 is 8, the name is "Breite",
    // and the axis field starts at 9 with p3 at 18.
    name.assign(FeldBis(z, p1 + 1, p2));
    return FeldNach(z, p2, p3, achsFeld, krv::kErrDefinitionNoColonAfterName, krv::kErrDefinitionAxisEmpty);
}

DefinitionKopf KopfLesen(std::string_view z, std::string& name)
{
    DefinitionKopf kopf;
    kopf.fehler = KopfFehler(z, name, kopf.p3, kopf.achsFeld);
    return kopf;
}

// Whether a parameter's axis code p is of the class of the defined code d:
// both relative (tens 0 or 1) or both absolute (tens 2).
bool AchsklasseGleich(int d, int p)
{
    // Division truncates towards zero, so -9 to -1 count as relative too. Codes 2 and 12 are of
    // one class, 2 and 22 are not. Code 30 belongs to neither class; callers sort it out
    // beforehand.
    const bool dRelativ = d / 10 == 0 || d / 10 == 1;
    const bool pRelativ = p / 10 == 0 || p / 10 == 1;
    return dRelativ ? pRelativ : (d / 10 == 2 && p / 10 == 2);
}

// code % 10 of an axis code of one of the classes (-9..29), without a
// division.
int AchsEiner(int code)
{
    // 24 gives 4, 15 gives 5, and -1 stays -1 just as with %.
    return code >= 20 ? code - 20 : code >= 10 ? code - 10 : code;
}

// Whether the n bytes at a and b are equal. Every definition a script keeps
// compares its short name with the one the parameter holds: in words, in
// line, without a library call.
bool GleicheBytes(const char* a, const char* b, std::size_t n)
{
    // memcpy reads the word from any address; the text need not be aligned for the integer type.
    auto wort = [](const char* p) {
        std::uint64_t w = 0;
        std::memcpy(&w, p, sizeof w);
        return w;
    };
    auto halbwort = [](const char* p) {
        std::uint32_t w = 0;
        std::memcpy(&w, p, sizeof w);
        return w;
    };
    if (n >= sizeof(std::uint64_t)) {
        // Whole words, the last one ending with the text (it may overlap).
        std::uint64_t unterschied = wort(a + n - sizeof(std::uint64_t)) ^ wort(b + n - sizeof(std::uint64_t));
        // The loop is entered only when the last words agree. With n = 11 the last word covers
        // bytes 3 to 10 and the loop adds bytes 0 to 7, then stops because 8 + 8 exceeds 11.
        for (std::size_t i = 0; i + sizeof(std::uint64_t) <= n && unterschied == 0; i += sizeof(std::uint64_t))
            unterschied = wort(a + i) ^ wort(b + i);
        return unterschied == 0;
    }
    // Four to seven bytes: the first four and the last four overlap and cover them, for n = 5
    // bytes 0 to 3 and 1 to 4.
    if (n >= sizeof(std::uint32_t))
        return (halbwort(a) ^ halbwort(b)) == 0 &&
               (halbwort(a + n - sizeof(std::uint32_t)) ^ halbwort(b + n - sizeof(std::uint32_t))) == 0;
    // At most three bytes are left here; for n = 0 the loop does not run and the texts count as
    // equal.
    for (std::size_t i = 0; i < n; ++i)
        if (a[i] != b[i])
            return false;
    return true;
}

}  // namespace

// Takes the fields from left to right and returns 1 at the first missing part. Minimum and maximum
// are only stepped over by their colons, and the source is not read. The value is set last, so a
// failing line leaves the old value but may already have changed name, axis and unit.
int CParameterEintrag::ParameterDefinitionLesen(const std::string& zeile, CHWQFehlerInfo& fehler)
{
    auto Fehler = [&](krv::ErrorNumber nummer, int art, const std::string& t2 = {}) {
        ParameterFehlerSetzen(fehler, nummer, art, zeile, t2);
        return 1;
    };
    const std::string_view z(zeile);
    const DefinitionKopf kopf = KopfLesen(z, m_strName);
    if (kopf.fehler)
        return Fehler(*kopf.fehler, 2);
    // Set before the lookup, so that an unknown keyword leaves -1 behind and not the axis of an
    // earlier line.
    m_nAchse = -1;
    const int achse = AchsCodeVonText(kopf.achsFeld);
    if (achse < 0)
        return Fehler(krv::kErrDefinitionAxisUnknown, 86, std::string(kopf.achsFeld));
    m_nAchse = static_cast<short>(achse);
    std::size_t p4 = npos;
    std::string_view einheitFeld;
    if (const auto nummer =
            FeldNach(z, kopf.p3, p4, einheitFeld, krv::kErrDefinitionNoColonAfterAxis, krv::kErrDefinitionUnitEmpty))
        return Fehler(*nummer, 2);
    m_nEinheit = AufShort(krv::Atoi(einheitFeld));
    if (p4 == npos)
        return Fehler(krv::kErrDefinitionNoColonAfterUnit, 2);
    const std::size_t p5 = z.find(':', p4 + 1);
    if (p5 == npos)
        return Fehler(krv::kErrDefinitionNoColonAfterMinimum, 2);
    const std::size_t p6 = z.find(':', p5 + 1);
    if (p6 == npos)
        return Fehler(krv::kErrDefinitionNoColonAfterMaximum, 7);
    // The default ends at the next colon or at the end of the line, so a line without a source
    // part can be read. ParameterDefinitionPruefen does insist on that colon.
    m_dWert = krv::Atof(FeldBis(z, p6 + 1, z.find(':', p6 + 1)));
    return 0;
}

// The first failing test in line order decides which error is reported. The parameter takes the
// line's name at once, whatever the outcome; source index and value change only after axis, unit
// and range have passed.
int CParameterEintrag::ParameterDefinitionPruefen(const std::string& zeile, int seite, CHWQFehlerInfo& fehler)
{
    auto Fehler = [&](krv::ErrorNumber nummer, int art, const std::string& t2 = {}, const std::string& t3 = {}) {
        ParameterFehlerSetzen(fehler, nummer, art, zeile, t2, t3);
        return 1;
    };
    const std::string_view z(zeile);
    const DefinitionKopf kopf = KopfLesen(z, m_strName);
    if (kopf.fehler)
        return Fehler(*kopf.fehler, 2);
    const int definiert = AchsCodeVonText(kopf.achsFeld);
    if (definiert < 0)
        return Fehler(krv::kErrDefinitionAxisUnknown, 86, std::string(kopf.achsFeld));

    // Code 30 on either side means no axis is set there, and the comparison is dropped.
    if (definiert != kKeineAchse && m_nAchse != kKeineAchse) {
        const int d = definiert, p = m_nAchse;
        if (!AchsklasseGleich(d, p))
            return Fehler(krv::kErrDefinitionAxisClassDiffers, 40, krv::Format("%d", d), krv::Format("%d", p));
        // Within a class the last digit must agree: a defined 0 accepts 0 and 10, but 1 fails here
        // and 20 has already failed on the class.
        if (d % 10 != p % 10)
            return Fehler(krv::kErrDefinitionAxisDirectionDiffers, 21, krv::Format("%d", d), krv::Format("%d", p));
    }

    std::size_t p4 = npos;
    std::string_view einheitFeld;
    if (const auto nummer =
            FeldNach(z, kopf.p3, p4, einheitFeld, krv::kErrDefinitionNoColonAfterAxis, krv::kErrDefinitionUnitEmpty))
        return Fehler(*nummer, 2);
    if (krv::Atoi(einheitFeld) != m_nEinheit)
        return Fehler(krv::kErrDefinitionUnitDiffers, 3, std::string(einheitFeld), krv::Format("%d", m_nEinheit));
    // Bounds are allowed for units 1 to 5 only; with another unit a filled minimum or maximum
    // field is itself an error.
    const bool einheitMitBereich = m_nEinheit >= 1 && m_nEinheit <= 5;

    if (p4 == npos)
        return Fehler(krv::kErrDefinitionNoColonAfterUnit, 2);
    const std::size_t p5 = z.find(':', p4 + 1);
    // Tested before the colon behind it, so a violated minimum is reported even when the line ends
    // there.
    const std::string_view minFeld = FeldBis(z, p4 + 1, p5);
    if (!minFeld.empty()) {
        if (!einheitMitBereich)
            return Fehler(krv::kErrDefinitionMinimumWithoutRange, 6, krv::Format("%d", m_nEinheit));
        // The bounds are inclusive. A minimum of 10 rejects 9.5 and reports it as "9.500", while
        // 10 passes.
        if (krv::Atof(minFeld) > m_dWert)
            return Fehler(krv::kErrDefinitionBelowMinimum, 4, std::string(minFeld), krv::Format("%5.3f", m_dWert));
    }
    if (p5 == npos)
        return Fehler(krv::kErrDefinitionNoColonAfterMinimum, 2);
    const std::size_t p6 = z.find(':', p5 + 1);
    const std::string_view maxFeld = FeldBis(z, p5 + 1, p6);
    if (!maxFeld.empty()) {
        if (!einheitMitBereich)
            return Fehler(krv::kErrDefinitionMaximumWithoutRange, 6, krv::Format("%d", m_nEinheit));
        if (m_dWert > krv::Atof(maxFeld))
            return Fehler(krv::kErrDefinitionAboveMaximum, 5, std::string(maxFeld), krv::Format("%5.3f", m_dWert));
    }
    if (p6 == npos)
        return Fehler(krv::kErrDefinitionNoColonAfterMaximum, 7);
    const std::size_t p7 = z.find(':', p6 + 1);
    // The colon behind the default is required even when no source follows it.
    if (p7 == npos)
        return Fehler(krv::kErrDefinitionNoColonAfterDefault, 16);

    // The source: the rest of the line.
    const std::string_view quelle = z.substr(p7 + 1);
    // Without a source the index and the value stay as they were.
    if (quelle.empty())
        return 0;
    // The source as text, for the error records only.
    const auto q = [&] { return std::string(quelle); };
    std::size_t buchstabe = npos;
    // The first character selects the family of the source. Each case sets buchstabe to the letter
    // that applies; the character behind it is the kind and the index starts two behind it. "RV12"
    // gives kind V and index 12.
    switch (quelle[0]) {
    case 'R':
        buchstabe = 0;
        if (quelle.size() < 3)
            return Fehler(krv::kErrDefinitionSourceRTooShort, 45, q());
        break;
    case 'B':
    case 'S':
    case 'W':
    case 'H':
    case 'L': {
        if (seite == 0)
            return Fehler(krv::kErrDefinitionSourceNeedsSide, 45, q());
        // Code 30 needs its own test, since 30 % 10 is 0 and would pass as a direction.
        if (m_nAchse == kKeineAchse || m_nAchse % 10 > 5)
            return Fehler(krv::kErrDefinitionSourceSideAxisBad, 46, q(), krv::Format("%d", m_nAchse));
        const bool hl = quelle[0] == 'H' || quelle[0] == 'L';
        const char gesucht =
            hl ? krv::QuellBuchstabeHL(seite, m_nAchse % 10) : krv::QuellBuchstabeBSW(seite, m_nAchse % 10);
        if (gesucht == '\0')
            return Fehler(krv::kErrDefinitionSourceNoLetter, 16, q());
        // Searched in the whole source, which may list several letters. If Y is wanted in
        // "XA3YV12", the position is 3, the kind is V and the index text is "12".
        buchstabe = quelle.find(gesucht);
        if (buchstabe == npos)
            return Fehler(krv::kErrDefinitionSourceNoLetter, 16, q());
        // At least one character must stand behind the kind, otherwise there is no index to read.
        if (buchstabe + 2 >= quelle.size())
            return Fehler(krv::kErrDefinitionSourceSideIndexMissing, 45, q());
        break;
    }
    case 'X':
    case 'Y':
    case 'Z': {
        if (m_nAchse == kKeineAchse || m_nAchse % 10 > 5)
            return Fehler(krv::kErrDefinitionSourceAxisCodeBad, 46, q(), krv::Format("%d", m_nAchse));
        buchstabe = quelle.find(krv::AchsBuchstabe(m_nAchse % 10));
        if (buchstabe == npos)
            return Fehler(krv::kErrDefinitionSourceLacksAxisLetter, 16, q());
        if (buchstabe + 2 >= quelle.size())
            return Fehler(krv::kErrDefinitionSourceNoIndex, 45, q());
        break;
    }
    default: return Fehler(krv::kErrDefinitionSourceUnknownLetter, 16, q());
    }
    // Stored before the kind is tested, so an unknown kind fails with the index already replaced.
    m_nQuellIndex = AufShort(krv::Atoi(quelle.substr(buchstabe + 2)));
    const char art = quelle[buchstabe + 1];
    if (art == 'A') {
        // Runs after the range test, which therefore sees the signed value: -5 passes a minimum of
        // -10 and then becomes 5. Unit 5 keeps its sign.
        if (m_nEinheit >= 1 && m_nEinheit <= 4)
            m_dWert = std::fabs(m_dWert);
    } else if (art != 'V') {
        return Fehler(krv::kErrDefinitionSourceNotAbsoluteOrSigned, 45, q());
    }
    return 0;
}

namespace {

// The check with the line's kept form, where each caller makes it.
[[gnu::always_inline]] inline int MitFormPruefen(CParameterEintrag& eintrag, const std::string& zeile,
                                                 const krv::DefinitionsForm* form, int seite, CHWQFehlerInfo& fehler)
{
    // The form decides only whether the parameter passes; a parameter that
    // does not is checked again on the text, which writes the error record
    // (what this path has written by then, the text path writes alike).
    if (form == nullptr || !form->ohneFehler)
        return eintrag.ParameterDefinitionPruefen(zeile, seite, fehler);
    const krv::DefinitionsForm& f = *form;
    // The form holds only offset and length of the name; the characters come from zeile, so the
    // form must belong to that very text.
    const char* const name = zeile.data() + f.nameAnfang;
    // Mostly the parameter holds this name from the check before.
    if (eintrag.m_strName.size() != f.nameLaenge || !GleicheBytes(eintrag.m_strName.data(), name, f.nameLaenge))
        eintrag.m_strName.assign(name, f.nameLaenge);

    if (f.achse != CParameterEintrag::kKeineAchse && eintrag.m_nAchse != CParameterEintrag::kKeineAchse) {
        const int d = f.achse, p = eintrag.m_nAchse;
        // One test is enough for both rules, as the text path finds out which of them was broken.
        // The class is compared first, which keeps AchsEiner within the codes it can handle.
        if (!AchsklasseGleich(d, p) || AchsEiner(d) != AchsEiner(p))
            return eintrag.ParameterDefinitionPruefen(zeile, seite, fehler);
    }
    if (f.einheit != eintrag.m_nEinheit)
        return eintrag.ParameterDefinitionPruefen(zeile, seite, fehler);
    const bool einheitMitBereich = eintrag.m_nEinheit >= 1 && eintrag.m_nEinheit <= 5;
    if ((f.mitMinimum && (!einheitMitBereich || f.minimum > eintrag.m_dWert)) ||
        (f.mitMaximum && (!einheitMitBereich || eintrag.m_dWert > f.maximum)))
        return eintrag.ParameterDefinitionPruefen(zeile, seite, fehler);

    using Quelle = krv::DefinitionsForm::Quelle;
    // Preset for the R family; the families that depend on a direction replace it below.
    const krv::DefinitionsForm::Quellstelle* stelle = &f.r;
    switch (f.quelle) {
    // Leaves index and value untouched, as an empty source does on the text path.
    case Quelle::Leer: return 0;
    case Quelle::R: break;
    case Quelle::BSW:
    case Quelle::HL:
    case Quelle::XYZ: {
        // A side outside 1..6 (0: none) has no letter of its own.
        if (eintrag.m_nAchse == CParameterEintrag::kKeineAchse || eintrag.m_nAchse % 10 > 5)
            return eintrag.ParameterDefinitionPruefen(zeile, seite, fehler);
        const int richtung = eintrag.m_nAchse % 10;
        const char gesucht = f.quelle == Quelle::XYZ  ? krv::AchsBuchstabe(richtung)
                             : f.quelle == Quelle::HL ? krv::QuellBuchstabeHL(seite, richtung)
                                                      : krv::QuellBuchstabeBSW(seite, richtung);
        stelle = &f.Stelle(gesucht);
        break;
    }
    }
    // A place without a kind gives no usable index; the text path then finds the reason.
    if (stelle->art == '\0')
        return eintrag.ParameterDefinitionPruefen(zeile, seite, fehler);
    eintrag.m_nQuellIndex = AufShort(stelle->index);
    if (stelle->art == 'A' && eintrag.m_nEinheit >= 1 && eintrag.m_nEinheit <= 4)
        eintrag.m_dWert = std::fabs(eintrag.m_dWert);
    return 0;
}

}  // namespace

// Gives callers outside the same inlined check that DefinitionenPruefen runs in its loop.
int CParameterEintrag::ParameterDefinitionPruefen(const std::string& zeile, const krv::DefinitionsForm* form, int seite,
                                                  CHWQFehlerInfo& fehler)
{
    return MitFormPruefen(*this, zeile, form, seite, fehler);
}

// Handles the leading lines that have a form and stops at the first one without, still returning
// true. The caller learns from gelesen how many lines are done and where to go on. If there is no
// line to handle, gelesen is not written, so the caller must preset it.
bool krv::DefinitionenPruefen(CParameterEintrag* parameter, std::size_t anzahl, const std::string* zeilen,
                              const std::unique_ptr<const DefinitionsForm>* formen, int seite, CHWQFehlerInfo& fehler,
                              int& zeilennummer, std::size_t& gelesen)
{
    for (std::size_t i = 0; i < anzahl; ++i) {
        const DefinitionsForm* form = formen[i].get();
        if (form == nullptr)
            break;
        // Counted before the check, so that a failing line is included: if the third line fails,
        // zeilennummer has grown by 3 and gelesen is 3.
        ++zeilennummer;
        gelesen = i + 1;
        if (MitFormPruefen(parameter[i], zeilen[i], form, seite, fehler) != 0)
            return false;
    }
    return true;
}
