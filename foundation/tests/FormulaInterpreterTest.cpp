// One interpreter taking turns between several prefixes, more of them than it
// keeps bodies for: every run must answer as if it met its prefix for the
// first time, whatever ran behind the other prefixes in between.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/FormulaInterpreter.h"

namespace {

using Kind = krv::FormulaError::Kind;

struct Case {
    std::string prefix;
    bool ok;
    double value;  // of "y + x * 2" when ok
    Kind kind;     // else
    int number;
};

std::vector<Case> Cases()
{
    std::vector<Case> cases;
    for (int i = 0; i < 10; ++i) {
        const std::string x = std::to_string(i);
        cases.push_back({"x = " + x + "\ny = " + std::to_string(100 * i) + "\n", true, 102.0 * i, Kind::None, 0});
    }
    // The same formula compiles otherwise behind these: y is not declared,
    // y fails to run, x is text.
    cases.push_back({"Option Explicit\nDim x\nx = 3\n", false, 0, Kind::Run, 500});
    cases.push_back({"x = 1\ny = 1 / 0\n", false, 0, Kind::Run, 11});
    cases.push_back({"x = 4\n", true, 8, Kind::None, 0});
    cases.push_back({"y = (\n", false, 0, Kind::Parse, 1002});
    return cases;
}

TEST(FormulaInterpreterTest, TakingTurnsBetweenPrefixesKeepsEachOnesAnswers)
{
    const std::vector<Case> cases = Cases();
    std::vector<krv::FormulaPrefix> prepared;
    for (const Case& c : cases)
        prepared.push_back(krv::FormulaPrefix::Prepare(c.prefix));
    // Orders that come back to a prefix after a few others and after many.
    std::vector<std::size_t> order;
    for (int round = 0; round < 3; ++round) {
        for (std::size_t i = 0; i < cases.size(); ++i)
            order.push_back(i);
        for (std::size_t i = 0; i < 4; ++i)
            order.insert(order.end(), {i, i + 10 < cases.size() ? i + 10 : i, i});
    }
    krv::FormulaInterpreter interpreter;
    for (int pass = 0; pass < 2; ++pass) {
        for (std::size_t step = 0; step < order.size(); ++step) {
            const Case& c = cases[order[step]];
            SCOPED_TRACE(c.prefix + " step " + std::to_string(step));
            for (int form = 0; form < 4; ++form) {
                double v = -1;
                krv::FormulaError e;
                bool ok = false;
                switch (form) {
                case 0: ok = interpreter.RunFormula(c.prefix, "y + x * 2", v, e); break;
                case 1: ok = interpreter.RunFormula(prepared[order[step]], "y + x * 2", v, e); break;
                case 2: ok = interpreter.Run(c.prefix, "Result.dWert = y + x * 2", v, e); break;
                default: ok = interpreter.Run(prepared[order[step]], "Result.dWert = y + x * 2", v, e); break;
                }
                ASSERT_EQ(ok, c.ok) << form << ": " << e.description;
                if (ok) {
                    EXPECT_EQ(v, c.value) << form;
                } else {
                    EXPECT_EQ(e.kind, c.kind) << form;
                    EXPECT_EQ(e.number, c.number) << form;
                }
            }
        }
        interpreter.Reset();
    }
}

}  // namespace
