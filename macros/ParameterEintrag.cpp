/*
 * Compares parameter tables, manages the texts that copies share, and carries out assignment
 * lines. An assignment puts name and formula into the holder, finds the target element in
 * ParameterTabellen, takes the result from a constant, a prepared program or the expression
 * evaluator, reconciles the units and applies the operator. Texts are copied only when one sharer
 * changes them, and a table is detached from its sharers before its element is written. Failures
 * fill the caller's record through ParameterFehlerSetzen and return 1.
 */
#include "macros/ParameterEintrag.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "frame/GlobalMachineManager.h"
#include "macros/AusdruckProgramm.h"
#include "macros/ParameterAusdruck.h"
#include "macros/ZuweisungsForm.h"
#include "platform/Text.h"

namespace {

// A keyword and its axis code. The tens give the kind (0 relative, 1 incremental, 2 absolute), the
// ones the axis, with 1 added for the minus direction: "Y-Minus-Inkremental-Relativ" is 10 + 2 + 1
// = 13.
struct AchsSchluessel {
    std::string_view text;
    short code;
};

// Matched as prefixes in this order; the first match wins.
constexpr AchsSchluessel kAchsSchluessel[] = {
    {"X-Relativ", 0},
    {"X-Minus-Relativ", 1},
    {"Y-Relativ", 2},
    {"Y-Minus-Relativ", 3},
    {"Z-Relativ", 4},
    {"Z-Minus-Relativ", 5},
    {"X-Inkremental-Relativ", 10},
    {"X-Minus-Inkremental-Relativ", 11},
    {"Y-Inkremental-Relativ", 12},
    {"Y-Minus-Inkremental-Relativ", 13},
    {"Z-Inkremental-Relativ", 14},
    {"Z-Minus-Inkremental-Relativ", 15},
    {"X-Absolut", 20},
    {"Y-Absolut", 22},
    {"Z-Absolut", 24},
    {"keine Achszuordnung", 30},
};

// The n bytes at p and q are equal. Names of parameters are short: they are
// compared a word at a time in place, the last word overlapping the one
// before it, instead of through a library call.
inline bool GleicheZeichen(const char* p, const char* q, std::size_t n)
{
    // Copying through memcpy allows any address; a name need not start on a word boundary.
    auto wort64 = [](const char* z) {
        std::uint64_t w;
        std::memcpy(&w, z, sizeof w);
        return w;
    };
    auto wort32 = [](const char* z) {
        std::uint32_t w;
        std::memcpy(&w, z, sizeof w);
        return w;
    };
    if (n < 8) {
        // With n = 6 the two words cover bytes 0 to 3 and 2 to 5.
        if (n >= 4)
            return wort32(p) == wort32(q) && wort32(p + n - 4) == wort32(q + n - 4);
        // One to three bytes: the first, the middle and the last cover them.
        return n == 0 || (p[0] == q[0] && p[n / 2] == q[n / 2] && p[n - 1] == q[n - 1]);
    }
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8)
        if (wort64(p + i) != wort64(q + i))
            return false;
    // With n = 13 the loop has compared bytes 0 to 7 and this word covers 5 to 12. When n is a
    // multiple of 8 nothing is left.
    return i == n || wort64(p + n - 8) == wort64(q + n - 8);
}

// Equal in every field, the value to the bit; texts shared between copies
// are not compared.
inline bool GleicherParameter(const CParameterEintrag& x, const CParameterEintrag& y)
{
    // Comparing bits keeps 0.0 and -0.0 apart and lets a NaN equal itself, which == would not do.
    if (std::bit_cast<uint64_t>(x.m_dWert) != std::bit_cast<uint64_t>(y.m_dWert) || x.m_nEinheit != y.m_nEinheit ||
        x.m_nAchse != y.m_nAchse || x.m_nQuellIndex != y.m_nQuellIndex || x.m_nNummerA != y.m_nNummerA ||
        x.m_nNummerB != y.m_nNummerB)
        return false;
    // The lengths must agree first, because GleicheZeichen reads n bytes from both names.
    const std::size_t n = x.m_strName.size();
    if (n != y.m_strName.size() || (n != 0 && !GleicheZeichen(x.m_strName.data(), y.m_strName.data(), n)))
        return false;
    // Last, because it may have to compare three strings.
    return x.TexteGleich(y);
}

}  // namespace

