/*
 * Evaluates script lines whose colon-separated fields carry an axis keyword, a unit code and
 * either an assignment or a pair of bounds. The assignment reader checks its fields from left to
 * right, finds the target in the table set by letter and index, and gives the text after the
 * operator to a recursive-descent evaluator. That evaluator reads parameters from the same tables,
 * so an assignment is visible to later lines and call order matters. The definition reader
 * evaluates no expression; it checks the value the parameter already holds. Both line readers fill
 * the error record and return 1 on failure.
 */
#include "macros/ParameterEintragStandIn.h"

#include <cctype>
#include <cmath>

#include "platform/Text.h"

namespace krv {
namespace {

struct AchsWort {
    const char* wort;
    int code;
};
// Longer keywords that share a prefix with a shorter one come first, so the
// prefix match takes the whole keyword.
constexpr AchsWort kAchsWorte[] = {
    {"X-Minus-Inkremental-Relativ", 11}, {"Y-Minus-Inkremental-Relativ", 13}, {"Z-Minus-Inkremental-Relativ", 15},
    {"X-Inkremental-Relativ", 10},       {"Y-Inkremental-Relativ", 12},       {"Z-Inkremental-Relativ", 14},
    {"X-Minus-Relativ", 1},              {"Y-Minus-Relativ", 3},              {"Z-Minus-Relativ", 5},
    {"X-Relativ", 0},                    {"Y-Relativ", 2},                    {"Z-Relativ", 4},
    {"X-Absolut", 20},                   {"Y-Absolut", 22},                   {"Z-Absolut", 24},
    {"keine Achszuordnung", 30},
};

// Returns nothing, so callers write "return Fehler(...), 1;": the comma operator fills the record
// first and then yields 1. The whole line goes into m_strText3 and the offending piece into
// m_strText2, which is emptied when no piece is given, so no text of an earlier error remains
// there.
void Fehler(CHWQFehlerInfo& info, int nr, int kind, const std::string& line, const std::string& text2 = {})
{
    CFehlerDaten& d = info.m_FehlerDaten;
    d.m_nFehlerNr = nr;
    d.m_nGruppe = kind;
    d.m_strText2 = text2;
    d.m_strText3 = line;
}

// Recursive-descent reader of the stand-in expression subset.
class Ausdruck {
public:
    Ausdruck(std::string_view text, ParameterTabellen& t) : s_(text), t_(t) {}
    // Succeeds only when the whole text is used up: "2+3 x" computes 5 but fails on the leftover
    // "x". Blanks at the end are allowed.
    bool Lesen(double& wert, short& einheit)
    {
        if (!Vergleich(wert, einheit))
            return false;
        Leer();
        return pos_ >= s_.size();
    }

private:
    void Leer()
    {
        while (pos_ < s_.size() && (s_[pos_] == ' ' || s_[pos_] == '\t'))
            ++pos_;
    }
    // Lowest precedence level: sum, then at most one comparison. "1<2<3" leaves "<3" unread and
    // fails, while "(1<2)<3" works because the parentheses start a new comparison. Without an
    // operator the sum passes through with its unit.
    bool Vergleich(double& w, short& u)
    {
        if (!Summe(w, u))
            return false;
        Leer();
        if (pos_ >= s_.size() || std::string_view("<>=!").find(s_[pos_]) == std::string_view::npos)
            return true;
        // A following '=' is taken at once, so "<=" is not read as "<". A lone "=" or "!" matches
        // no branch below and fails the expression.
        std::string op(1, s_[pos_++]);
        if (pos_ < s_.size() && s_[pos_] == '=')
            op += s_[pos_++];
        double r = 0.0;
        short ru = 4;
        if (!Summe(r, ru))
            return false;
        bool b = false;
        if (op == "<") b = w < r;
        else if (op == ">") b = w > r;
        else if (op == "<=") b = w <= r;
        else if (op == ">=") b = w >= r;
        else if (op == "==") b = w == r;
        else if (op == "!=") b = w != r;
        else return false;
        // A comparison yields 1 or 0 as a plain number (unit 4), whatever units its sides had.
        w = b ? 1.0 : 0.0;
        u = 4;
        return true;
    }
    // Loops instead of recursing on the right side, which makes it left-associative: 10-4-3 gives
    // 3, not 9. Products are read one level down, so 2+3*4 gives 14.
    bool Summe(double& w, short& u)
    {
        if (!Produkt(w, u))
            return false;
        for (;;) {
            Leer();
            if (pos_ >= s_.size() || (s_[pos_] != '+' && s_[pos_] != '-'))
                return true;
            const char op = s_[pos_++];
            double r = 0.0;
            short ru = 4;
            if (!Produkt(r, ru))
                return false;
            // The first operand with a unit other than 4 sets the unit of the result: 4 with 2
            // gives 2, and 2 with 3 stays 2. No value is converted.
            u = u == 4 ? ru : u;
            w = op == '+' ? w + r : w - r;
        }
    }
    bool Produkt(double& w, short& u)
    {
        if (!Operand(w, u))
            return false;
        for (;;) {
            Leer();
            if (pos_ >= s_.size() || (s_[pos_] != '*' && s_[pos_] != '/'))
                return true;
            const char op = s_[pos_++];
            double r = 0.0;
            short ru = 4;
            if (!Operand(r, ru))
                return false;
            u = u == 4 ? ru : u;
            // Only an exact zero is refused here; it fails the whole expression before an infinity
            // or NaN can arise.
            if (op == '/' && r == 0.0)
                return false;
            w = op == '*' ? w * r : w / r;
        }
    }
    bool Operand(double& w, short& u)
    {
        Leer();
        if (pos_ >= s_.size())
            return false;
        const char c = s_[pos_];
        // The sign belongs to the next operand alone, and the recursion accepts repeated signs:
        // "--3" gives 3, and "-2*3" is read as (-2)*3.
        if (c == '-' || c == '+') {
            ++pos_;
            if (!Operand(w, u))
                return false;
            if (c == '-')
                w = -w;
            return true;
        }
        if (c == '(') {
            ++pos_;
            if (!Vergleich(w, u))
                return false;
            Leer();
            if (pos_ >= s_.size() || s_[pos_] != ')')
                return false;
            ++pos_;
            return true;
        }
        // The cast is needed because isdigit is undefined for negative char values. Exponents are
        // not part of a number: "1e3" stops after the 1 and fails on the rest.
        if (std::isdigit(static_cast<unsigned char>(c)) || c == '.') {
            const size_t start = pos_;
            while (pos_ < s_.size() && (std::isdigit(static_cast<unsigned char>(s_[pos_])) || s_[pos_] == '.'))
                ++pos_;
            w = Atof(s_.substr(start, pos_ - start));
            u = 4;
            return true;
        }
        static constexpr std::string_view kBuchstaben = "WOSBTEVGPU";
        const size_t slot = kBuchstaben.find(c);
        if (slot == std::string_view::npos)
            return false;
        ++pos_;
        const size_t start = pos_;
        while (pos_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[pos_])))
            ++pos_;
        if (start == pos_)
            return false;
        // Only B adds the offset; T reads the same table directly. With an offset of 10, B5 reads
        // entry 15 and T5 reads entry 5. The range check below therefore has to follow the
        // addition.
        int index = Atoi(s_.substr(start, pos_ - start));
        if (c == 'B')
            index += t_.m_nBOffset;
        // Letters after B move down one place to fit the nine tables: T 4 becomes 3, E 5 becomes
        // 4, U 9 becomes 8. The letter order must match the table order.
        const size_t tabelle = slot >= 4 ? slot - 1 : slot;  // B and T share a slot
        CParameterEintragArray* a = t_.m_Tabellen[tabelle];
        if (a == nullptr || index < 0 || index >= static_cast<int>(a->size()))
            return false;
        w = (*a)[static_cast<size_t>(index)].m_dWert;
        u = (*a)[static_cast<size_t>(index)].m_nEinheit;
        return true;
    }

