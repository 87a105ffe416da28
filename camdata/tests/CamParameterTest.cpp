/*
 * Checks how a parameter's value and formula turn into text and back, how formulas are evaluated,
 * how a vector of three parameters keeps or drops its formulas, which colour IDs a surface set
 * answers, and how element IDs are formed. The parameter and vector tests set fields directly,
 * call one operation and compare value and formula separately, since either can change without the
 * other. The ID tests hang small nodes below one another by hand, so that a rename started at a
 * leaf can be seen arriving at the topmost node. The tests share no state.
 */
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "camdata/CamArticle.h"
#include "camdata/CamParameter.h"
#include "camdata/CamVector.h"
#include "camdata/ElementIdentifer.h"
#include "platform/Text.h"

TEST(CamParameter, CombinedTextForm)
{
    CCamParameter p;
    p.Value = 12.5;
    p.Formula = "L/2";
    EXPECT_EQ(p.CreateValueFormulaString(), "12.500[L/2]");
    p.Formula.clear();
    EXPECT_EQ(p.CreateValueFormulaString(), "12.500");

    struct Case {
        const char* text;
        double value;
        const char* formula;
    };
    // Only a closing ']' at the end is dropped.
    const Case cases[] = {{"12.500[L/2]", 12.5, "L/2"}, {"7", 7.0, ""},   {"3[ab", 3.0, "ab"}, {"abc", 0.0, ""},
                          {"-1.5[a[1]]", -1.5, "a[1]"}, {"[x]", 0.0, "x"}};
    // The text is split at the first '[', so "-1.5[a[1]]" gives -1.5 and "a[1]". The parameter
    // starts with the formula "old" to prove that a text without brackets, such as "7", clears it.
    for (const Case& c : cases) {
        CCamParameter q;
        q.Formula = "old";
        q.GetValueFormulaFromString(c.text);
        EXPECT_DOUBLE_EQ(q.Value, c.value) << c.text;
        EXPECT_EQ(q.Formula, c.formula) << c.text;
    }
}

TEST(CamParameter, EvaluateFormula)
{
    CCamParameter p;
    p.Value = 1.0;
    // An empty formula counts as success and leaves the value as it was.
    EXPECT_TRUE(p.EvaluateFormula(""));
    EXPECT_DOUBLE_EQ(p.Value, 1.0);

    p.Formula = "L/2";
    // The argument supplies the variables as assignments: with L = 25, "L/2" gives 12.5.
    EXPECT_TRUE(p.EvaluateFormula("L = 25\n"));
    EXPECT_DOUBLE_EQ(p.Value, 12.5);
    EXPECT_TRUE(p.IsFormulaOk());

    p.Formula = "1/0";
    // A failed evaluation clears the ok state but keeps the last good value, here 12.5 from the
    // step before.
    EXPECT_FALSE(p.EvaluateFormula(""));
    EXPECT_FALSE(p.IsFormulaOk());
    EXPECT_DOUBLE_EQ(p.Value, 12.5);
    // Formulas cannot run anything but arithmetic.
    p.Formula = "CreateObject(\"WScript.Shell\")";
    EXPECT_FALSE(p.EvaluateFormula(""));
}

TEST(CamParameter, FromScriptParameterCodes)
{
    CCamParameter p;
    // The last two arguments are codes that get translated: axis code 4 is kept while 10 and 1
    // become -1, and unit codes 2, 3 and 4 become 0, 1 and -1.
    p.SetFromParameterEintrag("Tiefe", 5.0, "a+1", true, 4, 2);
    EXPECT_EQ(p.Axis, 4);
    EXPECT_EQ(p.Unit, 0);
    EXPECT_FALSE(p.IsFormulaOk());
    p.SetFromParameterEintrag("W", 1.0, "", false, 10, 3);
    EXPECT_EQ(p.Axis, -1);
    EXPECT_EQ(p.Unit, 1);
    p.SetFromParameterEintrag("W", 1.0, "", false, 1, 4);
    EXPECT_EQ(p.Axis, -1);
    EXPECT_EQ(p.Unit, -1);
}

