#pragma once
// A 64-bit FNV-1a fingerprint of series and other values, to tell cheaply
// whether what was loaded or typed has changed since it was last seen.
#include <cstdint>
#include <cstring>
#include <vector>

namespace lumbo {

class Fingerprint {
public:
    // The count, then every value's bits.
    void Add(const std::vector<double>& values) {
        Add(values.size());
        for (double v : values) {
            uint64_t bits;
            std::memcpy(&bits, &v, sizeof bits);
            Add(bits);
        }
    }
    void Add(uint64_t word) { hash_ = (hash_ ^ word) * 1099511628211ull; }
    uint64_t Value() const { return hash_; }

private:
    uint64_t hash_ = 14695981039346656037ull;
};

}  // namespace lumbo
