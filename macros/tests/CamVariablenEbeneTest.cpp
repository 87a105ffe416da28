// The CAM model's levels for the variable lists: whether the lists can be had
// is told as building them tells it.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "camdata/ElementIdentifer.h"
#include "camdata/NewBasicElement.h"
#include "camdata/NewMacro.h"
#include "macros/CamVariablenEbene.h"

TEST(CamVariablenEbene, ListsReadableAsTheyAreBuilt)
{
    // A basic element of a kind with a parameter table and one of no kind,
    // alone and in a macro; and the macro itself.
    for (const int type : {1, 0}) {
        for (const bool inMacro : {false, true}) {
            SCOPED_TRACE(std::to_string(type) + (inMacro ? " in a macro" : " alone"));
            CNewMacro macro;
            auto element = std::make_unique<CNewBasicElement>();
            element->m_DataSet.SetType(type);
            CNewBasicElement* e = element.get();
            if (inMacro)
                macro.AppendBasicElement(std::move(element));
            const CCamElementPointer self(CCamElementPointer::kBasicElement, e);
            std::string script;
            const bool built = WriteCamVariableScript(self, script);
            EXPECT_EQ(built, type != 0);
            EXPECT_EQ(CamVariableListsReadable(self), built);
            const CCamElementPointer macroSelf(CCamElementPointer::kMacro, &macro);
            EXPECT_EQ(CamVariableListsReadable(macroSelf), WriteCamVariableScript(macroSelf, script));
        }
    }
}

TEST(CamVariablenEbene, ReadableExactlyWhereTheElementsListIs)
{
    // Every kind, those without a table, the angle cut with an empty one and
    // the polyline (whose rows come from its contour) among them.
    for (int type = 0; type <= 12; ++type) {
        SCOPED_TRACE(type);
        CNewBasicElement element;
        element.m_DataSet.SetType(type);
        CCamVariableList list;
        const CCamElementPointer self(CCamElementPointer::kBasicElement, &element);
        EXPECT_EQ(CamVariableListsReadable(self), element.GetVariableList(list));
    }
}
