#pragma once
// exp(-x) for x >= 0 (the sign of x is ignored) in plain arithmetic that the compiler can vectorise
// over an array (the library's exp is one call per value): range reduction
// by ln 2 with a two-part constant, a degree-13 polynomial on |r| <= ln 2 / 2
// and the power of two built in the exponent bits. Within 2 units in the
// last place of the library's exp; the same bits on every machine and in
// every thread. Any x above 708 (where exp(-x) nears the smallest normal
// double), an infinite x and a not-a-number x give 0: a cell that cannot be told from impossible is
// impossible.
#include <cstdint>
#include <cstring>

namespace lumbo::posterior {

inline double ExpNegative(double x) {
    constexpr double kLog2e = 1.4426950408889634074;
    constexpr double kLn2Hi = 6.93147180369123816490e-01;  // trailing bits zero: k * kLn2Hi is exact
    constexpr double kLn2Lo = 1.90821492927058770002e-10;
    constexpr double kRound = 6755399441055744.0;  // 1.5 * 2^52: adding it rounds to a whole number
    constexpr uint64_t kMagnitude = 0x7fffffffffffffffULL;
    constexpr uint64_t kLimitBits = 0x4086200000000000ULL;  // 708.0: k >= -1021, a normal result
    // The test is on the bits of |x| (ordered as the numbers are, not-a-number
    // and infinity above every finite value), so that it needs no floating
    // comparison and the loop over an array vectorises.
    uint64_t xBits;
    std::memcpy(&xBits, &x, sizeof xBits);
    xBits &= kMagnitude;
    const uint64_t keep = 0 - static_cast<uint64_t>(xBits <= kLimitBits);  // all ones or all zeros
    const uint64_t yBits = (xBits & keep) | 0x8000000000000000ULL;         // -|x|, or -0 when not kept
    double y;
    std::memcpy(&y, &yBits, sizeof y);
    const double shifted = y * kLog2e + kRound;
    const double k = shifted - kRound;
    const double r = (y - k * kLn2Hi) - k * kLn2Lo;
    double p = 1.0 / 6227020800.0;  // 1/13!
    p = p * r + 1.0 / 479001600.0;
    p = p * r + 1.0 / 39916800.0;
    p = p * r + 1.0 / 3628800.0;
    p = p * r + 1.0 / 362880.0;
    p = p * r + 1.0 / 40320.0;
    p = p * r + 1.0 / 5040.0;
    p = p * r + 1.0 / 720.0;
    p = p * r + 1.0 / 120.0;
    p = p * r + 1.0 / 24.0;
    p = p * r + 1.0 / 6.0;
    p = p * r + 0.5;
    p = p * r + 1.0;
    p = p * r + 1.0;
    // The low bits of `shifted` hold k (-1021 <= k <= 0): 2^k is (k + 1023)
    // in the exponent field.
    uint64_t bits;
    std::memcpy(&bits, &shifted, sizeof bits);
    const uint64_t scaleBits = (bits + 1023) << 52;
    double scale;
    std::memcpy(&scale, &scaleBits, sizeof scale);
    const double value = p * scale;
    uint64_t valueBits;
    std::memcpy(&valueBits, &value, sizeof valueBits);
    valueBits &= keep;
    double result;
    std::memcpy(&result, &valueBits, sizeof result);
    return result;
}

// values[k] = exp(-kappa * (values[k] + shift)) for k < n, by ExpNegative;
// vectorised on machines with AVX2 (the same bits as without).
void EmissionTerms(double* values, int32_t n, double kappa, double shift);

}  // namespace lumbo::posterior