TEST(CamParameter, PlainNumberFormulas)
{
    for (const char* t : {"12.5", " -3. ", ".5", "+7", "3 "})
        EXPECT_TRUE(IsPlainNumberFormula(t)) << t;
    // Exponents, inner blanks, a second point and texts without a digit are refused, although
    // outer blanks, a sign or a bare leading or trailing point are accepted above.
    for (const char* t : {"", "1e3", "A+1", ".", "-", "1 2", "1.2.3"})
        EXPECT_FALSE(IsPlainNumberFormula(t)) << t;
}

TEST(CamVector, DefaultsAndSetters)
{
    CCamVector v;
    EXPECT_EQ(v.X.Name, "X");
    EXPECT_EQ(v.Z.Axis, 4);
    EXPECT_EQ(v.Y.Unit, 0);

    v.SetVector(CVektor(10, 20, 30));
    v.X.Formula = "a";
    v.Y.Formula = "b";
    v.Z.Formula = "c";
    CCamVector w = v;
    // A difference of 0.000001 counts as unchanged, so the formula of Z survives. Below, Y moves
    // from 20 to 21 and loses its formula alone.
    w.SetVectorCheckFormula(CVektor(10, 20, 30.000001));
    EXPECT_EQ(w.X.Formula, "a");
    EXPECT_EQ(w.Y.Formula, "b");
    EXPECT_EQ(w.Z.Formula, "c");
    w.SetVectorCheckFormula(CVektor(10, 21, 30));
    EXPECT_EQ(w.X.Formula, "a");
    EXPECT_EQ(w.Y.Formula, "");
    EXPECT_EQ(w.Z.Formula, "c");
    // Unlike the checking setter, SetVector drops the formulas whatever the new values are.
    v.SetVector(CVektor(1, 2, 3));
    EXPECT_FALSE(v.HasFormula());
}

TEST(CamVector, SumCarriesFormulas)
{
    CCamVector a(1, 0, 0), b(2.5, 1, 1);
    a.X.Formula = "a";
    const CCamVector s = a + b;
    EXPECT_DOUBLE_EQ(s.X.Value, 3.5);
    // If one operand has a formula, the other joins the sum as its value with three decimals.
    // Without a formula on either side, as in Y and Z, the sum has none.
    EXPECT_EQ(s.X.Formula, "a + 2.500");
    EXPECT_EQ(s.Y.Formula, "");
    EXPECT_EQ(s.Z.Formula, "");
    EXPECT_DOUBLE_EQ(s.Y.Value, 1.0);
}

TEST(CamVector, EvaluatesAllThreeAfterFailure)
{
    CCamVector v;
    v.X.Formula = "1/0";
    v.Y.Formula = "2*3";
    v.Z.Formula = "4";
    // The result is false because X fails, yet Y and Z must still be evaluated.
    EXPECT_FALSE(v.EvaluateFormulas(""));
    EXPECT_DOUBLE_EQ(v.Y.Value, 6.0);
    EXPECT_DOUBLE_EQ(v.Z.Value, 4.0);
    EXPECT_FALSE(v.IsFormulaOk());
}

TEST(CamSurfaces, ColourIDs)
{
    CCamSurfaces s;
    EXPECT_EQ(s.GetInsideColourID(), "");
    s["Inside"].ColourID = "-1";
    s["Outside"].ColourID = "RAL9016";
    // The colour ID "-1" stands for no colour and is answered like a missing entry, with an empty
    // text.
    EXPECT_EQ(s.GetInsideColourID(), "");
    EXPECT_EQ(s.GetOutsideColourID(), "RAL9016");
}

namespace {
// A tree of plain identifiers: a child whose parent renames references.
struct Node : CElementIdentifer {
    CCamElementPointer parent;
    int renames = 0;
    std::string lastOld, lastNew;
    bool GetParentPointer(CCamElementPointer& out) const override
    {
        // A node without a parent answers false, which marks it as the top of the chain.
        if (parent.GetType() == CCamElementPointer::kNone)
            return false;
        out = parent;
        return true;
    }
    void RenameReferences(const std::string& o, const std::string& n) override
    {
        ++renames;
        lastOld = o;
        lastNew = n;
    }
};
}  // namespace

