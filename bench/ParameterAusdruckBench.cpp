// Script assignments as macros and base-element scripts evaluate them:
// 100,000 "Parameter Zuweisung" lines of realistic shape (five operators, two
// functions, variables from a 300-entry V table), evaluated by the script
// expression evaluator. The same expressions, written in VBScript, run on the
// formula host with the 300 variables defined in its (cached) prefix. Prints
// the time per expression of both and their ratio.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "PairedRatio.h"
#include "foundation/VbScript.h"
#include "frame/FehlerDaten.h"
#include "macros/ParameterEintrag.h"

namespace {

// Builds one fixed set of random expressions in two notations and lets both evaluators work
// through it. The workload is a function-local static, so the benchmarks, the agreement check and
// the paired passes read the same strings and the same variable values. A pass function returns
// whether its evaluations succeeded and adds the results to a sum that is later given to
// DoNotOptimize, so the work cannot be optimized away. main counts differing values first, then
// runs the registered benchmarks, then the interleaved passes, and turns the count into its exit
// code.
constexpr int kAnzahl = 100000;
// Kept as the scripts' own digits, not as pi/180. The two differ by about 2.3e-12, which for an
// angle of 1000 degrees times a factor of 1000 shifts a result by up to about 2.3e-6.
// CheckAgreement allows only 1e-6 for a value near 1000, so the more exact factor could cause
// mismatches.
constexpr const char* kGrad = "0.017453292522222223";  // the scripts' degree factor

// zeilen, ausdruecke and vb run in parallel: index i is the same expression in all three, and
// CheckAgreement relies on that.
struct Workload {
    CParameterArray v;
    std::string preamble;
    std::vector<std::string> zeilen;      // assignment lines
    std::vector<std::string> ausdruecke;  // their expressions
    std::vector<std::string> vb;          // the same in VBScript
};

const Workload& TheWorkload()
{
    static const Workload w = [] {
        Workload w;
        // The fixed seed gives the same workload on each run with a given standard library. The
        // variables a to e are drawn in declaration order, so reordering them changes the
        // expressions.
        std::mt19937 rng(7);
        std::uniform_real_distribution<double> value(1.0, 1000.0);
        for (int i = 0; i < 300; ++i) {
            char buf[64];
            // Seventeen significant digits carry a double through text without loss. The table
            // gets the value parsed back from buf and the preamble gets buf itself, so both
            // evaluators start from the same number.
            std::snprintf(buf, sizeof buf, "%.17g", value(rng));
            w.v.emplace_back(4, "", "", std::atof(buf));
            w.preamble += "V" + std::to_string(i) + " = " + buf + "\n";
        }
        auto var = [&] { return "V" + std::to_string(rng() % 300); };
        for (int i = 0; i < kAnzahl; ++i) {
            const std::string a = var(), b = var(), c = var(), d = var(), e = var();
            std::string s, vb;
            // Three shapes in turn. The values lie between 1 and 1000, so the root gets no
            // negative argument and the division by abs cannot meet zero. A script function takes
            // only the operand after it: "srt V1 * 2" is paired with "Sqr(V1) * 2", not with the
            // root of the product.
            switch (i % 3) {
            case 0:
                s = a + " + sin " + b + " * " + c + " - (" + d + " + 3.5) / abs " + e;
                vb = a + " + Sin(" + b + " * " + kGrad + ") * " + c + " - (" + d + " + 3.5) / Abs(" + e + ")";
                break;
            case 1:
                s = "srt " + a + " * 2 - " + b + " / 4 + int " + c + " - 12.75";
                vb = "Sqr(" + a + ") * 2 - " + b + " / 4 + Fix(" + c + ") - 12.75";
                break;
            default:
                s = "(" + a + " - " + b + ") * cos " + c + " + sqr " + d + " / 100 - 1";
                vb = "(" + a + " - " + b + ") * Cos(" + c + " * " + kGrad + ") + (" + d + ")^2 / 100 - 1";
                break;
            }
            w.ausdruecke.push_back(s);
            // Each line assigns to U0, which is why the passes and the check read the result from
            // u[0].
            w.zeilen.push_back("Parameter Zuweisung:Wert:keine Achszuordnung:4:U0 = " + s);
            w.vb.push_back(vb);
        }
        return w;
    }();
    return w;
}

// tab holds pointers to this object's own v and u, so a copied Tabellen would still point into the
// original. v is a copy of the workload's table because the shared workload is const.
struct Tabellen {
    explicit Tabellen(const Workload& w) : v(w.v), u(4)
    {
        tab.Tabelle(ParameterTabellen::V) = &v;
        tab.Tabelle(ParameterTabellen::U) = &u;
    }
    CParameterArray v, u;
    ParameterTabellen tab;
};

// One pass over the workload for each of the three ways; false when one failed.
bool AssignmentPass(const Workload& w, Tabellen& t, double& sum)
{
    CParameterEintrag halter;
    CHWQFehlerInfo fehler;
    bool ok = true;
    for (const std::string& z : w.zeilen) {
        // The call stands before "&& ok" so that it still runs after an earlier failure. The other
        // way round, one failed line would skip the rest and the pass would look fast.
        ok = halter.ParameterZuweisungAuswerten(z, t.tab, 0, fehler, true, true) == 0 && ok;
        sum += t.u[0].m_dWert;
    }
    return ok;
}

bool ExpressionPass(const Workload& w, Tabellen& t, double& sum)
{
    CHWQFehlerInfo fehler;
    CParameterEintrag ergebnis;
    bool ok = true;
    for (const std::string& a : w.ausdruecke) {
        std::size_t pos = 0;
        // ergebnis is reused for the whole pass, so its unit is set again, like pos, before each
        // expression.
        ergebnis.m_nEinheit = 4;
        ok = CParameterEintrag::AusdruckAuswerten(a, pos, ergebnis, t.tab, 0, a, fehler) == 0 && ok;
        sum += ergebnis.m_dWert;
    }
    return ok;
}

bool FormulaHostPass(const Workload& w, CVbScript& script, double& sum)
{
    bool ok = true;
    for (const std::string& f : w.vb) {
        double v = 0;
        ok = script.EvaluateExpression(v, f, w.preamble) && ok;
        sum += v;
    }
    return ok;
}

void BM_ScriptAssignment(benchmark::State& state)
{
    const Workload& w = TheWorkload();
    Tabellen t(w);
    double sum = 0;
    for (auto _ : state)
        if (!AssignmentPass(w, t, sum))
            state.SkipWithError("assignment failed");
    benchmark::DoNotOptimize(sum);
    // Counts expressions, not passes: 10 iterations are reported as 1,000,000 items.
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(w.zeilen.size()));
}
BENCHMARK(BM_ScriptAssignment)->Unit(benchmark::kMillisecond);

