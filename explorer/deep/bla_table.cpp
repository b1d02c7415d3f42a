// Building and looking up the blocks of bilinear approximation.
#include "explorer/deep/bla_table.h"

namespace {

BlaStep singleStep(const std::complex<double> &z) {
    BlaStep s;
    s.a = ComplexExp(2.0 * z.real(), 2.0 * z.imag());
    s.b = ComplexExp(1.0, 0.0);
    s.radius = FloatExp(BlaTable::kEpsilon * std::abs(z));
    s.length = 1;
    return s;
}

// x followed by y.
BlaStep merge(const BlaStep &x, const BlaStep &y, const FloatExp &dcMax) {
    BlaStep s;
    s.a = y.a * x.a;
    s.b = y.a * x.b + y.b;
    const FloatExp ax = x.a.magnitude();
    FloatExp r = x.radius;
    if (!ax.isZero()) {
        const FloatExp through = (y.radius - x.b.magnitude() * dcMax) / ax;
        r = minOf(r, through);
    }
    s.radius = maxOf(r, FloatExp(0.0));
    s.length = x.length + y.length;
    return s;
}

// Whether the product of a coefficient of magnitude up to 2^1000 with a dz
// or dc inside a double's range still is a normal double (and 0 stays 0).
bool fitsDouble(const FloatExp &x) {
    return x.isZero() || (x.e > -1000 && x.e < 1000);
}

void finish(BlaStep &s) {
    const double r = s.radius.toDouble();
    s.radius2 = r * r;
    s.fitsDouble = fitsDouble(s.a.re) && fitsDouble(s.a.im) && fitsDouble(s.b.re) && fitsDouble(s.b.im);
    if (s.fitsDouble) {
        s.ar = s.a.re.toDouble();
        s.ai = s.a.im.toDouble();
        s.br = s.b.re.toDouble();
        s.bi = s.b.im.toDouble();
    }
}

} // namespace

void BlaTable::build(const std::vector<std::complex<double>> &z, int last, const FloatExp &dcMax) {
    levels_.clear();
    gate_.clear();
    const int first = 1 << kBlaMinLevel;
    // Blocks of the lowest stored level, each composed step by step.
    std::vector<BlaStep> level;
    level.reserve(static_cast<std::size_t>(last / first) + 1);
    for (int m = 1; m + first <= last; m += first) {
        BlaStep block = singleStep(z[static_cast<std::size_t>(m)]);
        for (int k = 1; k < first; ++k)
            block = merge(block, singleStep(z[static_cast<std::size_t>(m + k)]), dcMax);
        finish(block);
        level.push_back(block);
    }
    while (!level.empty()) {
        std::vector<BlaStep> next;
        next.reserve(level.size() / 2);
        for (std::size_t j = 0; j + 1 < level.size(); j += 2) {
            BlaStep block = merge(level[j], level[j + 1], dcMax);
            finish(block);
            next.push_back(block);
        }
        levels_.push_back(std::move(level));
        level = std::move(next);
    }
    gate_.assign(static_cast<std::size_t>(last) + 1, 0.0);
    const std::size_t gateLevel = kBlaDoubleLevel - kBlaMinLevel;
    if (levels_.size() > gateLevel)
        for (std::size_t j = 0; j < levels_[gateLevel].size(); ++j)
            gate_[1 + (j << kBlaDoubleLevel)] = levels_[gateLevel][j].radius2;
}

// The longest block at m from level `first` up for which applies(block)
// holds and that has at most maxLength steps.
template <typename Applies>
const BlaStep *BlaTable::climb(int m, std::size_t first, int maxLength, Applies applies) const {
    const BlaStep *best = nullptr;
    const std::size_t offset = static_cast<std::size_t>(m - 1);
    for (std::size_t i = first; i < levels_.size(); ++i) {
        const std::size_t shift = kBlaMinLevel + i;
        if ((offset & ((std::size_t{1} << shift) - 1)) != 0)
            break;
        const std::size_t j = offset >> shift;
        if (j >= levels_[i].size())
            break;
        const BlaStep &step = levels_[i][j];
        if (!applies(step) || step.length > maxLength)
            break;
        best = &step;
    }
    return best;
}

const BlaStep *BlaTable::find(int m, const FloatExp &dzMagnitude, int maxLength) const {
    if (!mayStartAt(m))
        return nullptr;
    return climb(m, 0, maxLength, [&](const BlaStep &step) { return dzMagnitude < step.radius; });
}

const BlaStep *BlaTable::findDouble(int m, double d2, int maxLength) const {
    return climb(m, kBlaDoubleLevel - kBlaMinLevel, maxLength, [d2](const BlaStep &step) { return d2 < step.radius2; });
}

std::size_t BlaTable::bytes() const {
    std::size_t total = gate_.capacity() * sizeof(double);
    for (const auto &level : levels_)
        total += level.capacity() * sizeof(BlaStep);
    return total;
}
