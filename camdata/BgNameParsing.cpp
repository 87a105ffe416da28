/*
 * Splits the last component of a path into kind, number and duplexNumber: "dir/BGE00120.3" gives
 * type 2, "120" and 3.
 */
#include "camdata/XmlBarElement.h"
#include "platform/Text.h"

bool CConvertBarElement::ParseBgName(const std::string& text, int& elementType, std::string& optimisationNumber,
                                     int& duplexNumber)
{
    std::string name = text;
    const auto sep = name.find_last_of("\\/");
    if (sep != std::string::npos)
        name.erase(0, sep + 1);
    const auto dot = name.rfind('.');
    // Without a dot every output stays untouched; an unknown prefix still writes duplexNumber and
    // sets elementType to 0.
    if (dot == std::string::npos)
        return false;
    duplexNumber = krv::Atoi(std::string_view(name).substr(dot + 1));
    name.erase(dot);
    elementType = 0;
    if (name.compare(0, 3, "BGE") == 0)
        elementType = 2;
    else if (name.compare(0, 3, "BGS") == 0)
        elementType = 1;
    if (elementType != 0) {
        optimisationNumber = name.substr(3);
        const auto first = optimisationNumber.find_first_not_of('0');
        // A number of zeros alone, as in "BGE000.1", ends up empty.
        optimisationNumber.erase(0, first == std::string::npos ? optimisationNumber.size() : first);
    }
    return elementType != 0;
}
