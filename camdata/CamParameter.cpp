/*
 * Converts a parameter to and from its text form and evaluates its formula. Parsing splits at the
 * first '[': the number is read before it, then the same text is passed on for the formula.
 * Evaluation reports its outcome both as the return value and in m_bFormulaError, and runs one at
 * a time through a shared host.
 */
#include "camdata/CamParameter.h"

#include <cctype>
#include <mutex>

#include "foundation/HostLink.h"
#include "foundation/VbScript.h"
#include "platform/Text.h"

void CCamParameter::CreateValueFormulaString(std::string& out) const
{
    // Three decimals are written, so 1.23456 reads back as 1.235.
    out = Formula.empty() ? krv::Format("%.3f", Value) : krv::Format("%.3f[%s]", Value, Formula.c_str());
}

std::string CCamParameter::CreateValueFormulaString() const
{
    std::string s;
    CreateValueFormulaString(s);
    return s;
}

void CCamParameter::GetValueFormulaFromString(std::string_view text)
{
    // Without a '[' find returns npos and substr takes the whole text. "12.500[A+1]" gives 12.5
    // here and "A+1" below.
    Value = krv::Atof(text.substr(0, text.find('[')));
    GetFormulaFromString(text);
}

void CCamParameter::GetFormulaFromString(std::string_view text)
{
    const auto p = text.find('[');
    if (p == std::string_view::npos) {
        Formula.clear();
        return;
    }
    // Brackets inside the formula survive: "1.000[a[2]]" gives "a[2]".
    std::string_view f = text.substr(p + 1);
    // Only a closing bracket at the end is dropped, never another character.
    if (!f.empty() && f.back() == ']')
        f.remove_suffix(1);
    Formula.assign(f);
}

std::string CCamParameter::GetFormulaString(bool valueIfNoFormula) const
{
    if (Formula.empty() && valueIfNoFormula)
        return krv::Format("%.3f", Value);
    return Formula;
}

bool CCamParameter::EvaluateFormula(std::string_view variableScript)
{
    // Cleared before the empty test, so a parameter whose formula was removed also loses its old
    // error.
    m_bFormulaError = 0;
    if (Formula.empty())
        return true;
    // One formula host, shared under a lock: it parses a variable script
    // that repeats from one formula to the next only once, and every
    // evaluation starts without the errors of the one before. (A host per
    // thread would keep the module loaded for as long as the thread lives.)
    static std::mutex lock;
    static CVbScript host;
    std::lock_guard<std::mutex> guard(lock);
    // The host works on a local, so a failed evaluation cannot change Value.
    double result = Value;
    if (host.EvaluateExpression(result, Formula.str(), variableScript)) {
        Value = result;
        return true;
    }
    m_bFormulaError = 1;
    return false;
}

void CCamParameter::SetFromParameterEintrag(const std::string& name, double value, const std::string& formula,
                                            bool error, int axisRelationCode, int unitCode)
{
    Name = name;
    Value = value;
    Formula = formula;
    m_bFormulaError = error ? 1 : 0;
    Axis = (axisRelationCode == 0 || axisRelationCode == 2 || axisRelationCode == 4) ? axisRelationCode : kAxisNone;
    Unit = unitCode == 2 ? kUnitLength : (unitCode == 3 ? kUnitAngle : kUnitNone);
}

void CCamParameter::Set(double value, unsigned nameTextId, int axis, const std::string& formula, bool error, int unit)
{
    krv::HostLink* host = krv::GetHostLink();
    // Without a host the name becomes empty, but the other fields are still set.
    Name = host != nullptr ? host->LoadText(nameTextId) : std::string();
    Value = value;
    Axis = axis;
    Formula = formula;
    m_bFormulaError = error ? 1 : 0;
    Unit = unit;
}

bool IsPlainNumberFormula(std::string_view text)
{
    std::size_t i = 0;
    auto blank = [&](std::size_t k) { return k < text.size() && (text[k] == ' ' || text[k] == '\t'); };
    while (blank(i))
        ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    // Counts digits on both sides of the point, so "5." and ".5" pass while "." and "+" fail.
    int digits = 0;
    // The cast matters because isdigit is undefined for negative char values.
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
        ++i;
        ++digits;
    }
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
            ++i;
            ++digits;
        }
    }
    // Also rejects "- 3", since no blanks are skipped after the sign.
    if (digits == 0)
        return false;
    while (blank(i))
        ++i;
    return i == text.size();
}
