#pragma once
// Taner band-pass filter: the discrete Fourier spectrum of n equally spaced
// samples multiplied by a smooth, flat-topped, real gain curve centred on the
// pass band, then transformed back. The transform is circular (no padding,
// no taper, no mean removal), of any length n, primes included.
#include <cstddef>
#include <string>

#include "core/working_state.h"

namespace lumbo {

// 2 pi and 1 / sqrt(2) as the filter uses them.
inline constexpr double kTwoPi = 6.283185307179586;
inline constexpr double kTanerPeak = 0.7071067811865476;

// base raised to exponent in extended precision: 1 for a zero exponent, 0 for
// a zero base and a positive exponent, repeated squaring for a whole exponent
// up to 2147483647 in size (from 1 / base when it is negative), otherwise
// exp(exponent * ln base).
long double PowerRule(long double base, long double exponent);

// The gain curve's constants for n samples at spacing dt. omegaL, omegaC,
// omegaH and B are angular frequencies (radians per abscissa unit) after a
// low frequency of 0 or below has been replaced by -fh; a1, a2 and p give the
// shape exponent p = 2 a1 / a2.
struct TanerShape {
    double dOmega = 0;  // angular spacing of the bins
    double omegaL = 0, omegaC = 0, omegaH = 0;
    double B = 0;  // band width omegaH - omegaL
    double a1 = 0, a2 = 0, p = 0;
    // Beyond this u the power exceeds 1000 and the gain, A e^(-1000) and
    // less, is 0 once stored as a double: such bins need no power.
    long double zeroBeyond = 0;
};
TanerShape ComputeTanerShape(size_t n, double dt, double fl, double fh, double roll);

// Gain of the bin whose distance from bin 0 (going round the circle) is m:
// A exp(-(2 |m dOmega - omegaC| / B) ^ p).
double TanerGain(const TanerShape& shape, size_t m);

// Filters n = x.size() samples spaced dt apart with the band fl..fh and the
// roll-off value roll; returns a new array and leaves x as it is. Checks none
// of its inputs: unsuitable values give infinite or not-a-number samples.
// The transform is ALGLIB's real one (fftr1d, fftr1dinv), or for a length
// with a prime factor above 1024 the chirp transform, which is far quicker
// and more accurate there; both give the spectrum of the same definition.
DoubleArray TanerFilter(const DoubleArray& x, double dt, double fl, double fh, double roll);

// Throws LumboError, with a reason a user can act on, when the parameters
// leave the gains undefined: a spacing that is 0 or not finite, a frequency or
// roll-off that is not finite, a band width of 0 or below, a shape exponent
// that is not a finite number.
void CheckTanerParameters(double dt, double fl, double fh, double roll);

}  // namespace lumbo
