// The benchmarks under Google Benchmark (native build). Every case runs a fixed
// number of times with manually measured wall time (the pictures use several
// threads); the counters give the best run by wall time and by process CPU
// time, its pixel-iterations per second, and its ratios to the case's baseline
// by wall time ("ratio") and by CPU time ("cpu_ratio", which a busy machine
// disturbs less).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <limits>

#include "cases.h"
#include "cpu_time.h"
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
            Measurement best;
            best.wallSeconds = best.cpuSeconds = std::numeric_limits<double>::infinity();
            for (auto _ : state) {
                const double cpuStart = processCpuSeconds();
                const auto start = std::chrono::steady_clock::now();
                best.work = benchCase.run();
                const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
                state.SetIterationTime(wall);
                best.wallSeconds = std::min(best.wallSeconds, wall);
                best.cpuSeconds = std::min(best.cpuSeconds, processCpuSeconds() - cpuStart);
            }
            results.record(benchCase.name, best);
            state.counters["best_ms"] = best.wallSeconds * 1e3;
            state.counters["cpu_ms"] = best.cpuSeconds * 1e3;
            if (best.work > 0)
                state.counters["Gpixit/s"] = static_cast<double>(best.work) / best.wallSeconds / 1e9;
            const double ratio = results.ratio(benchCase, best, false);
            if (ratio > 0.0) {
                state.counters["ratio"] = ratio;
                state.counters["cpu_ratio"] = results.ratio(benchCase, best, true);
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