bool GleicheParameterTabellen(const CParameterArray& a, const CParameterArray& b)
{
    // Stops the build when the record changes size, so that a new field is not forgotten in the
    // comparisons here.
    static_assert(sizeof(CParameterEintrag) == 80, "compare (and reset) every field of CParameterEintrag");
    // Most parameters of equal tables have no name and share their texts (or
    // have none): neither is compared further.
    auto schlicht = [](const CParameterEintrag& x, const CParameterEintrag& y) {
        // A false result does not mean different: a name or separate texts also lead to it, and
        // GleicherParameter then decides.
        return std::bit_cast<uint64_t>(x.m_dWert) == std::bit_cast<uint64_t>(y.m_dWert) &&
               x.m_nEinheit == y.m_nEinheit && x.m_nAchse == y.m_nAchse && x.m_nQuellIndex == y.m_nQuellIndex &&
               x.m_nNummerA == y.m_nNummerA && x.m_nNummerB == y.m_nNummerB &&
               (x.m_strName.size() | y.m_strName.size()) == 0 && x.TexteGeteilt(y);
    };
    // Needed before the walk, which checks only x against its end and moves y along.
    if (a.size() != b.size())
        return false;
    // Tables of equal parameters are the common case: they are walked four
    // parameters a step.
    const CParameterEintrag* x = a.data();
    const CParameterEintrag* y = b.data();
    const CParameterEintrag* const ende = x + a.size();
    // If one of the four is not plain, all four go through the full comparison. Ten parameters
    // take two steps here and two in the loop below.
    for (; ende - x >= 4; x += 4, y += 4)
        if (!(schlicht(x[0], y[0]) && schlicht(x[1], y[1]) && schlicht(x[2], y[2]) && schlicht(x[3], y[3])) &&
            !(GleicherParameter(x[0], y[0]) && GleicherParameter(x[1], y[1]) && GleicherParameter(x[2], y[2]) &&
              GleicherParameter(x[3], y[3])))
            return false;
    for (; x != ende; ++x, ++y)
        if (!schlicht(*x, *y) && !GleicherParameter(*x, *y))
            return false;
    return true;
}

// B and T lead to the same slot. The -1 for an unknown letter is no valid index into m_pTabellen.
int ParameterTabellen::SlotVonBuchstabe(char letter)
{
    switch (letter) {
    case 'W': return W;
    case 'O': return O;
    case 'S': return S;
    case 'B':
    case 'T': return BT;
    case 'E': return E;
    case 'V': return V;
    case 'G': return G;
    case 'P': return P;
    case 'U': return U;
    default: return -1;
    }
}

void ParameterFehlerSetzen(CHWQFehlerInfo& fehler, krv::ErrorNumber nummer, int art, const std::string& zeile,
                           const std::string& text2, const std::string& text3)
{
    // All five fields are overwritten, so omitted texts clear those of an earlier error. The names
    // are shifted by one: text2 goes to m_strText1 and the line to m_strText3.
    CFehlerDaten& d = fehler.m_FehlerDaten;
    d.m_nFehlerNr = nummer;
    d.m_nGruppe = art;
    d.m_strText1 = text2;
    d.m_strText2 = text3;
    d.m_strText3 = zeile;
}

CParameterEintrag::CParameterEintrag(int einheit, unsigned textId, const std::string& schluessel)
    : m_nEinheit(static_cast<short>(einheit)), m_strName(LoadHostText(textId))
{
    // Most parameters are made without a key: they take no texts.
    if (!schluessel.empty())
        SetSchluessel(schluessel);
}

CParameterEintrag::CParameterEintrag(int einheit, std::string_view name, std::string_view schluessel, double wert)
    : m_dWert(wert), m_nEinheit(static_cast<short>(einheit)), m_strName(name)
{
    if (!schluessel.empty())
        SetSchluessel(schluessel);
}

const std::string& CParameterEintrag::KeinText()
{
    // Static, because the getters return a reference that must stay valid when the parameter has
    // no texts record.
    static const std::string kein;
    return kein;
}

// Changes one text without affecting other copies. If two parameters share a record and one gets a
// new formula, it first receives its own copy of all three texts and the other keeps the old ones.
// Setting an equal text leaves the sharing intact, and an empty text creates no record.
void CParameterEintrag::SetText(std::string Texte::*field, std::string_view text)
{
    if (m_pTexte == nullptr) {
        if (text.empty())
            return;
        m_pTexte = std::make_shared<Texte>();
    } else if ((*m_pTexte).*field == text) {
        return;
    } else if (m_pTexte.use_count() != 1) {
        m_pTexte = std::make_shared<Texte>(*m_pTexte);
    }
    ((*m_pTexte).*field).assign(text);
}

