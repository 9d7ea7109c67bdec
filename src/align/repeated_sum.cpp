#include "align/repeated_sum.h"

#include <cmath>
#include <cstring>

namespace lumbo {

namespace {

bool SameBits(long double a, long double b) { return std::memcmp(&a, &b, 10) == 0; }

}  // namespace

// Within one binade [2^(e-1), 2^e) of a positive sum s every value is a
// multiple of u = 2^(e-64), so s + t rounds to s plus t rounded to a multiple
// of u. That step d is the same at every addition, except that on an exact
// tie (t an odd multiple of u/2) ties to even may take the larger step once
// and the smaller one from then on, or the other way round: after one
// addition inside the binade the sum is an even multiple of u and every later
// tie is broken alike. So once two additions have been made inside one binade
// the second one's step is the step of every later one, and the sum moves by
// it, exactly, for as long as every sum it forms stays inside the binade.
long double AddRepeatedly(long double sum, long double term, uint64_t count) {
    if (count <= 16) {
        for (uint64_t k = 0; k < count; ++k) sum = sum + term;
        return sum;
    }
    while (count > 0) {
        const bool simple = std::isfinite(sum) && std::isfinite(term) && sum >= 0 && term > 0 &&
                            (sum == 0 || std::fabs(sum) >= 0x1p-16000L) && term >= 0x1p-16000L;
        if (!simple || count < 4) {
            // Literal additions; a sum that no longer changes never will.
            const long double next = sum + term;
            --count;
            if (SameBits(next, sum)) return sum;
            sum = next;
            continue;
        }
        if (sum == 0) {
            sum = sum + term;
            --count;
            continue;
        }
        // Three literal additions settle the step.
        const long double s1 = sum + term;
        const long double s2 = s1 + term;
        const long double s3 = s2 + term;
        count -= 3;
        int e1, e2, e3;
        std::frexp(s1, &e1);
        std::frexp(s2, &e2);
        std::frexp(s3, &e3);
        sum = s3;
        if (e1 != e2 || e2 != e3 || count == 0) continue;
        const long double step = s3 - s2;  // exact: both multiples of u below 2^e
        if (step == 0) return sum;
        // In units of u: the sum m, the step d, the term rounded up.
        const int e = e3;
        const long double u = std::ldexp(1.0L, e - 64);
        const long double termUnits = term / u;
        if (!(termUnits < 0x1p62L)) continue;  // a term of the sum's size: literal steps
        const uint64_t m = static_cast<uint64_t>(s3 / u);
        const uint64_t d = static_cast<uint64_t>(step / u);
        const uint64_t t = static_cast<uint64_t>(std::ceil(termUnits));
        // Every addition taken must form an exact sum below 2^e - u:
        // m + k d + t + 1 < 2^64 for the sums m + k d, k < n.
        const uint64_t room = ~m;  // 2^64 - 1 - m
        if (room <= t + 1) continue;
        uint64_t n = (room - t - 1) / d;
        if (n > count) n = count;
        if (n == 0) continue;
        sum = std::ldexp(static_cast<long double>(m + n * d), e - 64);
        count -= n;
    }
    return sum;
}

}  // namespace lumbo
