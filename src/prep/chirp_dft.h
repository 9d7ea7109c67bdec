#pragma once
// Discrete Fourier transform of any length n through a chirp convolution
// (Bluestein): the length-n transform becomes a cyclic convolution of length
// M, the power of two not below 2n - 1, carried out with radix-2 transforms.
// Its cost depends on n alone, not on n's factors, which makes it the choice
// for lengths with a large prime factor.
#include <cstddef>
#include <memory>
#include <vector>

namespace lumbo {

class ChirpDft {
public:
    explicit ChirpDft(size_t n);

    // In place: (re, im), n values each, becomes sum_t v[t] e^(-2 pi i k t / n).
    // Uses the object's work buffers: one call at a time per object.
    void Forward(std::vector<double>& re, std::vector<double>& im);

    size_t Size() const { return n_; }

private:
    size_t n_ = 0, m_ = 0;
    // Buffers of M points are written whole before they are read, so they
    // are left uninitialised rather than filled twice.
    using Buffer = std::unique_ptr<double[]>;
    std::vector<double> chirpRe_, chirpIm_;  // e^(-pi i t^2 / n), t < n
    Buffer kernelRe_, kernelIm_;             // transform of the conjugate chirp, in bit-reversed order
    Buffer workRe_, workIm_;
};

}  // namespace lumbo