    // A view, not a copy: the text must outlive the reader.
    std::string_view s_;
    ParameterTabellen& t_;
    size_t pos_ = 0;
};

// Splits the line at its first four colons: name, axis, unit, rest.
bool Felder(const std::string& line, std::string_view f[4])
{
    std::string_view rest(line);
    for (int i = 0; i < 4; ++i) {
        const size_t colon = rest.find(':');
        if (colon == std::string_view::npos)
            return false;
        rest.remove_prefix(colon + 1);
        if (i > 0) {
            const size_t next = rest.find(':');
            f[i - 1] = rest.substr(0, next == std::string_view::npos ? rest.size() : next);
        }
    }
    f[3] = rest;
    return true;
}

}  // namespace

// The result goes straight into wert while reading, so a failure can leave a partial value there:
// "2+" returns 1 with wert at 2. Empty text also fails.
int AusdruckAuswerten(std::string_view text, ParameterTabellen& tabellen, double& wert)
{
    short einheit = 4;
    return Ausdruck(text, tabellen).Lesen(wert, einheit) ? 0 : 1;
}

// Skips leading blanks only. Text after the keyword is ignored because just the prefix is
// compared, so "  Y-Absolut " gives 22. The comparison is case-sensitive.
int AchsCodeAusText(std::string_view field)
{
    while (!field.empty() && field.front() == ' ')
        field.remove_prefix(1);
    for (const AchsWort& a : kAchsWorte)
        if (field.substr(0, std::string_view(a.wort).size()) == a.wort)
            return a.code;
    return -1;
}

