// Formula evaluation as a box file does it: 1,000 formulas, each behind a
// preamble of 300 machine variables ("name = %f\n" lines), on one formula host.
// The same expressions are evaluated by muparser with the same 300 variables
// defined. Two comparisons, each run interleaved (PairedRatio.h), the median
// of the paired ratios printed last:
//   read once:  our host meets each formula for the first time (the compiled
//               formulas are forgotten before each pass; the preamble stays
//               compiled, as after the first formula of a file) against
//               muparser's SetExpr + Eval of each formula;
//   again:      our host evaluates formulas it has compiled before against
//               muparser's Eval of 1,000 parsers that hold the formulas
//               compiled.

#include <benchmark/benchmark.h>
#include <muParser.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "PairedRatio.h"
#include "foundation/FormulaCache.h"
#include "foundation/VbScript.h"

namespace {

struct Workload {
    std::vector<std::string> names;
    std::vector<double> values;
    std::string preamble;
    std::vector<std::string> vbFormulas;
    std::vector<std::string> muFormulas;
};

const Workload& TheWorkload()
{
    static const Workload w = [] {
        Workload w;
        std::mt19937 rng(42);
        std::uniform_real_distribution<double> value(-500.0, 1500.0);
        const char* stems[] = {"Spindelversatz", "Schwenkversatz", "SpannbockNullpunkt", "Offset_Spindel",
                               "Aufspannung",    "Max_Z_Pos",      "TischNullpunkt",     "Versatz_Spannraster"};
        for (int i = 0; i < 300; ++i) {
            char buf[96];
            std::snprintf(buf, sizeof buf, "%s_%c_%d", stems[i % 8], "XYZ"[i % 3], i);
            w.names.emplace_back(buf);
            // The value as the preamble writes it ("%f"), so both sides compute with the same numbers.
            std::snprintf(buf, sizeof buf, "%f", value(rng));
            w.values.push_back(std::atof(buf));
            w.preamble += w.names.back() + " = " + buf + "\n";
        }
        auto var = [&] { return w.names[rng() % w.names.size()]; };
        for (int i = 0; i < 1000; ++i) {
            const std::string a = var(), b = var(), c = var();
            switch (i % 8) {
            case 0:
                w.vbFormulas.push_back(a + " + 10");
                w.muFormulas.push_back(a + " + 10");
                break;
            case 1:
                w.vbFormulas.push_back("(" + a + " * 2 - " + b + ") / 3");
                w.muFormulas.push_back("(" + a + " * 2 - " + b + ") / 3");
                break;
            case 2:
                w.vbFormulas.push_back("Sqr(Abs(" + a + ")) + " + b + " * " + c);
                w.muFormulas.push_back("sqrt(abs(" + a + ")) + " + b + " * " + c);
                break;
            case 3:
                w.vbFormulas.push_back("-" + a + " + 300.5");
                w.muFormulas.push_back("-" + a + " + 300.5");
                break;
            case 4:
                w.vbFormulas.push_back(a + " / 2 + " + b + " / 4 - " + c);
                w.muFormulas.push_back(a + " / 2 + " + b + " / 4 - " + c);
                break;
            case 5:
                w.vbFormulas.push_back("Sin(" + a + " / 57.29577951308232) * " + b);
                w.muFormulas.push_back("sin(" + a + " / 57.29577951308232) * " + b);
                break;
            case 6:
                w.vbFormulas.push_back("(" + a + ")^2 + (" + b + ")^2");
                w.muFormulas.push_back("(" + a + ")^2 + (" + b + ")^2");
                break;
            default:
                w.vbFormulas.push_back(a + " - " + b + " - 12.75 + " + c + " * 0.5");
                w.muFormulas.push_back(a + " - " + b + " - 12.75 + " + c + " * 0.5");
                break;
            }
        }
        return w;
    }();
    return w;
}

void BM_KrvFormula(benchmark::State& state)
{
    const Workload& w = TheWorkload();
    CVbScript script;
    const krv::FormulaPrefix preamble = CVbScript::PreparePrefix(w.preamble);
    double sum = 0;
    for (auto _ : state) {
        for (const std::string& f : w.vbFormulas) {
            double v = 0;
            if (!script.EvaluateExpression(v, f, preamble))
                state.SkipWithError("formula failed");
            sum += v;
        }
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(w.vbFormulas.size()));
}
BENCHMARK(BM_KrvFormula)->Unit(benchmark::kMicrosecond);

// Every formula read for the first time (the preamble compiled already).
void BM_KrvFormulaReadOnce(benchmark::State& state)
{
    const Workload& w = TheWorkload();
    CVbScript script;
    double sum = 0;
    for (auto _ : state) {
        state.PauseTiming();
        script.ReleaseEngine();
        krv::formula::FormulaCache::Instance().ClearBodies();
        state.ResumeTiming();
        for (const std::string& f : w.vbFormulas) {
            double v = 0;
            if (!script.EvaluateExpression(v, f, w.preamble))
                state.SkipWithError("formula failed");
            sum += v;
        }
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(w.vbFormulas.size()));
}
BENCHMARK(BM_KrvFormulaReadOnce)->Unit(benchmark::kMicrosecond);

void BM_MuParserFormula(benchmark::State& state)
{
    const Workload& w = TheWorkload();
    std::vector<double> values = w.values;
    mu::Parser parser;
    for (std::size_t i = 0; i < w.names.size(); ++i)
        parser.DefineVar(w.names[i], &values[i]);
    double sum = 0;
    for (auto _ : state) {
        for (const std::string& f : w.muFormulas) {
            parser.SetExpr(f);
            sum += parser.Eval();
        }
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(w.muFormulas.size()));
}
BENCHMARK(BM_MuParserFormula)->Unit(benchmark::kMicrosecond);

// One parser per formula, each compiled once before.
struct CompiledParsers {
    std::vector<double> values;
    std::vector<std::unique_ptr<mu::Parser>> parsers;
    CompiledParsers() : values(TheWorkload().values)
    {
        const Workload& w = TheWorkload();
        for (const std::string& f : w.muFormulas) {
            auto p = std::make_unique<mu::Parser>();
            for (std::size_t i = 0; i < w.names.size(); ++i)
                p->DefineVar(w.names[i], &values[i]);
            p->SetExpr(f);
            p->Eval();
            parsers.push_back(std::move(p));
        }
    }
    double Pass()
    {
        double sum = 0;
        for (auto& p : parsers)
            sum += p->Eval();
        return sum;
    }
};

CompiledParsers& TheCompiledParsers()
{
    static CompiledParsers c;
    return c;
}

void BM_MuParserCompiledEval(benchmark::State& state)
{
    CompiledParsers& c = TheCompiledParsers();
    double sum = 0;
    for (auto _ : state)
        sum += c.Pass();
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(c.parsers.size()));
}
BENCHMARK(BM_MuParserCompiledEval)->Unit(benchmark::kMicrosecond);

