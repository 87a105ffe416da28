#pragma once
// Fair comparison of two ways to do the same work: the two run in turns
// (A B, B A, A B, ...) so that both see the same machine load, each round
// times one pass of each, and the result is the median of the rounds' ratios
// time(A) / time(B). On a shared, noisy machine the median of paired ratios is
// far steadier than a ratio of two separately measured times.
//
// The number of rounds comes from the environment variable KRV_BENCH_ROUNDS
// (CI sets it low for a brief run).

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace krv::bench {

struct PairedResult {
    int rounds = 0;
    double median = 0.0;  // median of time(A) / time(B)
    double low = 0.0;     // first and third quartile of the ratios
    double high = 0.0;
    double medianA = 0.0;  // median seconds of one pass
    double medianB = 0.0;
};

inline int Rounds(int fallback)
{
    if (const char* s = std::getenv("KRV_BENCH_ROUNDS")) {
        const int n = std::atoi(s);
        if (n > 0)
            return n;
    }
    return fallback;
}

inline double Median(std::vector<double> v)
{
    if (v.empty())
        return 0.0;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

inline double Quantile(std::vector<double> v, double q)
{
    if (v.empty())
        return 0.0;
    std::sort(v.begin(), v.end());
    return v[static_cast<std::size_t>(q * static_cast<double>(v.size() - 1) + 0.5)];
}

// Runs passA and passB `rounds` times each, alternating which goes first.
template <class A, class B>
PairedResult Paired(int rounds, A&& passA, B&& passB)
{
    using Clock = std::chrono::steady_clock;
    auto time = [](auto& pass) {
        const auto t0 = Clock::now();
        pass();
        return std::chrono::duration<double>(Clock::now() - t0).count();
    };
    std::vector<double> ratios, as, bs;
    for (int r = 0; r < rounds; ++r) {
        double a, b;
        if (r % 2 == 0) {
            a = time(passA);
            b = time(passB);
        } else {
            b = time(passB);
            a = time(passA);
        }
        as.push_back(a);
        bs.push_back(b);
        ratios.push_back(a / b);
    }
    PairedResult res;
    res.rounds = rounds;
    res.median = Median(ratios);
    res.low = Quantile(ratios, 0.25);
    res.high = Quantile(ratios, 0.75);
    res.medianA = Median(as);
    res.medianB = Median(bs);
    return res;
}

// One line: what was compared, the two medians per item, the ratio and the goal.
inline void PrintPaired(const std::string& what, const PairedResult& r, double items, const char* nameA,
                        const char* nameB, const std::string& goal)
{
    std::printf("%s: %s %.3f us, %s %.3f us per item; median of %d paired ratios %.2f (quartiles %.2f .. %.2f)%s%s\n",
                what.c_str(), nameA, r.medianA / items * 1e6, nameB, r.medianB / items * 1e6, r.rounds, r.median, r.low,
                r.high, goal.empty() ? "" : "; goal: ", goal.c_str());
}

}  // namespace krv::bench
