// The benchmarks without Google Benchmark, for the Windows build (Debian ships
// no Google Benchmark for mingw-w64). Same cases, same figures: every case runs
// its fixed number of times; the table gives the best run by wall time and by
// process CPU time, its pixel-iterations per second, and its ratios to the
// baseline by wall time and by CPU time. An argument runs only the cases whose
// names contain it.
#include <cstdio>
#include <cstring>

#include "cases.h"
#include "orvel/threads/thread_pool.h"

namespace {
constexpr double kShortestCpuTime = 0.1; // seconds
} // namespace

int main(int argc, char **argv) {
    const char *filter = argc > 1 ? argv[1] : "";
    const unsigned threads = orvel::processorCount();
    BenchResults results;
    std::printf("%s\n", benchmarkContext(threads).c_str());
    std::printf("%-48s %10s %10s %9s %8s %9s  %s\n", "case", "best ms", "cpu ms", "Gpixit/s", "ratio", "cpu ratio",
                "compared with");
    for (const BenchCase &benchCase : benchmarkCases(threads)) {
        if (!std::strstr(benchCase.name.c_str(), filter))
            continue;
        const Measurement best = measure(benchCase);
        results.record(benchCase.name, best);
        std::printf("%-48s %10.3f %10.3f %9.3f", benchCase.name.c_str(), best.wallSeconds * 1e3,
                    best.cpuSeconds * 1e3,
                    best.work > 0 ? static_cast<double>(best.work) / best.wallSeconds / 1e9 : 0.0);
        const double ratio = results.ratio(benchCase, best, false);
        if (ratio > 0.0) {
            std::printf(" %8.1f", ratio);
            // Windows counts processor time in ticks of 10 to 16 ms: a ratio of
            // shorter times would only show the tick.
            const double cpuRatio = results.ratio(benchCase, best, true);
            if (best.cpuSeconds >= kShortestCpuTime && cpuRatio > 0.0 && cpuRatio < 1e6)
                std::printf(" %9.1f", cpuRatio);
            else
                std::printf(" %9s", "-");
            std::printf("  %s %s\n", benchCase.comparison == Comparison::time ? "cheaper than" : "faster than",
                        benchCase.baseline.c_str());
        } else {
            std::printf("\n");
        }
        std::fflush(stdout);
    }
    return 0;
}
