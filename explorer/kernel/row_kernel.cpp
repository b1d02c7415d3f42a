// Choosing and calling a row kernel. The processor's features are read once;
// the choice is an atomic so that pool workers may read it while the window's
// thread is idle, and tests may switch it between pictures.
#include "explorer/kernel/row_kernel.h"

#include <atomic>
#include <cstring>

#include "explorer/kernel/escape_time.h"
#include "explorer/kernel/row_kernel_entries.h"

namespace {

// Indexed by the enumerator's integer value, so the order here must follow RowKernel's;
// rowKernelName and rowKernelFromName both cast between the two without any other table.
const char *const kNames[kRowKernelCount] = {"pointwise", "scalar", "sse2", "avx2", "avx512"};

bool processorHas(RowKernel kernel) {
#if APFEL_X86_KERNELS
    // __builtin_cpu_supports also checks that the operating system saves the
    // wider registers (XGETBV), not only that the processor has them.
    __builtin_cpu_init();
    switch (kernel) {
    case RowKernel::pointwise:
    case RowKernel::scalar:
    case RowKernel::sse2:
        return true;
    case RowKernel::avx2:
        return __builtin_cpu_supports("avx2");
    case RowKernel::avx512:
        return __builtin_cpu_supports("avx512f");
    }
    // Reached only by a value that is none of the enumerators, such as one cast from an integer
    // out of range; it counts as unsupported.
    return false;
#else
    // Without the x86 kernels the vector enumerators still exist, but selectRowKernel refuses them
    // and detectFastest passes over them.
    return kernel == RowKernel::pointwise || kernel == RowKernel::scalar;
#endif
}

RowKernel detectFastest() {
    // Widest first, because the loop takes the first one supported: a processor with avx2 but no
    // avx512f gets avx2. As sse2 always passes in an x86 build, the scalar fallback serves only
    // builds without those kernels.
    const RowKernel byPreference[] = {RowKernel::avx512, RowKernel::avx2, RowKernel::sse2};
    for (RowKernel kernel : byPreference)
        if (processorHas(kernel))
            return kernel;
    return RowKernel::scalar;
}

// -1 until the first use; then the index of the kernel in use.
std::atomic<int> selected{-1};

} // namespace

const char *rowKernelName(RowKernel kernel) {
    const int index = static_cast<int>(kernel);
    // The range test keeps a stray cast value from indexing outside the table: 5 or -1 gives
    // "unknown".
    return index >= 0 && index < kRowKernelCount ? kNames[index] : "unknown";
}

bool rowKernelFromName(const char *name, RowKernel &kernel) {
    // The match is exact, case included, and kernel is written only on a match, so the caller's
    // value survives a failed lookup.
    for (int index = 0; index < kRowKernelCount; ++index)
        if (std::strcmp(name, kNames[index]) == 0) {
            kernel = static_cast<RowKernel>(index);
            return true;
        }
    return false;
}

bool rowKernelSupported(RowKernel kernel) {
    return processorHas(kernel);
}

RowKernel fastestRowKernel() {
    // A function-local static is initialised once even when several threads arrive together; later
    // calls only read it.
    static const RowKernel fastest = detectFastest();
    return fastest;
}

RowKernel activeRowKernel() {
    int index = selected.load(std::memory_order_relaxed);
    // Threads that meet here on first use all store the same index, so the repeated store does no
    // harm. Relaxed order is enough because no other data is published through selected.
    if (index < 0) {
        index = static_cast<int>(fastestRowKernel());
        selected.store(index, std::memory_order_relaxed);
    }
    return static_cast<RowKernel>(index);
}

bool selectRowKernel(RowKernel kernel) {
    // Tested before the store because countRowWith runs the kernel it is given without testing
    // support again.
    if (!rowKernelSupported(kernel))
        return false;
    selected.store(static_cast<int>(kernel), std::memory_order_relaxed);
    return true;
}

void countRowWith(RowKernel kernel, const LinearMap &xMap, double ci, int width, int maxIterations, int *counts) {
    if (width <= 0)
        return;
    if (maxIterations <= 0) {
        // No step is allowed: every count is 0, whatever the point.
        std::memset(counts, 0, static_cast<std::size_t>(width) * sizeof *counts);
        return;
    }
    using namespace row_kernel_detail;
    switch (kernel) {
    case RowKernel::pointwise:
        break;
    case RowKernel::scalar:
        countRowScalar(xMap, ci, width, maxIterations, counts);
        return;
#if APFEL_X86_KERNELS
    case RowKernel::sse2:
        countRowSse2(xMap, ci, width, maxIterations, counts);
        return;
    case RowKernel::avx2:
        countRowAvx2(xMap, ci, width, maxIterations, counts);
        return;
    case RowKernel::avx512:
        countRowAvx512(xMap, ci, width, maxIterations, counts);
        return;
#else
    // With no vector kernels built, their enumerators end up in the pointwise loop below, as
    // pointwise does.
    default:
        break;
#endif
    }
    for (int column = 0; column < width; ++column)
        counts[column] = escapeTime(xMap.map(static_cast<double>(column)), ci, maxIterations);
}

void countRowWithExtras(RowKernel kernel, const LinearMap &xMap, double ci, int width, int maxIterations,
                        int *counts, const ExtrasRow &extras) {
    if (width <= 0)
        return;
    using namespace row_kernel_detail;
    // These kernels write counts and extras in one pass; every other case leaves through the two
    // calls at the end.
    if (extras.wanted() && maxIterations > 0) {
        switch (kernel) {
        case RowKernel::pointwise:
            break;
        case RowKernel::scalar:
            countRowScalarExtras(xMap, ci, width, maxIterations, counts, extras);
            return;
#if APFEL_X86_KERNELS
        case RowKernel::sse2:
            countRowSse2Extras(xMap, ci, width, maxIterations, counts, extras);
            return;
        case RowKernel::avx2:
            countRowAvx2Extras(xMap, ci, width, maxIterations, counts, extras);
            return;
        case RowKernel::avx512:
            countRowAvx512Extras(xMap, ci, width, maxIterations, counts, extras);
            return;
#else
        default:
            break;
#endif
        }
    }
    // The counts must be complete first, since extrasRow takes them as input. For maxIterations <=
    // 0 it is given a row of zeros.
    countRowWith(kernel, xMap, ci, width, maxIterations, counts);
    extrasRow(xMap, ci, width, maxIterations, counts, extras);
}
