#pragma once
// Stand-in: the script parameter record, the parameter table set and the
// "Parameter Zuweisung" / "Parameter Definition" line readers, with only what
// the base-element entry's script reader needs: the line fields, the axis
// keywords and unit codes, and expressions of numbers, parameter references,
// + - * / and parentheses. The full expression language (functions,
// comparisons, the conditional, unit adaptation and its error numbers) comes
// with the parameter-entry work of the script language and replaces this file.

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "frame/FehlerDaten.h"
#include "platform/Object.h"

class CParameterEintrag : public CObject {
public:
    CParameterEintrag() = default;
    CParameterEintrag(short unit, const std::string& name, const std::string& key, double value)
        : m_dWert(value), m_nEinheit(unit), m_strName(name), m_strSchluessel(key)
    {
    }
    CParameterEintrag(const CParameterEintrag&) = default;
    CParameterEintrag& operator=(const CParameterEintrag&) = default;
    ~CParameterEintrag() override = default;

    double m_dWert = 0.0;
    short m_nEinheit = 4;   // 1..5: 2 length, 3 angle, 4 plain number, 5 block selector
    short m_nAchse = 30;    // axis-relation code (0..5, 10..15, 20/22/24, 30)
    short m_nQuelle = 0;    // source index of a definition
    std::string m_strName;
    std::string m_strText2;
    std::string m_strFormel;
    std::string m_strSchluessel;
    int m_nA = 0;
    int m_nB = 0;
};

using CParameterEintragArray = std::vector<CParameterEintrag>;

// The tables an expression reaches: slots W, O, S, B/T, E, V, G, P, U.
struct ParameterTabellen {
    int m_nBOffset = 0;
    int m_nIndex = 0;  // the "?" target index
    std::array<CParameterEintragArray*, 9> m_Tabellen{};
};

namespace krv {

// The axis-relation code of a keyword (prefix match in table order); -1 none.
int AchsCodeAusText(std::string_view field);

// Evaluates an expression (a jump condition); 0 on success, 1 when it cannot be read.
int AusdruckAuswerten(std::string_view text, ParameterTabellen& tabellen, double& wert);

// Evaluates an assignment line "keyword:name:axis:unit:target = expression"
// into the target parameter of the table set (when evaluate is false only the
// target's unit and axis are set). holder takes the name and the formula text
// when keepTexts is set. 0 on success; 1 with the error record filled.
int ParameterZuweisungAuswerten(CParameterEintrag& holder, const std::string& line, ParameterTabellen& tabellen,
                                int rotation, CHWQFehlerInfo& fehler, bool evaluate, bool keepTexts);

// Reads a definition line "keyword:name:axis:unit:min:max:default:source"
// into the parameter: name, axis and unit codes; a value outside a given
// bound is an error. 0 on success; 1 with the error record filled.
int ParameterDefinitionAuswerten(CParameterEintrag& parameter, const std::string& line, CHWQFehlerInfo& fehler);

}  // namespace krv
