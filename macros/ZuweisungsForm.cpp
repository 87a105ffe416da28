/*
 * Turns assignment lines into forms ahead of their evaluation. The reader goes through a line from
 * left to right, colon by colon, and stops at the first fault, so a form keeps the fields found
 * before it. For the lines of a file, a second step adds a shared formula holder and either a
 * constant result or a translated expression; it needs the expression position found by the
 * reader. Forms hold offsets, not views, so they do not depend on where the text is stored.
 */
#include "macros/ZuweisungsForm.h"

#include "frame/FehlerDaten.h"
#include "macros/AusdruckProgramm.h"
#include "macros/LineField.h"
#include "macros/ParameterAusdruck.h"
#include "macros/ParameterEintrag.h"
#include "platform/Text.h"

namespace krv {

namespace {

// Offset of a field of the line (an empty field has none that matters).
std::size_t Anfang(std::string_view zeile, std::string_view feld)
{
    // The pointer difference holds only while feld is a view into zeile itself, not into a copy.
    return feld.empty() ? 0 : static_cast<std::size_t>(feld.data() - zeile.data());
}

// The operator text of an error: its character and the one after it ("=" or a blank).
std::string OperatorText(std::string_view zeile, std::size_t pos)
{
    // pos must lie inside the line. An operator at the very end gets the blank: "+" gives "+ ".
    std::string s(1, zeile[pos]);
    s += pos + 1 < zeile.size() && zeile[pos + 1] == '=' ? '=' : ' ';
    return s;
}

// Evaluates the expression without any table: it succeeds only when it reads
// none, and its value is then that of every evaluation. Other expressions are
// read into a program.
void KonstanteErmitteln(ZuweisungsForm& f, const std::string& zeile)
{
    // Position 0 means that no expression was reached; a faulty line gets neither a constant nor a
    // program.
    if (f.fehlerNr != 0 || f.opFehlerNr != 0 || f.ausdruckPos == 0)
        return;
    const ParameterTabellen keine;
    CHWQFehlerInfo fehler;
    std::size_t pos = f.ausdruckPos;
    // The evaluation starts from this line's unit, so the result belongs to the expression
    // together with that unit.
    ausdruck::Wert wert{0.0, f.einheit};
    // A failure is not reported here, since it may only mean that the expression reads a table, as
    // "P1 + 2" does. The program is built from the expression's start again.
    if (ausdruck::Auswerten(zeile, pos, wert, keine, 0, zeile, fehler) != 0) {
        f.programm = ausdruck::Programm::Uebersetzen(zeile, f.ausdruckPos);
        return;
    }
    f.konstant = true;
    f.konstantWert = wert.wert;
    f.konstantEinheit = wert.einheit;
}

}  // namespace

// After the axis and the unit, a missing colon is reported only once the field itself has passed:
// a line that ends with unit 7 reports the unit, not the colon.
ZuweisungsForm ZuweisungsForm::Lesen(std::string_view z)
{
    constexpr auto npos = std::string_view::npos;
    ZuweisungsForm f;
    // Returns a copy of the form as filled so far, so an early exit carries the fields already
    // read along with the fault.
    auto fehler = [&f](krv::ErrorNumber nummer, int art, std::string text = {}) {
        f.fehlerNr = nummer;
        f.fehlerArt = art;
        f.fehlerText = std::move(text);
        return f;
    };

    const std::size_t p1 = z.find(':');
    if (p1 == npos)
        return fehler(krv::kErrAssignmentNoColon, 2);
    const std::size_t p2 = z.find(':', p1 + 1);
    const std::string_view name = LineField(z, p1 + 1, p2);
    f.hatName = true;
    f.nameAnfang = Anfang(z, name);
    f.nameLaenge = name.size();
    if (p2 == npos)
        return fehler(krv::kErrAssignmentNoColonAfterName, 2);

    const std::size_t p3 = z.find(':', p2 + 1);
    const std::string_view achsFeld = LineField(z, p2 + 1, p3);
    if (achsFeld.empty())
        return fehler(krv::kErrAssignmentAxisEmpty, 2);
    const int achse = CParameterEintrag::AchsCodeVonText(achsFeld);
    if (achse < 0)
        return fehler(krv::kErrAssignmentAxisUnknown, 23, std::string(achsFeld));
    f.achse = static_cast<short>(achse);

    if (p3 == npos)
        return fehler(krv::kErrAssignmentNoColonAfterAxis, 2);
    const std::size_t p4 = z.find(':', p3 + 1);
    const std::string_view einheitFeld = LineField(z, p3 + 1, p4);
    if (einheitFeld.empty())
        return fehler(krv::kErrAssignmentUnitEmpty, 2);
    const int einheit = krv::Atoi(einheitFeld);
    if (einheit < 1 || einheit > 5)
        return fehler(krv::kErrAssignmentUnitOutOfRange, 6, krv::Format("%d", einheit));
    f.einheit = static_cast<short>(einheit);

    if (p4 == npos)
        return fehler(krv::kErrAssignmentNoColonAfterUnit, 2);
    const std::size_t zielAnfang = p4 + 1;
    const std::string_view zielFeld = LineField(z, zielAnfang, z.find(':', zielAnfang));
    if (zielFeld.empty())
        return fehler(krv::kErrAssignmentTargetMissing, 2);
    // Set before the target letter is checked, so a line with a target that cannot be assigned
    // still hands on its formula field.
    f.hatFormel = true;
    f.formelAnfang = Anfang(z, zielFeld);
    f.formelLaenge = zielFeld.size();

    // The target: a letter, then "?" or an index.
    std::size_t pos = zielAnfang;
    while (pos < z.size() && (z[pos] == ' ' || z[pos] == '\t'))
        ++pos;
    if (pos >= z.size())
        return fehler(krv::kErrAssignmentTargetMissing, 2);
    const std::size_t buchstabePos = pos;
    const char buchstabe = z[pos];
    const bool zuweisbar = buchstabe == 'G' || buchstabe == 'P' || buchstabe == 'S' || buchstabe == 'T' ||
                           buchstabe == 'U' || buchstabe == 'V';
    if (!zuweisbar) {
        // The digits go into the error text with the letter: "W12 = 3" reports "W12".
        std::size_t ende = pos + 1;
        while (ende < z.size() && z[ende] >= '0' && z[ende] <= '9')
            ++ende;
        return fehler(krv::kErrAssignmentTargetNotAssignable, 8, std::string(z.substr(pos, ende - pos)));
    }
    f.buchstabe = buchstabe;
    f.slot = ParameterTabellen::SlotVonBuchstabe(buchstabe);
    if (pos + 1 < z.size() && z[pos + 1] == '?')
        f.aktuellerIndex = true;
    else
        f.index = krv::Atoi(z.substr(pos + 1));

    // The operator.
    const std::size_t opPos = z.find_first_of("+-/*=", buchstabePos + 1);
    if (opPos == npos) {
        f.opFehlerNr = krv::kErrAssignmentOperatorMissing;
        f.opFehlerArt = 2;
        return f;
    }
    const char op = z[opPos];
    const bool mitGleich = opPos + 1 < z.size() && z[opPos + 1] == '=';
    f.zuweisung = op == '=' && !mitGleich;
    // Accepted are "=", "+=", "-=", "*=" and "/=". "P1 += 2" gives the operator '+' and an
    // expression that starts two characters on; "P1 + 2" and "P1 == 2" are faults with the texts
    // "+ " and "==".
    if (!f.zuweisung && !(mitGleich && op != '=')) {
        f.opFehlerNr = krv::kErrAssignmentOperatorUnknown;
        f.opFehlerArt = 58;
        f.opFehlerText = OperatorText(z, opPos);
        return f;
    }
    f.op = op;
    f.ausdruckPos = opPos + (mitGleich ? 2 : 1);
    return f;
}

std::shared_ptr<const GeleseneZeilen> ZeilenMitFormen(std::vector<std::string> zeilen)
{
    static constexpr std::string_view kZuweisung = "Parameter Zuweisung";
    static constexpr std::string_view kTestzeile = "Zeile Testausgabe";
    static constexpr std::string_view kDefinition = "Parameter Definition";
    auto g = std::make_shared<GeleseneZeilen>();
    // The lines move in first, because the views below look into g->zeilen and need the strings in
    // their final place.
    g->zeilen = std::move(zeilen);
    // Both vectors get the length of zeilen, so one index fits all three; lines of another kind
    // keep null entries.
    g->formen.resize(g->zeilen.size());
    g->definitionen.resize(g->zeilen.size());
    for (std::size_t i = 0; i < g->zeilen.size(); ++i) {
        const std::string_view z = g->zeilen[i];
        if (z.starts_with(kZuweisung) || z.starts_with(kTestzeile)) {
            ZuweisungsForm f = ZuweisungsForm::Lesen(z);
            if (f.hatFormel && f.formelLaenge > 0) {
                auto vorlage = std::make_shared<CParameterEintrag>();
                vorlage->SetFormel(z.substr(f.formelAnfang, f.formelLaenge));
                f.formelVorlage = std::move(vorlage);
            }
            // Constant or program must be filled in while f is still local, as the stored form is
            // const.
            KonstanteErmitteln(f, g->zeilen[i]);
            g->formen[i] = std::make_unique<const ZuweisungsForm>(std::move(f));
        } else if (z.starts_with(kDefinition))
            g->definitionen[i] = std::make_unique<const DefinitionsForm>(DefinitionsForm::Lesen(z));
    }
    return g;
}

}  // namespace krv
