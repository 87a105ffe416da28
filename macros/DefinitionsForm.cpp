/*
 * Splits one definition line at its first seven colons and turns the fields between them into the
 * values a later check compares with. Fields are read from left to right, and the first one that
 * fails the line ends the reading, leaving ohneFehler false and the later members at their
 * defaults. A form with ohneFehler false may therefore be half filled.
 */
#include "macros/DefinitionsForm.h"

#include "macros/LineField.h"
#include "macros/ParameterEintrag.h"
#include "platform/Text.h"

namespace krv {

namespace {

// What follows the letter at position b of the source field.
DefinitionsForm::Quellstelle StelleBei(std::string_view quelle, std::size_t b)
{
    DefinitionsForm::Quellstelle s;
    // npos is tested first because npos + 2 wraps round to 1. Something must follow the kind
    // letter: "XA12" with b = 0 gives 'A' and 12, "XA" leaves the default.
    if (b == std::string_view::npos || b + 2 >= quelle.size())
        return s;
    const char art = quelle[b + 1];
    if (art == 'A' || art == 'V') {
        s.art = art;
        s.index = Atoi(quelle.substr(b + 2));
    }
    return s;
}

}  // namespace

DefinitionsForm DefinitionsForm::Lesen(std::string_view z)
{
    constexpr auto npos = std::string_view::npos;
    DefinitionsForm f;
    std::array<std::size_t, 7> p{};
    p[0] = z.find(':');
    // A missing colon is carried on as npos, so testing p[6] alone covers all seven.
    for (std::size_t i = 1; i < p.size(); ++i)
        p[i] = p[i - 1] == npos ? npos : z.find(':', p[i - 1] + 1);
    if (p[6] == npos)
        return f;
    f.nameAnfang = p[0] + 1;
    f.nameLaenge = p[1] - f.nameAnfang;
    f.achse = CParameterEintrag::AchsCodeVonText(LineField(z, p[1] + 1, p[2]));
    const std::string_view einheit = LineField(z, p[2] + 1, p[3]);
    if (f.achse < 0 || einheit.empty())
        return f;
    f.einheit = Atoi(einheit);
    const std::string_view minimum = LineField(z, p[3] + 1, p[4]);
    f.mitMinimum = !minimum.empty();
    if (f.mitMinimum)
        f.minimum = Atof(minimum);
    const std::string_view maximum = LineField(z, p[4] + 1, p[5]);
    f.mitMaximum = !maximum.empty();
    if (f.mitMaximum)
        f.maximum = Atof(maximum);

    // The field between p[5] and p[6] is not read; the source keeps any further colons.
    const std::string_view quelle = z.substr(p[6] + 1);
    if (quelle.empty()) {
        f.ohneFehler = true;
        return f;
    }
    switch (quelle[0]) {
    case 'R':
        if (quelle.size() < 3)
            return f;
        f.quelle = Quelle::R;
        f.r = StelleBei(quelle, 0);
        break;
    case 'B':
    case 'S':
    case 'W': f.quelle = Quelle::BSW; break;
    case 'H':
    case 'L': f.quelle = Quelle::HL; break;
    case 'X':
    case 'Y':
    case 'Z': f.quelle = Quelle::XYZ; break;
    default: return f;
    }
    for (std::size_t i = 0; i < kBuchstaben.size(); ++i)
        f.buchstaben[i] = StelleBei(quelle, quelle.find(kBuchstaben[i]));
    f.ohneFehler = true;
    return f;
}

}  // namespace krv
