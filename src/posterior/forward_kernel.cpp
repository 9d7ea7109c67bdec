#include "posterior/forward_kernel.h"

#include <algorithm>
#include <cstring>

namespace lumbo::posterior {
namespace {

// Four doubles, multiplied and added element by element: the same operations
// in the same order as a loop over the four, on whatever vector width the
// machine offers.
typedef double Four __attribute__((vector_size(32)));

// Vectors go by reference, never by value: the version without AVX would
// pass them by another convention than the one with it.
inline void Load(Four& v, const double* p) { std::memcpy(&v, p, sizeof v); }

// The kernel's body, compiled into two functions below, one with and one
// without AVX: element-wise products and sums without contraction give the
// same bits in both.
__attribute__((always_inline)) inline double KernelBody(const double* prev, const double* eps, const double* a,
                                                        int32_t nLocal, int32_t j0, int32_t count, double* out,
                                                        double* entry, double entryScale) {
    static_assert(kKernelRows == 8, "two vectors of four rows");
    Four e0 = {1, 1, 1, 1}, e1 = {1, 1, 1, 1};
    Four s0 = {0, 0, 0, 0}, s1 = {0, 0, 0, 0};
    const double* ep = eps + j0 + 1;  // ep[r - L] = eps[j0 + r - L + 1]
    const double* fp = prev + j0;     // fp[r - L] = prev[j0 + r - L]
    Four x0, x1, f0, f1;
    for (int32_t L = 1; L <= nLocal; ++L) {
        Load(x0, ep - L);
        Load(x1, ep - L + 4);
        Load(f0, fp - L);
        Load(f1, fp - L + 4);
        e0 *= x0;
        e1 *= x1;
        const double c = a[L];
        s0 += (f0 * c) * e0;
        s1 += (f1 * c) * e1;
    }
    double best = 0;
    if (count == kKernelRows) {
        std::memcpy(out + j0, &s0, sizeof s0);
        std::memcpy(out + j0 + 4, &s1, sizeof s1);
        const Four m = s0 > s1 ? s0 : s1;
        best = std::max(std::max(m[0], m[1]), std::max(m[2], m[3]));
    } else {
        double sums[8];
        std::memcpy(sums, &s0, sizeof s0);
        std::memcpy(sums + 4, &s1, sizeof s1);
        for (int32_t r = 0; r < count; ++r) {
            out[j0 + r] = sums[r];
            best = std::max(best, sums[r]);
        }
    }
    if (entry) {
        Load(x0, ep - nLocal - 1);
        Load(x1, ep - nLocal + 3);
        Load(f0, fp - nLocal - 1);
        Load(f1, fp - nLocal + 3);
        e0 *= x0;
        e1 *= x1;
        const Four g0 = (f0 * entryScale) * e0;
        const Four g1 = (f1 * entryScale) * e1;
        double sums[8];
        std::memcpy(sums, &g0, sizeof g0);
        std::memcpy(sums + 4, &g1, sizeof g1);
        for (int32_t r = 0; r < count; ++r) entry[j0 + r] = sums[r];
    }
    return best;
}

double KernelDefault(const double* prev, const double* eps, const double* a, int32_t nLocal, int32_t j0,
                     int32_t count, double* out, double* entry, double entryScale) {
    return KernelBody(prev, eps, a, nLocal, j0, count, out, entry, entryScale);
}

using KernelFunction = double (*)(const double*, const double*, const double*, int32_t, int32_t, int32_t, double*,
                                  double*, double);

#if defined(__x86_64__) && defined(__GNUC__)
__attribute__((target("avx"))) double KernelAvx(const double* prev, const double* eps, const double* a,
                                                int32_t nLocal, int32_t j0, int32_t count, double* out,
                                                double* entry, double entryScale) {
    return KernelBody(prev, eps, a, nLocal, j0, count, out, entry, entryScale);
}

KernelFunction ChooseKernel() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx") ? KernelAvx : KernelDefault;
}
#else
KernelFunction ChooseKernel() { return KernelDefault; }
#endif

// Chosen once when the program starts, through a plain pointer rather than
// an indirect function the loader resolves (which runs before sanitizers
// such as ThreadSanitizer are ready); zero, and so chosen on first use, in
// anything that runs before.
KernelFunction chosenKernel = ChooseKernel();

}  // namespace

double KernelRows(const double* prev, const double* eps, const double* a, int32_t nLocal, int32_t j0, int32_t count,
                double* out, double* entry, double entryScale) {
    const KernelFunction kernel = chosenKernel ? chosenKernel : ChooseKernel();
    return kernel(prev, eps, a, nLocal, j0, count, out, entry, entryScale);
}

}  // namespace lumbo::posterior