int ParameterZuweisungAuswerten(CParameterEintrag& holder, const std::string& line, ParameterTabellen& tabellen,
                                int rotation, CHWQFehlerInfo& fehler, bool evaluate, bool keepTexts)
{
    std::string_view name, rest(line);
    size_t colon = rest.find(':');
    if (colon == std::string_view::npos)
        return Fehler(fehler, 9001, 2, line), 1;
    rest.remove_prefix(colon + 1);
    colon = rest.find(':');
    if (colon == std::string_view::npos)
        return Fehler(fehler, 9002, 2, line), 1;
    name = rest.substr(0, colon);
    rest.remove_prefix(colon + 1);
    colon = rest.find(':');
    // Without a further colon this takes the rest of the line, so a missing or unknown keyword is
    // reported before the missing colon.
    const std::string_view achsFeld = rest.substr(0, colon);
    if (achsFeld.empty())
        return Fehler(fehler, 9003, 2, line), 1;
    const int achse = AchsCodeAusText(achsFeld);
    if (achse < 0)
        return Fehler(fehler, 9004, 23, line, std::string(achsFeld)), 1;
    if (colon == std::string_view::npos)
        return Fehler(fehler, 9005, 2, line), 1;
    rest.remove_prefix(colon + 1);
    colon = rest.find(':');
    if (rest.substr(0, colon).empty())
        return Fehler(fehler, 9006, 2, line), 1;
    const int einheit = Atoi(rest.substr(0, colon));
    // Checked while still an int, so the later casts to short cannot lose anything.
    if (einheit < 1 || einheit > 5)
        return Fehler(fehler, 9007, 6, line, std::to_string(einheit)), 1;
    if (colon == std::string_view::npos)
        return Fehler(fehler, 9008, 2, line), 1;
    rest.remove_prefix(colon + 1);
    while (!rest.empty() && rest.front() == ' ')
        rest.remove_prefix(1);
    if (rest.empty())
        return Fehler(fehler, 9009, 2, line), 1;
    // Happens before the target is checked, so holder keeps the new texts even when a later step
    // fails. The formula text includes target and operator, such as "P3=2*4".
    if (keepTexts) {
        holder.m_strName = std::string(name);
        holder.m_strFormel = std::string(rest.substr(0, rest.find(':')));
    }
    static constexpr std::string_view kZiele = "GPSTUV";
    const char letter = rest.front();
    if (kZiele.find(letter) == std::string_view::npos)
        return Fehler(fehler, 9010, 8, line, std::string(rest.substr(0, 1))), 1;
    rest.remove_prefix(1);
    int index = 0;
    // "?" takes the index from the table set, so one line can address a different entry on each
    // run.
    if (!rest.empty() && rest.front() == '?') {
        index = tabellen.m_nIndex;
        rest.remove_prefix(1);
    } else {
        size_t n = 0;
        while (n < rest.size() && std::isdigit(static_cast<unsigned char>(rest[n])))
            ++n;
        index = Atoi(rest.substr(0, n));
        rest.remove_prefix(n);
    }
    static constexpr std::string_view kSlots = "WOSBTEVGPU";
    // Needs no check for a missing letter: each letter in kZiele also occurs in kSlots.
    size_t slot = kSlots.find(letter);
    slot = slot >= 4 ? slot - 1 : slot;
    CParameterEintragArray* tabelle = tabellen.m_Tabellen[slot];
    if (tabelle == nullptr || index < 0 || index >= static_cast<int>(tabelle->size()))
        return Fehler(fehler, 9011, 9, line, std::to_string(index)), 1;
    CParameterEintrag& ziel = (*tabelle)[static_cast<size_t>(index)];
    // Leaves before the operator and expression are read, so errors in them go unreported and the
    // value stays as it was.
    if (!evaluate) {
        ziel.m_nEinheit = static_cast<short>(einheit);
        ziel.m_nAchse = static_cast<short>(achse);
        return 0;
    }
    // Skips whatever stands between index and operator, such as blanks. In "P3 = -2" the '=' comes
    // first, so the minus stays in the expression.
    const size_t op = rest.find_first_of("+-/*=");
    if (op == std::string_view::npos)
        return Fehler(fehler, 9012, 2, line), 1;
    char opChar = rest[op];
    rest.remove_prefix(op + 1);
    // A compound operator needs its '=' directly behind it: "+=" passes, "+ =" fails. A plain '='
    // must not be followed by another, which keeps a comparison from being taken as an assignment.
    if (opChar != '=') {
        if (rest.empty() || rest.front() != '=')
            return Fehler(fehler, 9014, 58, line, std::string(1, opChar)), 1;
        rest.remove_prefix(1);
    } else if (!rest.empty() && rest.front() == '=') {
        return Fehler(fehler, 9014, 58, line, "=="), 1;
    }
    double wert = 0.0;
    short u = 4;
    if (!Ausdruck(rest, tabellen).Lesen(wert, u))
        return Fehler(fehler, 9020, 2, line), 1;
    // Clears rounding remainders, so the zero test for "/=" below also catches a divisor such as
    // 1e-10.
    if (std::fabs(wert) <= 1e-9)
        wert = 0.0;
    switch (opChar) {
    // Only a plain '=' replaces unit, axis and texts; the compound forms change the value alone.
    // The texts come from holder, so with keepTexts off the target gets whatever holder already
    // contained.
    case '=':
        ziel.m_dWert = wert;
        ziel.m_nEinheit = static_cast<short>(einheit);
        ziel.m_nAchse = static_cast<short>(achse);
        ziel.m_strName = holder.m_strName;
        ziel.m_strFormel = holder.m_strFormel;
        break;
    // The whole expression is evaluated first: "*= 2+3" on a value of 4 gives 20.
    case '+': ziel.m_dWert += wert; break;
    case '-': ziel.m_dWert -= wert; break;
    case '*': ziel.m_dWert *= wert; break;
    case '/':
        if (wert == 0.0)
            return Fehler(fehler, 9017, 17, line), 1;
        ziel.m_dWert /= wert;
        break;
    default: break;
    }
    // The division limits this to codes below 10. The else keeps a 0 just changed to 2 from being
    // changed back.
    if (ziel.m_nAchse / 10 == 0 && (rotation == 1 || rotation == 3)) {
        if (ziel.m_nAchse == 0)
            ziel.m_nAchse = 2;
        else if (ziel.m_nAchse == 2)
            ziel.m_nAchse = 0;
    }
    return 0;
}

