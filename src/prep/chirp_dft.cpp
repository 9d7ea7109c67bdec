#include "prep/chirp_dft.h"

#include <cmath>
#include <cstdint>

namespace lumbo {
namespace {

// Passes up to this length run block by block while the block stays in cache.
constexpr size_t kBlock = size_t(1) << 13;

// e^(-i pi r / d) for 0 <= r < 2d, the angle brought into [-pi, pi] first.
void HalfTurnRoot(uint64_t r, uint64_t d, double& re, double& im) {
    const auto signedR = static_cast<int64_t>(r) - (r > d ? static_cast<int64_t>(2 * d) : 0);
    const long double turns = static_cast<long double>(signedR) / static_cast<long double>(d);
    const auto angle = static_cast<double>(turns * 3.141592653589793238462643383279502884L);
    re = std::cos(angle);
    im = -std::sin(angle);
}

// Roots of unity e^(-2 pi i j / len) for every pass length len of a
// transform of length M. Passes up to kBlock read a table of their own
// (root j of a pass at index len / 2 + j); longer passes make each root as
// the product of a coarse and a fine one.
class Roots {
public:
    explicit Roots(size_t m) : m_(m) {
        const size_t small = m < kBlock ? m : kBlock;
        re_.assign(small, 0.0);
        im_.assign(small, 0.0);
        for (size_t half = 1; half < small; half <<= 1) {
            for (size_t j = 0; j < half; ++j) HalfTurnRoot(j, half, re_[half + j], im_[half + j]);
        }
        // j = hi * kFine + lo over the M / 2 roots of order M.
        const size_t count = m / 2 > 0 ? m / 2 : 1;
        fineRe_.resize(kFine);
        fineIm_.resize(kFine);
        for (size_t lo = 0; lo < kFine; ++lo) HalfTurnRoot(2 * lo % (2 * m), m, fineRe_[lo], fineIm_[lo]);
        const size_t coarse = (count + kFine - 1) / kFine;
        coarseRe_.resize(coarse);
        coarseIm_.resize(coarse);
        for (size_t hi = 0; hi < coarse; ++hi) HalfTurnRoot(2 * hi * kFine % (2 * m), m, coarseRe_[hi], coarseIm_[hi]);
    }

    bool Tabled(size_t len) const { return len <= re_.size(); }
    const double* Re(size_t half) const { return re_.data() + half; }
    const double* Im(size_t half) const { return im_.data() + half; }

