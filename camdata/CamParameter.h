#pragma once
// CCamParameter: one dimension of the CAM bar model, a number that may carry
// a formula text. The formula is an expression of the formula host's
// language; evaluating it against the variables of the element's
// surroundings replaces the number. In files the pair is written "%.3f[%s]"
// (or "%.3f" without formula).
//
// CCamParameterArray: the parameters of a macro, basic element or bar, held
// by value.

#include <string>
#include <string_view>
#include <vector>

#include "camdata/SharedText.h"
#include "platform/Object.h"

class CCamParameter {
public:
    static constexpr int kAxisNone = -1;
    static constexpr int kAxisX = 0;
    static constexpr int kAxisY = 2;
    static constexpr int kAxisZ = 4;
    static constexpr int kUnitNone = -1;
    static constexpr int kUnitLength = 0;
    static constexpr int kUnitAngle = 1;

    krv::SharedText Name;
    double Value = 0.0;
    krv::SharedText Formula;  // empty: no formula
    int m_bFormulaError = 0;
    int Axis = kAxisNone;
    int Unit = kUnitNone;

    CCamParameter() = default;
    // Named, on the axis and of the unit, with the value and no formula.
    CCamParameter(const krv::SharedText& name, int axis, int unit, double value)
        : Name(name), Value(value), Axis(axis), Unit(unit)
    {}
    CCamParameter(const CCamParameter& p)
        : Name(p.Name), Value(p.Value), Formula(p.Formula), m_bFormulaError(p.m_bFormulaError), Axis(p.Axis),
          Unit(p.Unit)
    {}
    CCamParameter& operator=(const CCamParameter& p)
    {
        if (this != &p) {
            Name = p.Name;
            Value = p.Value;
            Formula = p.Formula;
            m_bFormulaError = p.m_bFormulaError;
            Axis = p.Axis;
            Unit = p.Unit;
        }
        return *this;
    }
    ~CCamParameter() = default;

    // "%.3f[%s]" with a formula, "%.3f" without.
    void CreateValueFormulaString(std::string& out) const;
    std::string CreateValueFormulaString() const;
    // Parses the combined form: the number before the first '[' (all of the
    // text without one), the formula between it and a closing ']' at the very
    // end (a text without that ']' keeps everything behind the '['). Never fails.
    void GetValueFormulaFromString(std::string_view text);
    // The formula of the combined form alone, the value left as it is: for a
    // caller that has read the number before the '[' already.
    void GetFormulaFromString(std::string_view text);
    // The formula; without one and with valueIfNoFormula the value as "%.3f".
    std::string GetFormulaString(bool valueIfNoFormula) const;
    void GetFormulaString(std::string& out, bool valueIfNoFormula) const { out = GetFormulaString(valueIfNoFormula); }

    // Evaluates the formula behind the variable script. True without formula
    // (Value stays) or when it evaluated (Value := result); false sets the
    // error flag and keeps Value.
    bool EvaluateFormula(std::string_view variableScript);
    bool IsFormulaOk() const { return m_bFormulaError == 0; }
    bool HasFormula() const { return !Formula.empty(); }

    // Takes name, value, formula and error flag of a script parameter entry;
    // Axis from its axis-relation code (0, 2, 4 stay, anything else -1) and
    // Unit from its unit code (2 -> 0, 3 -> 1, anything else -1).
    void SetFromParameterEintrag(const std::string& name, double value, const std::string& formula, bool error,
                                 int axisRelationCode, int unitCode);
    // Sets every field; the name is the host's text nameTextId.
    void Set(double value, unsigned nameTextId, int axis, const std::string& formula, bool error, int unit);
};

using CCamParameterArray = std::vector<CCamParameter>;

// True when text (after optional blanks) is only a signed decimal number with
// optional blanks behind it: "12.5", " -3. ", ".5"; not "1e3", "A+1" or "".
bool IsPlainNumberFormula(std::string_view text);