void BM_ScriptExpression(benchmark::State& state)
{
    const Workload& w = TheWorkload();
    Tabellen t(w);
    double sum = 0;
    for (auto _ : state)
        if (!ExpressionPass(w, t, sum))
            state.SkipWithError("expression failed");
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(w.ausdruecke.size()));
}
BENCHMARK(BM_ScriptExpression)->Unit(benchmark::kMillisecond);

void BM_FormulaHost(benchmark::State& state)
{
    const Workload& w = TheWorkload();
    CVbScript script;
    double sum = 0;
    for (auto _ : state)
        if (!FormulaHostPass(w, script, sum))
            state.SkipWithError("formula failed");
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(w.vb.size()));
}
BENCHMARK(BM_FormulaHost)->Unit(benchmark::kMillisecond);

// Both sides must give the same values before their times are compared.
int CheckAgreement()
{
    const Workload& w = TheWorkload();
    Tabellen t(w);
    CParameterEintrag halter;
    CHWQFehlerInfo fehler;
    CVbScript script;
    int mismatches = 0;
    for (std::size_t i = 0; i < w.zeilen.size(); ++i) {
        double v = 0;
        const bool ok = halter.ParameterZuweisungAuswerten(w.zeilen[i], t.tab, 0, fehler, true, false) == 0 &&
                        script.EvaluateExpression(v, w.vb[i], w.preamble);
        // The tolerance is relative with a floor of 1: 5e-5 for a value of 50,000, but 1e-9 for
        // 0.2. A failed evaluation on either side counts as a mismatch too.
        if (!ok || std::fabs(v - t.u[0].m_dWert) > 1e-9 * std::max(1.0, std::fabs(v)))
            ++mismatches;
    }
    return mismatches;
}

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    const int mismatches = CheckAgreement();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("\nExpressions whose values differ between the script evaluator and the formula host: %d of %d\n",
                mismatches, kAnzahl);
    // The ratios from interleaved passes, as the other benchmarks compare.
    const Workload& w = TheWorkload();
    Tabellen t(w);
    CVbScript script;
    double sum = 0;
    auto line = [&] { AssignmentPass(w, t, sum); };
    auto expr = [&] { ExpressionPass(w, t, sum); };
    auto host = [&] { FormulaHostPass(w, script, sum); };
    host();  // the preamble compiled, as after the first formula
    const int rounds = krv::bench::Rounds(15);
    // The script evaluator is side A, so a ratio below 1 means that it is the faster one. The
    // medians are for a whole pass and PrintPaired divides them by kAnzahl: 0.1 s becomes 1.000
    // us.
    const krv::bench::PairedResult lineRatio = krv::bench::Paired(rounds, line, host);
    const krv::bench::PairedResult exprRatio = krv::bench::Paired(rounds, expr, host);
    benchmark::DoNotOptimize(sum);
    krv::bench::PrintPaired("Assignment line, script evaluator / formula host", lineRatio, kAnzahl, "script evaluator",
                            "formula host", "below 2 us per expression");
    krv::bench::PrintPaired("Expression alone, script evaluator / formula host", exprRatio, kAnzahl, "script evaluator",
                            "formula host", "below 2 us per expression");
    // Exit code 2 stands for differing values, 1 for an unrecognized argument.
    return mismatches == 0 ? 0 : 2;
}