TEST(ElementIdentifer, SetIDFormsAndRenamesAtTheTop)
{
    Node top, mid, leaf;
    mid.parent = CCamElementPointer(CCamElementPointer::kMacro, &top);
    leaf.parent = CCamElementPointer(CCamElementPointer::kMacro, &mid);

    leaf.SetID("M1", 3, &leaf.parent);
    EXPECT_EQ(leaf.GetID(), "M1.3");
    EXPECT_EQ(top.renames, 0);  // first ID: nothing to rename
    leaf.SetID("M1", 4, &leaf.parent);
    EXPECT_EQ(leaf.GetID(), "M1.4");
    EXPECT_EQ(top.renames, 1);
    EXPECT_EQ(top.lastOld, "M1.3");
    EXPECT_EQ(top.lastNew, "M1.4");
    EXPECT_EQ(mid.renames, 0);
    leaf.SetID("M1", 4, &leaf.parent);  // unchanged
    EXPECT_EQ(top.renames, 1);
    leaf.SetID("M1", -1, nullptr);
    EXPECT_EQ(leaf.GetID(), "M1");
    EXPECT_EQ(top.renames, 1);
}

// Whatever the old ID, the new one is "%s.%ld" of name and number (the name
// alone for -1; told from another without forming it), and the top renames only a changed, non-empty old ID with a
// parent given; an ID may be extended from itself.
TEST(ElementIdentifer, SetIDFromAnyOldID)
{
    const std::string longName(40, 'B');
    // Near misses of "M1.3": "M1.30" continues it and "M1x3" differs in the separator alone, so a
    // comparison by prefix or by digits would be caught.
    const std::vector<std::string> olds = {"", "M1", "M1.3", "M1.30", "M1x3", "M1.-7", longName + ".1"};
    const std::vector<std::string> names = {"", "M1", longName};
    const std::vector<long> numbers = {
        -1, 0, 3, 30, -7, std::numeric_limits<long>::max(), std::numeric_limits<long>::min()};
    for (const std::string& old : olds)
        for (const std::string& name : names)
            for (const long number : numbers)
                for (const bool withParent : {false, true}) {
                    SCOPED_TRACE(old + " <- " + name + " " + std::to_string(number) + (withParent ? " +p" : ""));
                    const std::string expected = number == -1 ? name : krv::Format("%s.%ld", name.c_str(), number);
                    EXPECT_EQ(CElementIdentifer::FormID(name, number), expected);
                    EXPECT_EQ(CFormedID(name, number).Matches(old), old == expected);
                    EXPECT_TRUE(CFormedID(name, number).Matches(expected));
                    Node top, leaf;
                    leaf.parent = CCamElementPointer(CCamElementPointer::kMacro, &top);
                    // Number -1 takes the name as it stands, and the missing parent suppresses a
                    // rename, so this plants the old ID without touching the counter.
                    leaf.SetID(old, -1, nullptr);
                    leaf.SetID(name, number, withParent ? &leaf.parent : nullptr);
                    EXPECT_EQ(leaf.GetID(), expected);
                    const bool renamed = withParent && !old.empty() && old != expected;
                    EXPECT_EQ(top.renames, renamed ? 1 : 0);
                    if (renamed) {
                        EXPECT_EQ(top.lastOld, old);
                        EXPECT_EQ(top.lastNew, expected);
                    }
                }
    Node self;
    self.SetID("M1", -1, nullptr);
    self.SetID(self.GetID(), 12, nullptr);
    EXPECT_EQ(self.GetID(), "M1.12");
    self.SetID(self.GetID(), -1, nullptr);
    EXPECT_EQ(self.GetID(), "M1.12");
}

TEST(ElementIdentifer, PointerCopyAndNavigation)
{
    Node n;
    CCamElementPointer p(CCamElementPointer::kMacro, &n);
    CCamElementPointer none;
    // Assigning an empty pointer must clear both type and identifier; asking for a parent then
    // answers false.
    p = none;
    EXPECT_EQ(p.GetType(), 0);
    EXPECT_EQ(p.GetIdentifier(), nullptr);
    CCamElementPointer parent;
    EXPECT_FALSE(p.GetParent(parent));
}
