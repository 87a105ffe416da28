#include "macros/DefinitionsForm.h"

#include "macros/LineField.h"
#include "macros/ParameterEintrag.h"
#include "platform/Text.h"

namespace krv {

DefinitionsForm DefinitionsForm::Lesen(std::string_view z)
{
    DefinitionsForm f;
    auto& p = f.doppelpunkt;
    p[0] = z.find(':');
    for (std::size_t i = 1; i < p.size() && p[i - 1] != npos; ++i)
        p[i] = z.find(':', p[i - 1] + 1);
    if (p[1] != npos)
        f.achse = CParameterEintrag::AchsCodeVonText(LineField(z, p[1] + 1, p[2]));
    if (p[2] != npos) {
        const std::string_view einheit = LineField(z, p[2] + 1, p[3]);
        if (!einheit.empty())
            f.einheit = Atoi(einheit);
    }
    if (p[3] != npos) {
        const std::string_view minimum = LineField(z, p[3] + 1, p[4]);
        if (!minimum.empty())
            f.minimum = Atof(minimum);
    }
    if (p[4] != npos) {
        const std::string_view maximum = LineField(z, p[4] + 1, p[5]);
        if (!maximum.empty())
            f.maximum = Atof(maximum);
    }
    return f;
}

}  // namespace krv