int ParameterDefinitionAuswerten(CParameterEintrag& parameter, const std::string& line, CHWQFehlerInfo& fehler)
{
    std::string_view f[4];
    if (!Felder(line, f))
        return Fehler(fehler, 9101, 2, line), 1;
    const int achse = AchsCodeAusText(f[1]);
    if (achse < 0)
        return Fehler(fehler, 9104, 23, line, std::string(f[1])), 1;
    const int einheit = Atoi(f[2]);
    if (einheit < 1 || einheit > 5)
        return Fehler(fehler, 9107, 6, line, std::to_string(einheit)), 1;
    // Stored before the bounds are checked, so error 9110 leaves these fields changed, while the
    // earlier errors leave the parameter untouched.
    parameter.m_strName = std::string(f[0]);
    parameter.m_nAchse = static_cast<short>(achse);
    parameter.m_nEinheit = static_cast<short>(einheit);
    // min:max:default:source
    std::string_view rest = f[3];
    const size_t c1 = rest.find(':');
    const std::string_view minimum = rest.substr(0, c1);
    // The test for npos matters: npos + 1 wraps to 0, and the minimum would be read again as the
    // maximum.
    const std::string_view nachMin = c1 == std::string_view::npos ? std::string_view() : rest.substr(c1 + 1);
    const std::string_view maximum = nachMin.substr(0, nachMin.find(':'));
    // A blank bound means no limit on that side.
    auto gesetzt = [](std::string_view s) { return s.find_first_not_of(' ') != std::string_view::npos; };
    // The 1e-9 margin lets values through that miss a bound by rounding only: with a minimum of
    // 10, 9.9999999995 passes and 9.99 fails.
    if ((gesetzt(minimum) && parameter.m_dWert < Atof(minimum) - 1e-9) ||
        (gesetzt(maximum) && parameter.m_dWert > Atof(maximum) + 1e-9))
        return Fehler(fehler, 9110, 101, line, Format("%.3f", parameter.m_dWert)), 1;
    return 0;
}

}  // namespace krv
