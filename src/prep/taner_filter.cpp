#include "prep/taner_filter.h"

#include <libalglib/fasttransforms.h>

#include <cmath>
#include <cstdint>

#include "core/errors.h"
#include "core/numbers.h"

namespace lumbo {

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
    return s;
}

double TanerGain(const TanerShape& shape, size_t m) {
    const double omega = static_cast<double>(m) * shape.dOmega;
    const double u = 2 * std::fabs(omega - shape.omegaC) / shape.B;
    const long double peak = kTanerPeak;
    return static_cast<double>(peak * std::exp(-PowerRule(u, shape.p)));
}

TReal1DArray Taner_Filter(const TReal1DArray& x, double dt, double fl, double fh, double roll) {
    const size_t n = x.size();
    if (n == 0) return {};
    const TanerShape shape = ComputeTanerShape(n, dt, fl, fh, roll);

    try {
        const auto count = static_cast<alglib::ae_int_t>(n);
        alglib::real_1d_array samples;
        samples.setcontent(count, x.data());
        alglib::complex_1d_array spectrum;
        alglib::fftr1d(samples, count, spectrum);

        // Bins k and n - k lie at the same distance from bin 0 and share a gain.
        const size_t half = n / 2;
        for (size_t m = 0; m <= half; ++m) {
            const double gain = TanerGain(shape, m);
            alglib::complex& low = spectrum[static_cast<alglib::ae_int_t>(m)];
            low.x *= gain;
            low.y *= gain;
            if (m != 0 && n - m != m) {
                alglib::complex& high = spectrum[static_cast<alglib::ae_int_t>(n - m)];
                high.x *= gain;
                high.y *= gain;
            }
        }

        alglib::fftr1dinv(spectrum, count, samples);
        return TReal1DArray(samples.getcontent(), samples.getcontent() + n);
    } catch (const alglib::ap_error& e) {
        throw LumboError("Fourier transform failed: " + e.msg);
    }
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
