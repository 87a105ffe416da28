/*
 * Builds messages from host texts and falls back to the number or the bare values when the host
 * text is empty.
 */
#include "profiles/ProfilText.h"

#include "frame/GlobalMachineManager.h"
#include "platform/Text.h"

std::string ProfilHostTextOderNummer(unsigned id)
{
    std::string text = LoadHostText(id);
    if (text.empty())
        text = krv::Format("Text %u", id);
    return text;
}

std::string ProfilHostText(unsigned id, double wert, double lo, double hi, const std::string& name)
{
    const std::string v = krv::Format("%.3f", wert);
    const std::string l = krv::Format("%.3f", lo);
    const std::string h = krv::Format("%.3f", hi);
    std::string text = LoadHostText(id);
    if (text.empty())
        return krv::Format("%s [%s, %s] %s", v.c_str(), l.c_str(), h.c_str(), name.c_str());
    // One pass, so that a value's text is never searched again for placeholders.
    std::string out;
    // With the text "%2 < %1", limits and value of 0.1 and 0.5 give "0.100 < 0.500". A '%' at the
    // end or before any other character is copied as it stands.
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 1 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '4') {
            const char c = text[++i];
            out += c == '1' ? v : c == '2' ? l : c == '3' ? h : name;
        } else {
            out += text[i];
        }
    }
    return out;
}
