/*
 * Turns the work counted so far into parts per thousand of the plan and hands them to the
 * callback.
 */
#include "posterior/progress_meter.h"

#include <algorithm>

namespace lumbo::posterior {

void ProgressMeter::Report(bool now) {
    if (!progress_ || cancelled_.load()) return;
    const auto t = std::chrono::steady_clock::now();
    if (!now && t - last_ < std::chrono::milliseconds(50)) return;
    last_ = t;
    // Capped at one, since the counted work may run past the plan.
    const double share = std::min(1.0, static_cast<double>(done_.load()) / planned_);
    if (!progress_(static_cast<int32_t>(share * 1000), 1000)) cancelled_ = true;
}

}  // namespace lumbo::posterior
