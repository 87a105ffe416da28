// Formula evaluation as a box file does it: 1,000 formulas, each behind a
// preamble of 300 machine variables ("name = %f\n" lines), on one formula host.
// The same expressions are parsed and evaluated by muparser with the same 300
// variables defined. Prints the time per formula of both and their ratio.

#include <benchmark/benchmark.h>
#include <muParser.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "foundation/VbScript.h"

namespace {

struct Workload {
    std::vector<std::string> names;
    std::vector<double> values;
    std::string preamble;
    std::vector<std::string> vbFormulas;
    std::vector<std::string> muFormulas;
};

const Workload& TheWorkload() {
    static const Workload w = [] {
        Workload w;
        std::mt19937 rng(42);
        std::uniform_real_distribution<double> value(-500.0, 1500.0);
        const char* stems[] = {"Spindelversatz", "Schwenkversatz", "SpannbockNullpunkt", "Offset_Spindel",
                               "Aufspannung", "Max_Z_Pos", "TischNullpunkt", "Versatz_Spannraster"};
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
                case 0: w.vbFormulas.push_back(a + " + 10"); w.muFormulas.push_back(a + " + 10"); break;
                case 1:
                    w.vbFormulas.push_back("(" + a + " * 2 - " + b + ") / 3");
                    w.muFormulas.push_back("(" + a + " * 2 - " + b + ") / 3");
                    break;
                case 2:
                    w.vbFormulas.push_back("Sqr(Abs(" + a + ")) + " + b + " * " + c);
                    w.muFormulas.push_back("sqrt(abs(" + a + ")) + " + b + " * " + c);
                    break;
                case 3: w.vbFormulas.push_back("-" + a + " + 300.5"); w.muFormulas.push_back("-" + a + " + 300.5"); break;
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

void BM_KrvFormula(benchmark::State& state) {
    const Workload& w = TheWorkload();
    CVbScript script;
    double sum = 0;
    for (auto _ : state) {
        for (const std::string& f : w.vbFormulas) {
            double v = 0;
            if (!script.EvaluateExpression(v, f, w.preamble)) state.SkipWithError("formula failed");
            sum += v;
        }
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(w.vbFormulas.size()));
}
BENCHMARK(BM_KrvFormula)->Unit(benchmark::kMicrosecond);

void BM_MuParserFormula(benchmark::State& state) {
    const Workload& w = TheWorkload();
    std::vector<double> values = w.values;
    mu::Parser parser;
    for (std::size_t i = 0; i < w.names.size(); ++i) parser.DefineVar(w.names[i], &values[i]);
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

// The price of the first formula of a file: the preamble is parsed and run once.
void BM_KrvFirstFormulaOfFile(benchmark::State& state) {
    const Workload& w = TheWorkload();
    CVbScript script;
    for (auto _ : state) {
        script.ReleaseEngine();
        double v = 0;
        script.EvaluateExpression(v, w.vbFormulas[0], w.preamble);
        benchmark::DoNotOptimize(v);
    }
}
BENCHMARK(BM_KrvFirstFormulaOfFile)->Unit(benchmark::kMicrosecond);

// Keeps the real time per iteration of every benchmark.
class RecordingReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration && !r.error_occurred)
                times[r.benchmark_name()] = r.real_accumulated_time / static_cast<double>(r.iterations);
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;  // seconds per iteration
};

// Both sides must agree before their times are compared.
int CheckAgreement() {
    const Workload& w = TheWorkload();
    CVbScript script;
    std::vector<double> values = w.values;
    mu::Parser parser;
    for (std::size_t i = 0; i < w.names.size(); ++i) parser.DefineVar(w.names[i], &values[i]);
    int mismatches = 0;
    for (std::size_t i = 0; i < w.vbFormulas.size(); ++i) {
        double v = 0;
        script.EvaluateExpression(v, w.vbFormulas[i], w.preamble);
        parser.SetExpr(w.muFormulas[i]);
        const double m = parser.Eval();
        if (std::fabs(v - m) > 1e-9 * std::max(1.0, std::fabs(m))) ++mismatches;
    }
    return mismatches;
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    const int mismatches = CheckAgreement();
    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::printf("\nResults of the 1000 formulas that differ between the formula host and muparser: %d\n", mismatches);
    auto krv = reporter.times.find("BM_KrvFormula");
    auto mu = reporter.times.find("BM_MuParserFormula");
    if (krv != reporter.times.end() && mu != reporter.times.end()) {
        const double n = static_cast<double>(TheWorkload().vbFormulas.size());
        std::printf("Time per formula: formula host %.3f us, muparser %.3f us, ratio %.2f (goal: at most 2)\n",
                    krv->second / n * 1e6, mu->second / n * 1e6, krv->second / mu->second);
    }
    return mismatches == 0 ? 0 : 2;
}
