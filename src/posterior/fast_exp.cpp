#include "posterior/fast_exp.h"

namespace lumbo::posterior {

// Compiled twice, with and without AVX2 (its 64-bit integer comparison lets
// the loop vectorise), and chosen when the program starts; integer steps and
// products and sums without contraction give the same bits on both.
#if defined(__x86_64__) && defined(__GNUC__)
__attribute__((target_clones("avx2", "default")))
#endif
void EmissionTerms(double* values, int32_t n, double kappa, double shift) {
    for (int32_t k = 0; k < n; ++k) values[k] = ExpNegative(kappa * (values[k] + shift));
}

}  // namespace lumbo::posterior
