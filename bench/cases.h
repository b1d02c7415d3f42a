// The benchmark cases in the order they run, shared by the Google Benchmark
// program and the self-contained harness of the Windows build. Each case is
// run several times and its best run counts; a case is compared with an
// earlier one, its baseline, either by rate (pixel-iterations per second: how
// many times faster) or by time (how many times cheaper).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

enum class Comparison { none, rate, time };

struct BenchCase {
    std::string name;
    std::string baseline; // empty: compared with nothing
    Comparison comparison = Comparison::none;
    int runs = 1;
    // Untimed set-up before the runs (a recolouring needs a computed picture).
    std::function<void()> prepare;
    // One run; returns the pixel-iterations it computed (0 for a recolouring).
    std::function<std::int64_t()> run;
};

// threads: workers of the picture pool (the program uses one per processor).
std::vector<BenchCase> benchmarkCases(unsigned threads);

// The measurements of one case: the best of its runs by wall time, and
// separately by process CPU time (all threads).
struct Measurement {
    double wallSeconds = 0.0;
    double cpuSeconds = 0.0;
    std::int64_t work = 0; // pixel-iterations of one run
};

// Best times of the cases run so far, for the comparisons.
class BenchResults {
public:
    // Keeps the better of repeated records of one case.
    void record(const std::string &name, const Measurement &measurement);
    // By wall time or by CPU time: rate: (work / time) relative to the
    // baseline's; time: the baseline's time / this time. 0 when the baseline has
    // not run.
    double ratio(const BenchCase &benchCase, const Measurement &measurement, bool byCpu) const;

private:
    struct Entry {
        std::string name;
        Measurement best;
    };
    const Entry *find(const std::string &name) const;
    std::vector<Entry> entries_;
};

// Runs a case (prepare, then its runs) and returns its best measurements.
Measurement measure(const BenchCase &benchCase);

// A line about the machine and the kernel, for the reports.
std::string benchmarkContext(unsigned threads);
