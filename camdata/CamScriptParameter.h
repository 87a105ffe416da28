#pragma once
// CCamScriptParameter: one row of a script parameter table as the CAM model
// fills it for the formulas and base elements of the macros subsystem (which
// takes the rows into its own parameter entries). The codes are those of a
// script parameter entry: unit code 2 length, 3 angle, 4 plain number;
// axis-relation code 0, 2, 4 element X, Y, Z, 30 none.

#include <string>
#include <string_view>
#include <vector>

#include "camdata/CamParameter.h"

struct CCamScriptParameter {
    double Value = 0.0;
    int UnitCode = 4;
    int AxisCode = 30;
    std::string DisplayName;
    std::string Formula;
    std::string VariableName;
    bool Error = false;
    int Kind = 0;  // 1 position or data-set value, 2 macro parameter, 0 polyline rows, 8 cutting direction

    // The row of a CAM parameter: unit code 2 for Unit 0, 3 for Unit 1, else
    // 4; axis code 0, 2, 4 for Axis 0, 2, 4, else 30; value, display name
    // (the parameter's Name), formula and error flag taken over.
    static CCamScriptParameter FromCamParameter(const CCamParameter& p, int kind, const std::string& variableName);
};

using CCamScriptParameterTable = std::vector<CCamScriptParameter>;

// A variable list of the formula context: title, name prefix and rows.
struct CCamVariableList {
    std::string Title;
    std::string Prefix;
    CCamScriptParameterTable Entries;
};

// Stores the prefix and prepends it to the variable and display name of every
// entry whose unit code is not 10; '-' and ' ' in display names become '_'.
void SetVariableListPrefix(CCamVariableList& list, const std::string& prefix);

// Takes the variables of a list one by one, as the list's script lines take
// them: the key (prefix included; valid during the call) and the value.
using CamVariableSink = void (*)(void* context, std::string_view key, double value);
