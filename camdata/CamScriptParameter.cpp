/*
 * Turns CAM parameters into script table rows and puts a list's name prefix on such rows.
 */
#include "camdata/CamScriptParameter.h"

CCamScriptParameter CCamScriptParameter::FromCamParameter(const CCamParameter& p, int kind,
                                                          const std::string& variableName)
{
    CCamScriptParameter r;
    r.UnitCode = p.Unit == CCamParameter::kUnitLength ? 2 : (p.Unit == CCamParameter::kUnitAngle ? 3 : 4);
    r.AxisCode = (p.Axis == 0 || p.Axis == 2 || p.Axis == 4) ? p.Axis : 30;
    r.Value = p.Value;
    r.DisplayName = p.Name;
    r.Formula = p.Formula;
    r.Error = !p.IsFormulaOk();
    r.VariableName = variableName;
    r.Kind = kind;
    return r;
}

void SetVariableListPrefix(CCamVariableList& list, const std::string& prefix)
{
    list.Prefix = prefix;
    for (CCamScriptParameter& e : list.Entries) {
        if (e.UnitCode == 10)
            continue;
        // The old prefix is not taken off first, so a second call stacks its prefix in front of
        // the earlier one.
        e.VariableName = prefix + e.VariableName;
        std::string d = prefix + e.DisplayName;
        // The prefix is converted too: "A-" and "Hole 1" display as "A_Hole_1", while the variable
        // name keeps "A-".
        for (char& c : d)
            if (c == '-' || c == ' ')
                c = '_';
        e.DisplayName = d;
    }
}
