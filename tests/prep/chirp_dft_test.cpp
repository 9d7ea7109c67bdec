// The chirp transform against the defining sum, for lengths of every kind.
#include "prep/chirp_dft.h"

#include <gtest/gtest.h>
#include <libalglib/fasttransforms.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace lumbo {
namespace {

// Each output is checked against the direct O(n²) sum in long double. Lengths include 1, 2, a
// power of two, primes, and 2062, twice a prime.
TEST(ChirpDft, MatchesTheDefiningSumForAnyLength) {
    const long double pi = 3.141592653589793238462643383279502884L;
    // Past 4096 the transform runs longer passes than its root tables hold.
    for (size_t n : {1u, 2u, 3u, 8u, 97u, 1031u, 2062u, 5003u}) {
        std::vector<double> re(n), im(n);
        for (size_t t = 0; t < n; ++t) {
            re[t] = std::sin(0.37 * t) + static_cast<double>(t % 5);
            im[t] = std::cos(1.9 * t) - 0.5;
        }
        const std::vector<double> xr = re, xi = im;
        ChirpDft dft(n);
        dft.Forward(re, im);
        std::vector<long double> cosine(n), sine(n);  // e^(-2 pi i r / n)
        for (size_t r = 0; r < n; ++r) {
            cosine[r] = std::cos(2 * pi * r / n);
            sine[r] = -std::sin(2 * pi * r / n);
        }
        double worst = 0, scale = 0;
        for (size_t k = 0; k < n; ++k) {
            long double sr = 0, si = 0;
            for (size_t t = 0; t < n; ++t) {
                // Reducing k·t modulo n indexes the precomputed root tables, so no angle grows
                // with k·t. The 64-bit product keeps k·t from wrapping before the reduction.
                const size_t r = (static_cast<uint64_t>(k) * t) % n;
                sr += xr[t] * cosine[r] - xi[t] * sine[r];
                si += xr[t] * sine[r] + xi[t] * cosine[r];
            }
            worst = std::max(worst, static_cast<double>(std::hypot(sr - re[k], si - im[k])));
            scale = std::max(scale, static_cast<double>(std::hypot(sr, si)));
        }
        // The error is measured against the largest output magnitude, so a single tolerance serves
        // every length.
        EXPECT_LT(worst, 1e-14 * scale) << "n " << n;
    }
}

// This compares the transform against ALGLIB's complex FFT on two long lengths, with the same
// relative tolerance.
TEST(ChirpDft, AgreesWithAlglibOnLongSmoothLengths) {
    // M = 65536 and 131072: an odd and an even number of passes beyond the
    // cache-sized blocks, which run two at a time.
    for (size_t n : {20000u, 40000u}) {
        std::vector<double> re(n), im(n);
        alglib::complex_1d_array reference;
        reference.setlength(static_cast<alglib::ae_int_t>(n));
        for (size_t t = 0; t < n; ++t) {
            re[t] = std::sin(0.013 * t) + 0.5 * std::cos(2.2 * t) + static_cast<double>(t % 7);
            im[t] = std::sin(0.7 * t);
            reference[static_cast<alglib::ae_int_t>(t)] = alglib::complex(re[t], im[t]);
        }
        alglib::fftc1d(reference, static_cast<alglib::ae_int_t>(n));
        ChirpDft dft(n);
        dft.Forward(re, im);
        double worst = 0, scale = 0;
        for (size_t k = 0; k < n; ++k) {
            const alglib::complex& r = reference[static_cast<alglib::ae_int_t>(k)];
            worst = std::max(worst, std::hypot(r.x - re[k], r.y - im[k]));
            scale = std::max(scale, std::hypot(r.x, r.y));
        }
        EXPECT_LT(worst, 1e-14 * scale) << "n " << n;
    }
}

// An impulse at index 3 is transformed twice on one object. The second result must match the first
// bit for bit, so nothing left over from the first call may change the second.
TEST(ChirpDft, RunsAgainOnTheSameObject) {
    ChirpDft dft(1031);
    std::vector<double> re(1031, 0.0), im(1031, 0.0);
    re[3] = 1;
    dft.Forward(re, im);
    std::vector<double> again(1031, 0.0), zero(1031, 0.0);
    again[3] = 1;
    dft.Forward(again, zero);
    EXPECT_EQ(again, re);
}

}  // namespace
}  // namespace lumbo
