#include "posterior/fast_exp.h"

namespace lumbo::posterior {
namespace {

// The loop, compiled into two functions below, one with and one without AVX2
// (its 64-bit integer comparison lets the loop vectorise): integer steps and
// products and sums without contraction give the same bits in both.
__attribute__((always_inline)) inline void EmissionLoop(double* values, int32_t n, double kappa, double shift) {
    for (int32_t k = 0; k < n; ++k) values[k] = ExpNegative(kappa * (values[k] + shift));
}

void EmissionDefault(double* values, int32_t n, double kappa, double shift) {
    EmissionLoop(values, n, kappa, shift);
}

using EmissionFunction = void (*)(double*, int32_t, double, double);

#if defined(__x86_64__) && defined(__GNUC__)
__attribute__((target("avx2"))) void EmissionAvx2(double* values, int32_t n, double kappa, double shift) {
    EmissionLoop(values, n, kappa, shift);
}

EmissionFunction ChooseEmission() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") ? EmissionAvx2 : EmissionDefault;
}
#else
EmissionFunction ChooseEmission() { return EmissionDefault; }
#endif

// Chosen once when the program starts, through a plain pointer rather than
// an indirect function the loader resolves (which runs before sanitizers
// such as ThreadSanitizer are ready); zero, and so chosen on first use, in
// anything that runs before.
EmissionFunction chosenEmission = ChooseEmission();

}  // namespace

void EmissionTerms(double* values, int32_t n, double kappa, double shift) {
    const EmissionFunction emission = chosenEmission ? chosenEmission : ChooseEmission();
    emission(values, n, kappa, shift);
}

}  // namespace lumbo::posterior