// Takes over the whole record when text2 and key already agree, which saves a string copy.
// Otherwise only the formula is copied; a source without texts clears the formula and leaves the
// other two alone.
void CParameterEintrag::FormelUebernehmen(const CParameterEintrag& von)
{
    if (m_pTexte == von.m_pTexte)
        return;
    if (von.m_pTexte != nullptr) {
        // A parameter without texts of its own holds empty ones; most
        // holders come here so, to take a kept line's formula.
        const Texte& v = *von.m_pTexte;
        const bool gleich = m_pTexte == nullptr ? v.text2.empty() && v.schluessel.empty()
                                                : m_pTexte->text2 == v.text2 && m_pTexte->schluessel == v.schluessel;
        if (gleich) {
            m_pTexte = von.m_pTexte;
            return;
        }
    }
    SetText(&Texte::formel, von.GetFormel());
}

bool CParameterEintrag::SetFromCamParameter(const CamParameterWerte& cam, int nummerB, const std::string& schluessel)
{
    m_nEinheit = cam.einheitArt == 0 ? 2 : cam.einheitArt == 1 ? 3 : 4;
    // Only 0, 2 and 4 are taken as axis codes; an odd value such as 1 also becomes 30.
    m_nAchse = cam.achsArt == 0 || cam.achsArt == 2 || cam.achsArt == 4 ? static_cast<short>(cam.achsArt) : 30;
    m_dWert = cam.wert;
    m_strName = cam.name;
    SetFormel(cam.formel);
    SetSchluessel(schluessel);
    m_nNummerB = nummerB;
    m_nNummerA = cam.nummer;
    // CAM parameters bring no source index, so one from an earlier definition is cleared.
    m_nQuellIndex = 0;
    return true;
}

// The field may go on behind the keyword: "X-Relativ abc" still gives 0. The test for an empty
// field must precede the loop, which reads the first character.
int CParameterEintrag::AchsCodeVonText(std::string_view feld)
{
    // Every assignment and definition line asks: a differing first character
    // rules a key out before the prefix compare.
    if (feld.empty())
        return -1;
    for (const AchsSchluessel& a : kAchsSchluessel)
        if (a.text[0] == feld[0] && feld.starts_with(a.text))
            return a.code;
    return -1;
}

int CParameterEintrag::AusdruckAuswerten(std::string_view text, std::size_t& pos, CParameterEintrag& ergebnis,
                                         const ParameterTabellen& tabellen, int ebene, const std::string& zeile,
                                         CHWQFehlerInfo& fehler)
{
    // Only the expected unit goes in. The result is written back after success, so a failing
    // expression leaves ergebnis unchanged.
    krv::ausdruck::Wert wert{0.0, ergebnis.m_nEinheit};
    if (krv::ausdruck::Auswerten(text, pos, wert, tabellen, ebene, zeile, fehler) != 0)
        return 1;
    ergebnis.m_dWert = wert.wert;
    ergebnis.m_nEinheit = wert.einheit;
    return 0;
}

int CParameterEintrag::ParameterZuweisungAuswerten(const std::string& zeile, ParameterTabellen& tabellen, int drehung,
                                                   CHWQFehlerInfo& fehler, bool auswerten, bool texteUebernehmen)
{
    // Lives on this call's stack for the duration of the evaluation; the pointer passed on is not
    // null, so the overload does not come back here.
    const krv::ZuweisungsForm gelesen = krv::ZuweisungsForm::Lesen(zeile);
    return ParameterZuweisungAuswerten(zeile, &gelesen, tabellen, drehung, fehler, auswerten, texteUebernehmen);
}

