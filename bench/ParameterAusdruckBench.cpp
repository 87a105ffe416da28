// Script assignments as macros and base-element scripts evaluate them:
// 100,000 "Parameter Zuweisung" lines of realistic shape (five operators, two
// functions, variables from a 300-entry V table), evaluated by the script
// expression evaluator. The same expressions, written in VBScript, run on the
// formula host with the 300 variables defined in its (cached) prefix. Prints
// the time per expression of both and their ratio.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "foundation/VbScript.h"
#include "frame/FehlerDaten.h"
#include "macros/ParameterEintrag.h"

namespace {

constexpr int kAnzahl = 100000;
constexpr const char* kGrad = "0.017453292522222223";  // the scripts' degree factor

struct Workload {
    CParameterArray v;
    std::string preamble;
    std::vector<std::string> zeilen;      // assignment lines
    std::vector<std::string> ausdruecke;  // their expressions
    std::vector<std::string> vb;          // the same in VBScript
};

const Workload& TheWorkload() {
    static const Workload w = [] {
        Workload w;
        std::mt19937 rng(7);
        std::uniform_real_distribution<double> value(1.0, 1000.0);
        for (int i = 0; i < 300; ++i) {
            char buf[64];
            std::snprintf(buf, sizeof buf, "%.17g", value(rng));
            w.v.emplace_back(4, "", "", std::atof(buf));
            w.preamble += "V" + std::to_string(i) + " = " + buf + "\n";
        }
        auto var = [&] { return "V" + std::to_string(rng() % 300); };
        for (int i = 0; i < kAnzahl; ++i) {
            const std::string a = var(), b = var(), c = var(), d = var(), e = var();
            std::string s, vb;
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
            w.zeilen.push_back("Parameter Zuweisung:Wert:keine Achszuordnung:4:U0 = " + s);
            w.vb.push_back(vb);
        }
        return w;
    }();
    return w;
}

struct Tabellen {
    explicit Tabellen(const Workload& w) : v(w.v), u(4)
    {
        tab.Tabelle(ParameterTabellen::V) = &v;
        tab.Tabelle(ParameterTabellen::U) = &u;
    }
    CParameterArray v, u;
    ParameterTabellen tab;
};

void BM_ScriptAssignment(benchmark::State& state) {
    const Workload& w = TheWorkload();
    Tabellen t(w);
    CParameterEintrag halter;
    CHWQFehlerInfo fehler;
    double sum = 0;
    for (auto _ : state) {
        for (const std::string& z : w.zeilen) {
            if (halter.ParameterZuweisungAuswerten(z, t.tab, 0, fehler, true, true) != 0)
                state.SkipWithError("assignment failed");
            sum += t.u[0].m_dWert;
        }
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(w.zeilen.size()));
}
BENCHMARK(BM_ScriptAssignment)->Unit(benchmark::kMillisecond);

void BM_ScriptExpression(benchmark::State& state) {
    const Workload& w = TheWorkload();
    Tabellen t(w);
    CHWQFehlerInfo fehler;
    CParameterEintrag ergebnis;
    double sum = 0;
    for (auto _ : state) {
        for (const std::string& a : w.ausdruecke) {
            std::size_t pos = 0;
            ergebnis.m_nEinheit = 4;
            if (CParameterEintrag::AusdruckAuswerten(a, pos, ergebnis, t.tab, 0, a, fehler) != 0)
                state.SkipWithError("expression failed");
            sum += ergebnis.m_dWert;
        }
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(w.ausdruecke.size()));
}
BENCHMARK(BM_ScriptExpression)->Unit(benchmark::kMillisecond);

void BM_FormulaHost(benchmark::State& state) {
    const Workload& w = TheWorkload();
    CVbScript script;
    double sum = 0;
    for (auto _ : state) {
        for (const std::string& f : w.vb) {
            double v = 0;
            if (!script.EvaluateExpression(v, f, w.preamble)) state.SkipWithError("formula failed");
            sum += v;
        }
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(w.vb.size()));
}
BENCHMARK(BM_FormulaHost)->Unit(benchmark::kMillisecond);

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

// Both sides must give the same values before their times are compared.
int CheckAgreement() {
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
        if (!ok || std::fabs(v - t.u[0].m_dWert) > 1e-9 * std::max(1.0, std::fabs(v))) ++mismatches;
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
    std::printf("\nExpressions whose values differ between the script evaluator and the formula host: %d of %d\n",
                mismatches, kAnzahl);
    auto line = reporter.times.find("BM_ScriptAssignment");
    auto expr = reporter.times.find("BM_ScriptExpression");
    auto host = reporter.times.find("BM_FormulaHost");
    if (line != reporter.times.end() && expr != reporter.times.end() && host != reporter.times.end()) {
        const double n = kAnzahl;
        std::printf("Time per expression: assignment line %.3f us, expression alone %.3f us, formula host %.3f us "
                    "(goal: below 2 us)\n",
                    line->second / n * 1e6, expr->second / n * 1e6, host->second / n * 1e6);
        std::printf("Ratio to the formula host: assignment line %.3f, expression alone %.3f\n",
                    line->second / host->second, expr->second / host->second);
    }
    return mismatches == 0 ? 0 : 2;
}
