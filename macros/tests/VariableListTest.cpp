#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "foundation/VbScript.h"
#include "macros/VariableList.h"
#include "platform/Text.h"

namespace {

// A chain of CAM levels held by value: each level knows its parent's index.
struct Level {
    int kind = 0;
    int parent = -1;
    bool listOk = true;
    bool singleElement = false;
    bool hasSystem = false;
    krv::VariablenEbene::Bezugssystem system;
    krv::VariablenEbene::Ebenenwinkel angles;
    CVariableList list;
};

class Chain : public krv::VariablenEbene {
public:
    Chain(const std::vector<Level>& levels, int index) : m_levels(levels), m_index(index) {}
    int Art() const override { return L().kind; }
    bool GetVariableList(CVariableList& liste) const override
    {
        if (!L().listOk)
            return false;
        liste = L().list;
        liste.SetPrefix(liste.m_strPrefix);
        return true;
    }
    bool IstEinzelelementMakro() const override { return L().singleElement; }
    bool GetBezugssystem(Bezugssystem& s) const override
    {
        s = L().system;
        return L().hasSystem;
    }
    bool GetEbenenwinkel(Ebenenwinkel& w) const override
    {
        w = L().angles;
        return true;
    }
    std::unique_ptr<krv::VariablenEbene> GetParent() const override
    {
        return L().parent < 0 ? nullptr : std::make_unique<Chain>(m_levels, L().parent);
    }

private:
    const Level& L() const { return m_levels[static_cast<std::size_t>(m_index)]; }
    const std::vector<Level>& m_levels;
    int m_index;
};

CVariableList List(const std::string& prefix, std::vector<CParameterEintrag> vars)
{
    CVariableList l;
    l.m_strPrefix = prefix;
    l.m_Variablen = std::move(vars);
    return l;
}

CParameterEintrag Var(const char* key, const char* name, double value, const char* formula = "", short unit = 2)
{
    CParameterEintrag p(unit, name, key, value);
    p.SetFormel(formula);
    return p;
}

// basic element (0) in an inner macro (1) in an outer macro (2) on the BG level (3) of a bar (4).
std::vector<Level> Levels()
{
    std::vector<Level> v(5);
    v[0].kind = 1;
    v[0].parent = 1;
    v[0].list = List("b", {Var("Tiefe", "Tiefe", 12.5, "a*2")});
    v[0].hasSystem = true;
    v[0].system.identTyp = 4;
    v[0].system.ausdehnung = CVektor(6000, 80, 60);
    v[1].kind = 2;
    v[1].parent = 2;
    v[1].list = List("m2", {Var("Abstand", "Winkel-1 oben", 40, "x+1")});
    v[2].kind = 2;
    v[2].parent = 3;
    v[2].list = List("m", {Var("Breite", "Breite", 20, "y+2")});
    v[2].hasSystem = true;
    v[2].system.identTyp = 8;
    v[2].system.ausdehnung = CVektor(5000, 70, 50);
    v[1].hasSystem = true;
    v[3].kind = 3;
    v[3].parent = 4;
    v[3].angles = {90, 45, 90, 90};
    v[4].kind = 4;
    return v;
}

TEST(VariableList, PrefixAndScriptOfOneList)
{
    CVariableList l =
        List("", {Var("W1", "Winkel-1 oben", 1.5), Var("Fn", "f", 0, "", CVariableList::kEinheitFunktion)});
    EXPECT_TRUE(l.SetPrefix("m"));
    EXPECT_EQ(l.m_Variablen[0].m_strName, "mWinkel_1_oben");
    EXPECT_EQ(l.m_Variablen[0].GetSchluessel(), "mW1");
    EXPECT_EQ(l.m_Variablen[1].GetSchluessel(), "Fn");  // function entries keep their texts
    EXPECT_EQ(l.WriteScript(), "Dim mW1\nmW1 = 1.500000000\n");
    EXPECT_EQ(List("x", {}).WriteScript(), "");
}

// The script's values are written as "%.9f" writes them, rounding, sign,
// size and the values that are no numbers included.
TEST(VariableList, ScriptValuesAsPrintfWritesThem)
{
    const double values[] = {0.0,
                             -0.0,
                             150.0,
                             -1.0,
                             1450.0,
                             9007199254740991.0,
                             -9007199254740992.0,
                             9007199254740994.0,
                             1e16,
                             1.5,
                             0.1,
                             -2.25,
                             5e-10,
                             -5e-10,
                             4.9999999999e-10,
                             1.0000000005,
                             2.0000000015,
                             123456.123456789,
                             1e22,
                             -1.5e300,
                             std::numeric_limits<double>::max(),
                             std::numeric_limits<double>::denorm_min(),
                             std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity(),
                             std::numeric_limits<double>::quiet_NaN(),
                             -std::numeric_limits<double>::quiet_NaN()};
    // The lines of a key with the value, for keys up to the longest written
    // in one piece and beyond.
    const std::string keys[] = {"b", std::string(64, 'k'), std::string(65, 'k'), std::string(200, 'k')};
    for (const double v : values) {
        std::string s = "x";
        CVariableList::AppendValue(s, v);
        EXPECT_EQ(s, "x" + krv::Format("%.9f", v)) << v;
        for (const std::string& key : keys) {
            std::string lines = "x";
            CVariableList::AppendLines(lines, key, v);
            EXPECT_EQ(lines, krv::Format("xDim %s\n%s = %.9f\n", key.c_str(), key.c_str(), v)) << key << v;
        }
    }
}

TEST(VariableList, GroupGathersTheChainOutermostFirst)
{
    const std::vector<Level> levels = Levels();
    CVariableListGroup group(Chain(levels, 0));
    const auto& lists = group.GetListen();
    ASSERT_EQ(lists.size(), 6u);
    EXPECT_EQ(lists[0].m_strPrefix, "g");  // the outer macro lies on the BG level
    EXPECT_EQ(lists[1].m_strPrefix, "e");  // the reference system of the outer macro
    EXPECT_EQ(lists[2].m_strPrefix, "m");
    EXPECT_EQ(lists[3].m_strPrefix, "m2");
    EXPECT_EQ(lists[4].m_strPrefix, "b");
    EXPECT_EQ(lists[5].m_strPrefix, "");
    EXPECT_EQ(group.GetEigeneListe(), 4);
    EXPECT_EQ(lists[0].m_Variablen[1].GetSchluessel(), "gXYPlaneEnd");
    EXPECT_EQ(lists[0].m_Variablen[1].m_dWert, 45);
    EXPECT_EQ(lists[1].m_Variablen[0].GetSchluessel(), "eLength");
    EXPECT_EQ(lists[1].m_Variablen[2].m_dWert, 50);
    EXPECT_EQ(lists[3].m_Variablen[0].m_strName, "m2Winkel_1_oben");
    // Above the first level, formula texts are emptied; the own list keeps them.
    EXPECT_EQ(lists[2].m_Variablen[0].GetFormel(), "");
    EXPECT_EQ(lists[3].m_Variablen[0].GetFormel(), "");
    EXPECT_EQ(lists[3].m_Variablen[0].m_dWert, 40);
    EXPECT_EQ(lists[4].m_Variablen[0].GetFormel(), "a*2");
}

TEST(VariableList, ElementDirectlyBelowTheBgLevel)
{
    std::vector<Level> levels = Levels();
    levels[0].parent = 3;
    CVariableListGroup group(Chain(levels, 0));
    const auto& lists = group.GetListen();
    ASSERT_EQ(lists.size(), 4u);
    EXPECT_EQ(lists[0].m_strPrefix, "g");
    EXPECT_EQ(lists[0].m_strTitel, "BG");
    EXPECT_EQ(lists[1].m_strPrefix, "e");
    EXPECT_EQ(lists[2].m_strPrefix, "b");
    std::string script;
    ASSERT_TRUE(group.WriteVariableScript(script));
    EXPECT_EQ(script.rfind("Option Explicit\nDim gXYPlaneStart\ngXYPlaneStart = 90.000000000\n", 0), 0u);
    EXPECT_NE(script.find("Dim eLength\neLength = 6000.000000000\n"), std::string::npos);
    EXPECT_NE(script.find("Dim bTiefe\nbTiefe = 12.500000000\n"), std::string::npos);
    const std::string builtin =
        "Dim pi\npi = 3.141592654\nDim ToRad\nToRad = 0.017453293\nDim ToDeg\nToDeg = 57.295779513\n";
    EXPECT_EQ(script.substr(script.size() - builtin.size()), builtin);
    // The group built for the script alone, without the formula functions,
    // writes the same script.
    std::string alone;
    ASSERT_TRUE(CVariableListGroup(Chain(levels, 0), false).WriteVariableScript(alone));
    EXPECT_EQ(alone, script);

    // Without bit 4 or 8 no "e" list; a single-element macro gives no list.
    levels[0].system.identTyp = 2;
    EXPECT_EQ(CVariableListGroup(Chain(levels, 0)).GetListen().size(), 3u);
    levels = Levels();
    levels[1].singleElement = true;
    EXPECT_EQ(CVariableListGroup(Chain(levels, 0)).GetListen().size(), 5u);
}

TEST(VariableList, FailedListLeavesAnEmptyGroup)
{
    std::vector<Level> levels = Levels();
    levels[2].listOk = false;
    CVariableListGroup group(Chain(levels, 0));
    EXPECT_TRUE(group.GetListen().empty());
    std::string script = "x";
    EXPECT_FALSE(group.WriteVariableScript(script));
    EXPECT_EQ(script, "xOption Explicit\n");
    // A parent cycle is a broken chain, not a hang.
    levels = Levels();
    levels[4].parent = 0;
    EXPECT_TRUE(CVariableListGroup(Chain(levels, 0)).GetListen().empty());
}

// The script written without building the lists is the one the group
// writes, and so is the answer: whole chains, an element below the BG level,
// no reference-system list, a single-element macro, function entries, a
// failed list and a parent cycle.
TEST(VariableList, ScriptWithoutListsAsTheGroupWritesIt)
{
    std::vector<std::vector<Level>> chains;
    chains.push_back(Levels());
    chains.push_back(Levels());
    chains.back()[0].parent = 3;
    chains.push_back(chains.back());
    chains.back()[0].system.identTyp = 2;
    chains.push_back(Levels());
    chains.back()[1].singleElement = true;
    chains.push_back(Levels());
    chains.back()[1].list.m_Variablen.push_back(Var("Fn", "f", 3, "", CVariableList::kEinheitFunktion));
    chains.back()[0].list.m_Variablen.push_back(Var("Neg", "n", -0.125, "", 3));
    chains.push_back(Levels());
    chains.back()[2].listOk = false;
    chains.push_back(Levels());
    chains.back()[4].parent = 0;
    // More levels than a usual chain: twelve macros between element and BG.
    chains.push_back(Levels());
    for (int k = 0; k < 12; ++k) {
        Level macro = chains.back()[1];
        macro.list = List("m" + std::to_string(k + 3), {Var("Tiefe", "Tiefe", 0.5 * k)});
        macro.parent = static_cast<int>(chains.back().size()) + 1;
        chains.back().push_back(macro);
    }
    chains.back()[1].parent = 5;
    chains.back().back().parent = 2;
    for (std::size_t i = 0; i < chains.size(); ++i) {
        for (int start : {0, 1, 3}) {
            SCOPED_TRACE(std::to_string(i) + " from " + std::to_string(start));
            std::string grouped = "x", alone = "x";
            const bool built = CVariableListGroup(Chain(chains[i], start), false).WriteVariableScript(grouped);
            EXPECT_EQ(CVariableListGroup::WriteVariableScript(Chain(chains[i], start), alone), built);
            EXPECT_EQ(alone, grouped);
        }
    }
}

// The check without building answers as building the group does: a failed
// list of an element or a macro, one of a single-element macro (which gives
// none), the BG and bar levels (which are not asked), a parent cycle.
TEST(VariableList, ListsReadableAnswersAsTheGroupBuilds)
{
    const struct {
        int level;
        bool singleElement;
        bool cycle;
    } faelle[] = {
        {-1, false, false}, {0, false, false}, {1, false, false}, {2, false, false},
        {1, true, false},   {3, false, false}, {4, false, false}, {-1, false, true},
    };
    for (const auto& fall : faelle) {
        std::vector<Level> levels = Levels();
        if (fall.level >= 0) {
            levels[static_cast<std::size_t>(fall.level)].listOk = false;
            levels[static_cast<std::size_t>(fall.level)].singleElement = fall.singleElement;
        }
        if (fall.cycle)
            levels[4].parent = 0;
        SCOPED_TRACE(fall.level);
        for (int start : {0, 1}) {
            const bool built = !CVariableListGroup(Chain(levels, start)).GetListen().empty();
            EXPECT_EQ(CVariableListGroup::ListenLesbar(Chain(levels, start)), built);
        }
    }
}

// The script runs on the formula host, and formulas use its variables, the
// constants and the catalogue's functions.
TEST(VariableList, ScriptAndFormulasRunOnTheFormulaHost)
{
    std::vector<Level> levels = Levels();
    levels[0].parent = 3;
    CVariableListGroup group(Chain(levels, 0));
    std::string script;
    ASSERT_TRUE(group.WriteVariableScript(script));
    CVbScript host;
    double v = 0;
    ASSERT_TRUE(host.EvaluateExpression(v, "bTiefe * 2 + eWidth - Sin(gXYPlaneStart * ToRad)", script))
        << host.GetErrorDescription();
    EXPECT_NEAR(v, 25 + 80 - 1, 1e-12);
    ASSERT_TRUE(host.EvaluateExpression(v, "Atn(1) * 4 - pi + ToDeg * ToRad", script));
    // The script carries the constants with nine decimals.
    EXPECT_NEAR(v, std::atan(1.0) * 4 - 3.141592654 + 57.295779513 * 0.017453293, 1e-12);
    EXPECT_FALSE(host.EvaluateExpression(v, "eUnknown + 1", script));  // Option Explicit holds

    // Every function entry of the catalogue is a formula the host accepts.
    const CVariableList& builtin = group.GetListen().back();
    int functions = 0;
    for (const CParameterEintrag& f : builtin.m_Variablen) {
        if (f.m_nEinheit != CVariableList::kEinheitFunktion)
            continue;
        ++functions;
        std::string formula = f.GetSchluessel();
        for (std::size_t p; (p = formula.find("( )")) != std::string::npos;)
            formula.replace(p, 3, "(X)");
        const bool needsLarge = f.m_strName == "Arcsec(X)" || f.m_strName == "Arccosec(X)" ||
                                f.m_strName == "HArccos(X)" || f.m_strName == "HArccotan(X)";
        const std::string prefix = script + "Dim X\nX = " + (needsLarge ? "2" : "0.5") + "\nDim N\nN = 10\n";
        EXPECT_TRUE(host.EvaluateExpression(v, formula, prefix)) << formula << ": " << host.GetErrorDescription();
        EXPECT_TRUE(std::isfinite(v)) << formula;
    }
    EXPECT_EQ(functions, 28);
    ASSERT_TRUE(host.EvaluateExpression(v, "Atn(X / Sqr(-X * X + 1))", script + "Dim X\nX = 0.5\n"));
    EXPECT_NEAR(v, std::asin(0.5), 1e-15);

    // A value that is not a number is not taken as one.
    levels[0].list.m_Variablen[0].m_dWert = std::nan("");
    CVariableListGroup broken(Chain(levels, 0));
    std::string bad;
    ASSERT_TRUE(broken.WriteVariableScript(bad));
    EXPECT_FALSE(host.EvaluateExpression(v, "bTiefe", bad));
}

}  // namespace
