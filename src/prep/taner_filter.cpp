#include "prep/taner_filter.h"

#include <libalglib/fasttransforms.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "core/errors.h"
#include "core/numbers.h"
#include "prep/chirp_dft.h"

namespace lumbo {
namespace {

// ALGLIB's real transform is quick for lengths made of small primes, but a
// large prime factor makes it slow and less accurate (for a prime near a
// million: over a second per transform, and errors of about 1e-11 of the
// largest bin where the chirp transform stays near 1e-16); such lengths go
// through the chirp transform instead.
constexpr size_t kLargestFastFactor = 1024;

size_t LargestPrimeFactor(size_t n) {
    size_t largest = 1;
    for (size_t p = 2; p * p <= n; ++p) {
        while (n % p == 0) {
            largest = p;
            n /= p;
        }
    }
    return n > 1 ? n : largest;
}

// Multiplies bins k and n - k, which lie at the same distance from bin 0,
// by that distance's gain, for k = 0 .. floor(n / 2).
template <typename Scale>
void ApplyGains(const TanerShape& shape, size_t n, Scale scale) {
    for (size_t m = 0; m <= n / 2; ++m) {
        const double gain = TanerGain(shape, m);
        scale(m, gain);
        if (m != 0 && n - m != m) scale(n - m, gain);
    }
}

DoubleArray FilterWithAlglib(const DoubleArray& x, const TanerShape& shape) {
    const size_t n = x.size();
    try {
        const auto count = static_cast<alglib::ae_int_t>(n);
        alglib::real_1d_array samples;
        samples.setcontent(count, x.data());
        alglib::complex_1d_array spectrum;
        alglib::fftr1d(samples, count, spectrum);
        ApplyGains(shape, n, [&](size_t k, double gain) {
            alglib::complex& bin = spectrum[static_cast<alglib::ae_int_t>(k)];
            bin.x *= gain;
            bin.y *= gain;
        });
        alglib::fftr1dinv(spectrum, count, samples);
        return DoubleArray(samples.getcontent(), samples.getcontent() + n);
    } catch (const alglib::ap_error& e) {
        throw LumboError("Fourier transform failed: " + e.msg);
    }
}

// The same steps through the chirp transform. The inverse is built, as
// ALGLIB's is, from bins 0 .. floor(n / 2) alone: the upper bins are their
// conjugates, and the imaginary parts of bin 0 and (n even) bin n / 2 are
// dropped. y = conj(DFT(conj(Y))) / n, whose real part is all there is.
DoubleArray FilterWithChirp(const DoubleArray& x, const TanerShape& shape) {
    const size_t n = x.size();
    ChirpDft dft(n);
    std::vector<double> re = x, im(n, 0.0);
    dft.Forward(re, im);
    ApplyGains(shape, n, [&](size_t k, double gain) {
        re[k] *= gain;
        im[k] *= gain;
    });
    im[0] = 0;
    if (n % 2 == 0) im[n / 2] = 0;
    for (size_t k = 1; k <= (n - 1) / 2; ++k) {
        re[n - k] = re[k];
        im[n - k] = -im[k];
    }
    for (double& v : im) v = -v;
    dft.Forward(re, im);
    const auto count = static_cast<double>(n);
    for (double& v : re) v /= count;
    return re;
}

}  // namespace

long double PowerRule(long double base, long double exponent) {
    if (exponent == 0) return 1;
    if (base == 0 && exponent > 0) return 0;
    if (exponent == std::trunc(exponent) && std::fabs(exponent) <= 2147483647.0L) {
        auto e = static_cast<uint32_t>(std::fabs(exponent));
        long double factor = exponent < 0 ? 1 / base : base;
        long double result = 1;
        while (e != 0) {
            if (e & 1u) result *= factor;
            e >>= 1;
            if (e != 0) factor *= factor;
        }
        return result;
    }
    return std::exp(exponent * std::log(base));
}

// The logarithms, powers and exponentials below are taken in extended
// precision, and each expression that holds one stays in extended precision
// until its value is stored as a double; the rest is double arithmetic.
TanerShape ComputeTanerShape(size_t n, double dt, double fl, double fh, double roll) {
    TanerShape s;
    s.dOmega = kTwoPi / (static_cast<double>(n) * dt);
    if (fl <= 0) fl = -fh;  // symmetric about 0: a low-pass with cut-off fh
    s.omegaL = kTwoPi * fl;
    s.omegaC = (fh + fl) * kTwoPi * 0.5;
    s.omegaH = kTwoPi * fh;
    s.B = s.omegaH - s.omegaL;

    const long double peak = kTanerPeak;
    const auto argument = static_cast<double>(1 - roll * std::log(10.0L) / (20 * std::log(peak)));
    s.a1 = static_cast<double>(std::log(static_cast<long double>(argument)));
    const double ratio = (s.B + 2) / s.B;
    s.a2 = static_cast<double>(std::log(PowerRule(ratio, 2)));
    s.p = 2 * s.a1 / s.a2;
    // With a margin that outweighs every rounding of u and of the power.
    s.zeroBeyond = s.p > 0 ? std::exp(std::log(1000.0L) / s.p) * (1 + 1e-6L)
                           : std::numeric_limits<long double>::infinity();
    return s;
}

double TanerGain(const TanerShape& shape, size_t m) {
    const double omega = static_cast<double>(m) * shape.dOmega;
    const double u = 2 * std::fabs(omega - shape.omegaC) / shape.B;
    if (u > shape.zeroBeyond) return 0;
    const long double peak = kTanerPeak;
    return static_cast<double>(peak * std::exp(-PowerRule(u, shape.p)));
}

DoubleArray TanerFilter(const DoubleArray& x, double dt, double fl, double fh, double roll) {
    const size_t n = x.size();
    if (n == 0) return {};
    const TanerShape shape = ComputeTanerShape(n, dt, fl, fh, roll);
    if (LargestPrimeFactor(n) > kLargestFastFactor) return FilterWithChirp(x, shape);
    return FilterWithAlglib(x, shape);
}

void CheckTanerParameters(double dt, double fl, double fh, double roll) {
    if (!std::isfinite(dt) || dt == 0) {
        throw LumboError("The sample spacing " + FormatGeneral(dt) + " gives no frequency axis");
    }
    if (!std::isfinite(fl)) throw LumboError("LF " + FormatGeneral(fl) + " is not a finite number");
    if (!std::isfinite(fh)) throw LumboError("HF " + FormatGeneral(fh) + " is not a finite number");
    if (!std::isfinite(roll)) {
        throw LumboError("10 raised to Roll gives " + FormatGeneral(roll) + ", not a finite roll-off");
    }
    const TanerShape shape = ComputeTanerShape(1, dt, fl, fh, roll);
    if (!(shape.B > 0)) {
        throw LumboError(fl <= 0 ? "HF " + FormatGeneral(fh) + " must be above 0"
                                 : "HF " + FormatGeneral(fh) + " must be above LF " + FormatGeneral(fl));
    }
    if (!std::isfinite(shape.B)) throw LumboError("The band from LF to HF is too wide");
    if (!std::isfinite(shape.p)) {
        throw LumboError("The roll-off " + FormatGeneral(roll) + " and the band from LF to HF give no usable filter shape");
    }
}

}  // namespace lumbo
