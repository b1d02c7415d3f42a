// The benchmarks without Google Benchmark, for the Windows build (Debian ships
// no Google Benchmark for mingw-w64). Same cases, same figures: every case runs
// its fixed number of times, and the best run, its mean, its pixel-iterations
// per second and its ratio to the baseline are printed as a table. An argument
// runs only the cases whose names contain it.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <limits>

#include "cases.h"
#include "orvel/threads/thread_pool.h"

int main(int argc, char **argv) {
    const char *filter = argc > 1 ? argv[1] : "";
    const unsigned threads = orvel::processorCount();
    BenchResults results;
    std::printf("%s\n", benchmarkContext(threads).c_str());
    std::printf("%-48s %10s %10s %10s %9s  %s\n", "case", "best ms", "mean ms", "Gpixit/s", "ratio", "compared with");
    for (const BenchCase &benchCase : benchmarkCases(threads)) {
        if (!std::strstr(benchCase.name.c_str(), filter))
            continue;
        if (benchCase.prepare)
            benchCase.prepare();
        double best = std::numeric_limits<double>::infinity(), total = 0.0;
        std::int64_t work = 0;
        for (int run = 0; run < benchCase.runs; ++run) {
            const auto start = std::chrono::steady_clock::now();
            work = benchCase.run();
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            best = std::min(best, seconds);
            total += seconds;
        }
        results.record(benchCase.name, best, work);
        const double ratio = results.ratio(benchCase, best, work);
        std::printf("%-48s %10.3f %10.3f %10.3f", benchCase.name.c_str(), best * 1e3, total / benchCase.runs * 1e3,
                    work > 0 ? static_cast<double>(work) / best / 1e9 : 0.0);
        if (ratio > 0.0)
            std::printf(" %9.1f  %s %s\n", ratio, benchCase.comparison == Comparison::time ? "cheaper than" : "faster than",
                        benchCase.baseline.c_str());
        else
            std::printf("\n");
        std::fflush(stdout);
    }
    return 0;
}