// The price of the first formula of a file: the preamble is parsed and run once.
void BM_KrvFirstFormulaOfFile(benchmark::State& state)
{
    const Workload& w = TheWorkload();
    CVbScript script;
    for (auto _ : state) {
        script.ReleaseEngine();
        krv::formula::FormulaCache::Instance().Clear();
        double v = 0;
        script.EvaluateExpression(v, w.vbFormulas[0], w.preamble);
        benchmark::DoNotOptimize(v);
    }
}
BENCHMARK(BM_KrvFirstFormulaOfFile)->Unit(benchmark::kMicrosecond);

// Both sides must agree before their times are compared.
int CheckAgreement()
{
    const Workload& w = TheWorkload();
    CVbScript script;
    std::vector<double> values = w.values;
    mu::Parser parser;
    for (std::size_t i = 0; i < w.names.size(); ++i)
        parser.DefineVar(w.names[i], &values[i]);
    int mismatches = 0;
    for (std::size_t i = 0; i < w.vbFormulas.size(); ++i) {
        double v = 0;
        script.EvaluateExpression(v, w.vbFormulas[i], w.preamble);
        parser.SetExpr(w.muFormulas[i]);
        const double m = parser.Eval();
        if (std::fabs(v - m) > 1e-9 * std::max(1.0, std::fabs(m)))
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

    const Workload& w = TheWorkload();
    const double n = static_cast<double>(w.vbFormulas.size());
    const int rounds = krv::bench::Rounds(41);
    double sum = 0;
    CVbScript script;
    // As the box-file reader does: the preamble prepared once per file.
    auto krvPass = [&] {
        const krv::FormulaPrefix preamble = CVbScript::PreparePrefix(w.preamble);
        for (const std::string& f : w.vbFormulas) {
            double v = 0;
            script.EvaluateExpression(v, f, preamble);
            sum += v;
        }
    };
    // Read once: the compiled formulas are forgotten before each pass.
    auto krvReadOnce = [&] {
        script.ReleaseEngine();
        krv::formula::FormulaCache::Instance().ClearBodies();
        krvPass();
    };
    std::vector<double> values = w.values;
    mu::Parser parser;
    for (std::size_t i = 0; i < w.names.size(); ++i)
        parser.DefineVar(w.names[i], &values[i]);
    auto muParseAndEval = [&] {
        for (const std::string& f : w.muFormulas) {
            parser.SetExpr(f);
            sum += parser.Eval();
        }
    };
    CompiledParsers& compiled = TheCompiledParsers();
    auto muEval = [&] { sum += compiled.Pass(); };

    krvPass();  // the preamble compiled, as after the first formula of a file
    const krv::bench::PairedResult once = krv::bench::Paired(rounds, muParseAndEval, krvReadOnce);
    krvPass();
    const krv::bench::PairedResult again = krv::bench::Paired(rounds, krvPass, muEval);
    benchmark::DoNotOptimize(sum);

    std::printf("\nResults of the 1000 formulas that differ between the formula host and muparser: %d\n", mismatches);
    krv::bench::PrintPaired("Formula read once, muparser parse+eval / formula host", once, n, "muparser",
                            "formula host", "at least 3");
    krv::bench::PrintPaired("Formula evaluated again, formula host / muparser compiled Eval", again, n, "formula host",
                            "muparser", "at most 3");
    return mismatches == 0 ? 0 : 2;
}
