#pragma once
// The tool pages by tool type, as one table: which fields of the tool record
// a type's page shows (with how many decimals and within which limits), its
// check boxes and buttons, what it does beyond the common page, and the side
// contour it draws into the 2-D tool drawing.

#include <string>
#include <vector>

#include "machine/ToolData.h"

class CToolDataPage;
class CDxfBlockElement;

namespace krv::ui {

// Upper limits of the fields (lower limit 0 unless Fixed).
enum class FieldLimit { None, MaxLength, MaxDiameter, MaxDisc, MaxCutting, MaxSpeed, Corner, SawSpeed, Fixed };

struct ToolPageField {
    int id;  // control number; kCheckBoxesHere marks where the check boxes are exchanged
    const char* label;
    int decimals;                                // 1, 2 or 3: numeric exchange; 0: standard double exchange
    double& (*member)(CToolData&);               // null for texts
    std::string& (*text)(CToolData&) = nullptr;  // a text field of the record
    int diameter = 0;                            // 1, 2, 3: the field shows 2 x radius 1, 2, 3
    FieldLimit limit = FieldLimit::None;
    double min = 0.0;  // Fixed limits
    double max = 0.0;
};
inline constexpr int kCheckBoxesHere = -1;
// Controls of the thread and material texts on the tap pages.
inline constexpr int kIdThreadText = 1237;
inline constexpr int kIdMaterialText = 1060;

struct ToolPageLayout {
    int type;
    const char* className;
    int templateId;
    int sketch;                         // bitmap number of the type sketch; 0 none
    std::vector<ToolPageField> fields;  // in exchange order
    std::vector<int> checkBoxes;        // in exchange order
    bool preDrill = false;              // combo 1198 and button 1272
    bool coolant = true;                // button 1288
    bool drillParams = false;           // tap pages: button 1699, thread and material texts
    bool checkAllFields = true;         // false: only 1956, 1032 and 1064 check on leaving
    bool mandrel = false;               // when shown only D1 and 1958 come from the record
    // The page's side contour (coordinates from the lower face of zone 1).
    void (*draw)(CToolDataPage& page, CDxfBlockElement& block) = nullptr;
};

// Every page class, by type code (10 has none); null for an unknown type.
const ToolPageLayout* FindToolPageLayout(int type);
const std::vector<ToolPageLayout>& ToolPageLayouts();

}  // namespace krv::ui
