#pragma once
// While it lives, the calling thread's SSE arithmetic flushes results below
// the smallest normal double to zero and reads such inputs as zero. The
// weights of paths far from the likely ones decay through that range; each
// operation on such a value would otherwise cost a hundred times a normal
// one. The flags are the thread's own and are restored on leaving, so the
// engine's other stages are untouched.
#include <xmmintrin.h>

namespace lumbo::posterior {

class FlushDenormals {
public:
    FlushDenormals() : saved_(_mm_getcsr()) { _mm_setcsr(saved_ | kFlushToZero | kDenormalsAreZero); }
    ~FlushDenormals() { _mm_setcsr(saved_); }
    FlushDenormals(const FlushDenormals&) = delete;
    FlushDenormals& operator=(const FlushDenormals&) = delete;

private:
    static constexpr unsigned kFlushToZero = 0x8000;
    static constexpr unsigned kDenormalsAreZero = 0x0040;
    unsigned saved_;
};

}  // namespace lumbo::posterior
