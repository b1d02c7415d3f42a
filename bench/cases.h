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

// Best times of the cases run so far, for the comparisons.
class BenchResults {
public:
    void record(const std::string &name, double bestSeconds, std::int64_t work);
    // rate: (work / best) relative to the baseline's; time: baseline's best /
    // this best. 0 when the baseline has not run.
    double ratio(const BenchCase &benchCase, double bestSeconds, std::int64_t work) const;

private:
    struct Entry {
        std::string name;
        double bestSeconds;
        std::int64_t work;
    };
    const Entry *find(const std::string &name) const;
    std::vector<Entry> entries_;
};

// A line about the machine and the kernel, for the reports.
std::string benchmarkContext(unsigned threads);