    // Root k of order M, k < M / 2: root j of a pass of length len is root
    // j * (M / len).
    void Root(size_t k, double& re, double& im) const {
        const size_t hi = k / kFine, lo = k % kFine;
        re = coarseRe_[hi] * fineRe_[lo] - coarseIm_[hi] * fineIm_[lo];
        im = coarseRe_[hi] * fineIm_[lo] + coarseIm_[hi] * fineRe_[lo];
    }
    size_t Order() const { return m_; }

private:
    static constexpr size_t kFine = 1024;
    size_t m_;
    std::vector<double> re_, im_, fineRe_, fineIm_, coarseRe_, coarseIm_;
};

// The butterfly of decimation in frequency (kDif) or, with the conjugate
// root, of decimation in time.
template <bool kDif>
inline void Butterfly(double& r0, double& i0, double& r1, double& i1, double wr, double wi) {
    if (kDif) {
        const double dr = r0 - r1, di = i0 - i1;
        r0 += r1;
        i0 += i1;
        r1 = dr * wr - di * wi;
        i1 = dr * wi + di * wr;
    } else {
        wi = -wi;
        const double tr = r1 * wr - i1 * wi, ti = r1 * wi + i1 * wr;
        r1 = r0 - tr;
        i1 = i0 - ti;
        r0 += tr;
        i0 += ti;
    }
}

// One radix-2 pass of length len on the points [0, size). All passes of
// decimation in frequency take natural order to bit-reversed order; those
// of decimation in time take it back.
template <bool kDif>
void Pass(double* re, double* im, size_t size, size_t len, const Roots& w) {
    const size_t half = len >> 1;
    if (w.Tabled(len)) {
        const double *wre = w.Re(half), *wim = w.Im(half);
        for (size_t start = 0; start < size; start += len) {
            double *r0 = re + start, *i0 = im + start, *r1 = r0 + half, *i1 = i0 + half;
            for (size_t j = 0; j < half; ++j) Butterfly<kDif>(r0[j], i0[j], r1[j], i1[j], wre[j], wim[j]);
        }
        return;
    }
    const size_t stride = w.Order() / len;
    for (size_t start = 0; start < size; start += len) {
        double *r0 = re + start, *i0 = im + start, *r1 = r0 + half, *i1 = i0 + half;
        for (size_t j = 0; j < half; ++j) {
            double wr, wi;
            w.Root(j * stride, wr, wi);
            Butterfly<kDif>(r0[j], i0[j], r1[j], i1[j], wr, wi);
        }
    }
}

// The passes of length len and len / 2 in one sweep over [0, size): the same
// butterflies in the same order of operations as two single passes, with
// half the traffic to memory. Decimation in frequency takes len first,
// decimation in time len / 2 first. Only for passes beyond the tables.
template <bool kDif>
void DoublePass(double* re, double* im, size_t size, size_t len, const Roots& w) {
    const size_t q = len >> 2;
    const size_t stride = w.Order() / len;
    for (size_t start = 0; start < size; start += len) {
        double *r0 = re + start, *i0 = im + start;
        double *r1 = r0 + q, *i1 = i0 + q, *r2 = r1 + q, *i2 = i1 + q, *r3 = r2 + q, *i3 = i2 + q;
        for (size_t j = 0; j < q; ++j) {
            double ar, ai, br, bi, cr, ci;  // roots j and j + q of len, root j of len / 2
            w.Root(j * stride, ar, ai);
            w.Root((j + q) * stride, br, bi);
            w.Root(2 * j * stride, cr, ci);
            if (kDif) {
                Butterfly<true>(r0[j], i0[j], r2[j], i2[j], ar, ai);
                Butterfly<true>(r1[j], i1[j], r3[j], i3[j], br, bi);
                Butterfly<true>(r0[j], i0[j], r1[j], i1[j], cr, ci);
                Butterfly<true>(r2[j], i2[j], r3[j], i3[j], cr, ci);
            } else {
                Butterfly<false>(r0[j], i0[j], r1[j], i1[j], cr, ci);
                Butterfly<false>(r2[j], i2[j], r3[j], i3[j], cr, ci);
                Butterfly<false>(r0[j], i0[j], r2[j], i2[j], ar, ai);
                Butterfly<false>(r1[j], i1[j], r3[j], i3[j], br, bi);
            }
        }
    }
}

void ForwardBitReversed(double* re, double* im, size_t m, const Roots& w) {
    const size_t block = m < kBlock ? m : kBlock;
    size_t len = m;
    for (; len / 2 > block; len >>= 2) DoublePass<true>(re, im, m, len, w);
    for (; len > block; len >>= 1) Pass<true>(re, im, m, len, w);
    for (size_t start = 0; start < m; start += block) {
        for (len = block; len >= 2; len >>= 1) Pass<true>(re + start, im + start, block, len, w);
    }
}

// Not divided by the length.
void InverseFromBitReversed(double* re, double* im, size_t m, const Roots& w) {
    const size_t block = m < kBlock ? m : kBlock;
    for (size_t start = 0; start < m; start += block) {
        for (size_t len = 2; len <= block; len <<= 1) Pass<false>(re + start, im + start, block, len, w);
    }
    size_t len = block * 2;
    // Single passes first where the count is odd, so that the double ones
    // end exactly at M, as the forward transform began there.
    size_t count = 0;
    for (size_t l = len; l <= m; l <<= 1) ++count;
    if (count % 2 == 1) {
        Pass<false>(re, im, m, len, w);
        len <<= 1;
    }
    for (; len <= m; len <<= 2) DoublePass<false>(re, im, m, len * 2, w);
}

}  // namespace

ChirpDft::ChirpDft(size_t n) : n_(n) {
    if (n == 0) return;
    m_ = 2;
    while (m_ < 2 * n - 1) m_ <<= 1;
    const Roots w(m_);

    // t^2 is taken modulo 2n so that the angle stays exact.
    chirpRe_.resize(n);
    chirpIm_.resize(n);
    const uint64_t twoN = 2 * static_cast<uint64_t>(n);
    for (size_t t = 0; t < n; ++t) {
        HalfTurnRoot((static_cast<uint64_t>(t) * t) % twoN, n, chirpRe_[t], chirpIm_[t]);
    }

    // The conjugate chirp at offsets -(n - 1) .. n - 1, wrapped onto M.
    kernelRe_.reset(new double[m_]);
    kernelIm_.reset(new double[m_]);
    double* kr = kernelRe_.get();
    double* ki = kernelIm_.get();
    for (size_t t = 0; t < n; ++t) {
        kr[t] = chirpRe_[t];
        ki[t] = -chirpIm_[t];
    }
    for (size_t j = n; j <= m_ - n; ++j) kr[j] = ki[j] = 0;
    for (size_t t = 1; t < n; ++t) {
        kr[m_ - t] = chirpRe_[t];
        ki[m_ - t] = -chirpIm_[t];
    }
    ForwardBitReversed(kr, ki, m_, w);
    workRe_.reset(new double[m_]);
    workIm_.reset(new double[m_]);
}

void ChirpDft::Forward(std::vector<double>& re, std::vector<double>& im) {
    if (n_ == 0) return;
    const Roots w(m_);
    double* ar = workRe_.get();
    double* ai = workIm_.get();
    const double* kr = kernelRe_.get();
    const double* ki = kernelIm_.get();
    for (size_t t = 0; t < n_; ++t) {
        ar[t] = re[t] * chirpRe_[t] - im[t] * chirpIm_[t];
        ai[t] = re[t] * chirpIm_[t] + im[t] * chirpRe_[t];
    }
    for (size_t t = n_; t < m_; ++t) ar[t] = ai[t] = 0;
    // Convolution with the kernel: both spectra are in bit-reversed order,
    // which the product does not mind and the inverse passes expect.
    ForwardBitReversed(ar, ai, m_, w);
    for (size_t j = 0; j < m_; ++j) {
        const double pr = ar[j] * kr[j] - ai[j] * ki[j];
        const double pi = ar[j] * ki[j] + ai[j] * kr[j];
        ar[j] = pr;
        ai[j] = pi;
    }
    InverseFromBitReversed(ar, ai, m_, w);
    const double scale = 1.0 / static_cast<double>(m_);
    for (size_t k = 0; k < n_; ++k) {
        const double cr = ar[k] * scale, ci = ai[k] * scale;
        re[k] = cr * chirpRe_[k] - ci * chirpIm_[k];
        im[k] = cr * chirpIm_[k] + ci * chirpRe_[k];
    }
}

}  // namespace lumbo
