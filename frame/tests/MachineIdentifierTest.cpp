/*
 * Checks how a machine's type and subtype decide its names and whether it counts as a machine, and
 * how a language name and its numeric id go together. The names and the machine test are separate
 * answers: either can be given without the other. Both identifier classes are tested as plain
 * values, with no manager or host behind them.
 */
#include "frame/MachineIdentifier.h"

#include <gtest/gtest.h>

#include "frame/LanguageIdentifier.h"

namespace {

struct IdentCase {
    int type;
    int subType;
    const char* keyTypeName;
    const char* displayName;
    bool machine;
};

}  // namespace

TEST(MachineIdentifierTest, NamesAndMachineTestByTable)
{
    // For type 7 the subtype picks the name: 7 gives ZT260_RL, 14 gives ZT260_V120_RL, and 1 gives
    // NONE. 1/42 counts as a machine although it has no name, and 5/2 has a name but is no
    // machine.
    const IdentCase cases[] = {
        {8, 1, "KRV", "KRV", true},
        {8, 0, "KRV", "KRV", false},  // the name depends on the type alone, the test does not
        {7, 7, "ZT260_RL", "ZT 260 V340 RL", true},
        {7, 14, "ZT260_V120_RL", "ZT 260 V120 RL", true},
        {7, 1, "NONE", "NONE", false},
        {4, 2, "FJD_AL", "FJD AL", true},
        {6, 5, "TQS_RL", "TQS 480 RL", true},
        {9, 9, "CONVERTER_KRV", "CONVERTER KRV", true},
        {9, 13, "NONE", "NONE", false},
        {1, 42, "NONE", "NONE", true},
        {0, 0, "NONE", "NONE", false},
        {11, 1, "NONE", "NONE", false},
        {5, 2, "JNE", "JNE", false},
    };
    for (const IdentCase& c : cases) {
        const CMachineIdentifier id(c.type, c.subType);
        SCOPED_TRACE(testing::Message() << c.type << "/" << c.subType);
        EXPECT_EQ(id.GetKeyTypeName(), c.keyTypeName);
        EXPECT_EQ(id.GetMachineType(), c.displayName);
        EXPECT_EQ(id.IsMachine(), c.machine);
    }
    // 8/0 carries the name KRV in the table above, yet IsKRV also looks at the subtype and refuses
    // it.
    EXPECT_FALSE(CMachineIdentifier(8, 0).IsKRV());
    EXPECT_TRUE(CMachineIdentifier(9, 9).IsConverterKRV());
    EXPECT_FALSE(CMachineIdentifier(9, 13).IsConverter());
}

TEST(MachineIdentifierTest, CopyKeepsKeyButNotModuleNames)
{
    const CMachineIdentifier original;
    EXPECT_EQ(original.GetModuleFileNames().size(), 10u);
    // The list counts from 0, so this is the eighth of its ten names.
    EXPECT_EQ(original.GetModuleFileNames()[7], "ModulMachineKrv.dll");
    const CMachineIdentifier copy(original);
    EXPECT_EQ(copy.GetID(), "Default");
    // Module names have to be read from the original object, since a copy has none.
    EXPECT_TRUE(copy.GetModuleFileNames().empty());
    // The key name joins the type name and the id with an underscore: "KRV" and "Default" give
    // "KRV_Default".
    EXPECT_EQ(CMachineIdentifier(8, 1).GetKeyName(), "KRV_Default");
}

TEST(LanguageIdentifierTest, SetLanguageAndFallBackName)
{
    CLanguageIdentifier lang;
    EXPECT_EQ(lang.GetLanguageName(), "Deutsch");
    EXPECT_TRUE(lang.SetLanguage("Lettisch"));
    EXPECT_EQ(lang.GetLcid(), 1062);
    // Languages are found by their German names. An unknown name is refused and leaves the id at
    // 1062.
    EXPECT_FALSE(lang.SetLanguage("Latvian"));
    EXPECT_EQ(lang.GetLcid(), 1062);
    lang.SetLcid(1033);
    // The name falls back to "Deutsch" here and does not stay at the "Lettisch" set before.
    EXPECT_EQ(lang.GetLanguageName(), "Deutsch");
    EXPECT_EQ(lang.GetTable().size(), 15u);
}