int CParameterEintrag::ParameterZuweisungAuswerten(const std::string& zeile, const krv::ZuweisungsForm* form,
                                                   ParameterTabellen& tabellen, int drehung, CHWQFehlerInfo& fehler,
                                                   bool auswerten, bool texteUebernehmen)
{
    auto Fehler = [&](krv::ErrorNumber nummer, int art, const std::string& t2 = {}, const std::string& t3 = {}) {
        ParameterFehlerSetzen(fehler, nummer, art, zeile, t2, t3);
        return 1;
    };
    // A line whose form the file does not keep is read in a call of its own:
    // the usual call with a kept form so holds no form in its frame.
    if (form == nullptr)
        return ParameterZuweisungAuswerten(zeile, tabellen, drehung, fehler, auswerten, texteUebernehmen);
    const krv::ZuweisungsForm& f = *form;
    const std::string_view z(zeile);

    // Done before any error is reported, so the holder has name and formula even when the line
    // then fails.
    if (texteUebernehmen) {
        if (f.hatName)
            m_strName.assign(z.substr(f.nameAnfang, f.nameLaenge));
        if (f.hatFormel && f.formelVorlage)
            FormelUebernehmen(*f.formelVorlage);
        else if (f.hatFormel)
            SetText(&Texte::formel, z.substr(f.formelAnfang, f.formelLaenge));
    }
    if (f.fehlerNr != 0)
        return Fehler(f.fehlerNr, f.fehlerArt, f.fehlerText);
    const short einheit = f.einheit;

    // Kept as long long, so that a negative or very large index is rejected by the range test
    // before it is converted.
    const long long index = f.aktuellerIndex ? tabellen.m_nAktuellerIndex : f.index;
    const int slot = f.slot >= 0 ? f.slot : ParameterTabellen::SlotVonBuchstabe(f.buchstabe);
    // Gives the table its own copy if it was shared, so other sharers keep their values. A null
    // table means the slot is not bound.
    CParameterArray* tabelle = tabellen.m_pTabellen[slot].Schreiben();
    if (tabelle == nullptr || index < 0 || index >= static_cast<long long>(tabelle->size()))
        return Fehler(krv::kErrAssignmentTargetOutsideTable, 9, krv::Format("%lld", index));
    CParameterEintrag& ziel = (*tabelle)[static_cast<std::size_t>(index)];

    // Stands before the operator test, so this mode reports no operator error and leaves value,
    // name and formula of the target as they are.
    if (!auswerten) {
        ziel.m_nEinheit = einheit;
        ziel.m_nAchse = f.achse;
        return 0;
    }

    if (f.opFehlerNr != 0)
        return Fehler(f.opFehlerNr, f.opFehlerArt, f.opFehlerText);
    const char op = f.op;
    // An operator that changes the old value needs the same unit on both sides; a plain assignment
    // replaces the unit instead.
    if (!f.zuweisung && ziel.m_nEinheit != einheit)
        return Fehler(krv::kErrAssignmentUnitDiffers, 3, krv::Format("%d", einheit),
                      krv::Format("%d", ziel.m_nEinheit));
    // Unit and axis change before the expression runs, the value only afterwards. They stay
    // changed if the expression fails.
    if (f.zuweisung) {
        ziel.m_nEinheit = einheit;
        ziel.m_nAchse = f.achse;
    }

    // A copy, because the evaluator advances the position and the form is read-only.
    std::size_t ausdruckPos = f.ausdruckPos;
    krv::ausdruck::Wert ergebnis{0.0, einheit};
    if (f.konstant)
        ergebnis = {f.konstantWert, f.konstantEinheit};
    else if (f.programm) {
        if (f.programm->Ausfuehren(ergebnis, tabellen, zeile, fehler) != 0)
            return 1;
    } else if (krv::ausdruck::Auswerten(z, ausdruckPos, ergebnis, tabellen, 0, zeile, fehler) != 0)
        return 1;
    // Tiny results become exactly 0, so dividing by 1e-10 is reported as a division by zero below.
    if (std::fabs(ergebnis.wert) <= 1e-9)
        ergebnis.wert = 0.0;
    // Unit 4 adapts: a plain result takes the target's unit, and a plain target accepts any
    // result. What remains as an error is a clash such as 2 against 3.
    if (ergebnis.einheit == 4)
        ergebnis.einheit = ziel.m_nEinheit;
    if (ziel.m_nEinheit == 4)
        ergebnis.einheit = 4;
    if (ergebnis.einheit != ziel.m_nEinheit)
        return Fehler(krv::kErrResultUnitDiffers, 3, krv::Format("%d", ziel.m_nEinheit),
                      krv::Format("%d", ergebnis.einheit));

    switch (op) {
    case '=':
        ziel.m_dWert = ergebnis.wert;
        // When the line is evaluated on the target itself, name and formula are already in place.
        // The other operators leave both texts of the target unchanged.
        if (&ziel != this) {
            // Mostly the target holds this name from the run before.
            if (ziel.m_strName != m_strName)
                ziel.m_strName = m_strName;
            ziel.FormelUebernehmen(*this);
        }
        break;
    case '*': ziel.m_dWert *= ergebnis.wert; break;
    case '+': ziel.m_dWert += ergebnis.wert; break;
    case '-': ziel.m_dWert -= ergebnis.wert; break;
    default:
        // An exact comparison is enough, since small results were set to 0.0 above. The target
        // keeps its value on this error.
        if (ergebnis.wert == 0.0)
            return Fehler(krv::kErrAssignmentDivisionByZero, 17);
        ziel.m_dWert /= ergebnis.wert;
        break;
    }

    // A relative axis on a side turned by 90 or 270 degrees swaps X and Y.
    if (ziel.m_nAchse >= 0 && ziel.m_nAchse < 10 && (drehung == 1 || drehung == 3)) {
        // The else keeps a 0 that has just become 2 from being turned back. Of the codes below 10
        // only 0 and 2 change.
        if (ziel.m_nAchse == 0)
            ziel.m_nAchse = 2;
        else if (ziel.m_nAchse == 2)
            ziel.m_nAchse = 0;
    }
    return 0;
}
