#include "macros/DefinitionsForm.h"

#include "macros/ParameterEintrag.h"
#include "platform/Text.h"

namespace krv {

namespace {

std::string_view Feld(std::string_view zeile, std::size_t von, std::size_t bis)
{
    if (von > zeile.size())
        return {};
    return zeile.substr(von, bis == std::string_view::npos ? std::string_view::npos : bis - von);
}

}  // namespace

DefinitionsForm DefinitionsForm::Lesen(std::string_view z)
{
    DefinitionsForm f;
    auto& p = f.doppelpunkt;
    p[0] = z.find(':');
    for (std::size_t i = 1; i < p.size() && p[i - 1] != npos; ++i)
        p[i] = z.find(':', p[i - 1] + 1);
    if (p[1] != npos)
        f.achse = CParameterEintrag::AchsCodeVonText(Feld(z, p[1] + 1, p[2]));
    if (p[2] != npos) {
        const std::string_view einheit = Feld(z, p[2] + 1, p[3]);
        if (!einheit.empty())
            f.einheit = Atoi(einheit);
    }
    if (p[3] != npos) {
        const std::string_view minimum = Feld(z, p[3] + 1, p[4]);
        if (!minimum.empty())
            f.minimum = Atof(minimum);
    }
    if (p[4] != npos) {
        const std::string_view maximum = Feld(z, p[4] + 1, p[5]);
        if (!maximum.empty())
            f.maximum = Atof(maximum);
    }
    return f;
}

}  // namespace krv
