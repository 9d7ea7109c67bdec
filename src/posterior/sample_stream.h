#pragma once
// Uniform numbers for the stochastic back-trace that depend only on what
// they are for: the seed, the interval, the path, the data sample and the
// draw within it. Paths can then be drawn on any number of threads, in any
// order, and give the same bits. SplitMix64 mixing (Steele, Lea and Flood
// 2014) of the keys, one step per draw.
#include <cstdint>

namespace lumbo::posterior {

inline uint64_t Mix64(uint64_t z) {
    z += 0x9e3779b97f4a7c15ULL;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

class SampleStream {
public:
    // key: the seed and the interval, mixed by StreamKey; path and sample
    // from 0.
    SampleStream(uint64_t key, int64_t path, int64_t sample)
        : state_(Mix64(Mix64(key ^ Mix64(static_cast<uint64_t>(path))) ^ static_cast<uint64_t>(sample))) {}

    // Uniform in [0, 1), 53 random bits.
    double Next() {
        state_ += 0x9e3779b97f4a7c15ULL;
        return static_cast<double>(Mix64(state_) >> 11) * 0x1.0p-53;
    }

private:
    uint64_t state_;
};

// The key of one interval's draws: the user's seed and a number naming the
// interval (its sub-model, or the tie point a check leaves out).
inline uint64_t StreamKey(uint64_t seed, uint64_t interval) { return Mix64(Mix64(seed) ^ (interval * 0x632be59bd9b4e019ULL)); }

}  // namespace lumbo::posterior
