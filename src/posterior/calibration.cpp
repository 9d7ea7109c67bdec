#include "posterior/calibration.h"

#include <algorithm>
#include <cmath>

namespace lumbo::posterior {

double FoldZ(const FiveQuantiles& q, double age, double resolution) {
    const double side = age >= q.p50 ? q.p84 - q.p50 : q.p50 - q.p16;
    return (age - q.p50) / std::max(side, resolution);
}

double MedianAbsolute(const std::vector<double>& z) {
    if (z.empty()) return 0;
    std::vector<double> a;
    for (double v : z) a.push_back(std::fabs(v));
    std::sort(a.begin(), a.end());
    const size_t n = a.size();
    return n % 2 ? a[n / 2] : 0.5 * (a[n / 2 - 1] + a[n / 2]);
}

double CalibrationFactor(const std::vector<double>& z) {
    if (z.empty()) return 1;
    return std::max(1.0, MedianAbsolute(z) / 0.6745);
}

void Calibrate(Calibration& c) {
    std::vector<double> z;
    for (const FoldOutcome& f : c.folds) {
        if (f.sampled) z.push_back(f.z);
    }
    c.usedFolds = static_cast<int32_t>(z.size());
    c.medianAbsZ = MedianAbsolute(z);
    c.factor = CalibrationFactor(z);
}

}  // namespace lumbo::posterior
