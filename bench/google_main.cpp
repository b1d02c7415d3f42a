// The benchmarks under Google Benchmark (native build). Every case runs a fixed
// number of times with manually measured wall time (the pictures use several
// threads); the counters give the best run, its pixel-iterations per second and
// its ratio to the case's baseline.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <limits>

#include "cases.h"
#include "orvel/threads/thread_pool.h"

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    const unsigned threads = orvel::processorCount();
    static BenchResults results;
    static const std::vector<BenchCase> cases = benchmarkCases(threads);
    benchmark::AddCustomContext("apfel", benchmarkContext(threads));
    for (const BenchCase &benchCase : cases) {
        benchmark::RegisterBenchmark(benchCase.name.c_str(), [&benchCase](benchmark::State &state) {
            if (benchCase.prepare)
                benchCase.prepare();
            double best = std::numeric_limits<double>::infinity();
            std::int64_t work = 0;
            for (auto _ : state) {
                const auto start = std::chrono::steady_clock::now();
                work = benchCase.run();
                const double seconds =
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
                state.SetIterationTime(seconds);
                best = std::min(best, seconds);
            }
            results.record(benchCase.name, best, work);
            state.counters["best_ms"] = best * 1e3;
            if (work > 0)
                state.counters["Gpixit/s"] = static_cast<double>(work) / best / 1e9;
            const double ratio = results.ratio(benchCase, best, work);
            if (ratio > 0.0) {
                state.counters["ratio"] = ratio;
                state.SetLabel((benchCase.comparison == Comparison::time ? "x cheaper than " : "x faster than ") +
                               benchCase.baseline);
            }
        })
            ->Iterations(benchCase.runs)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
