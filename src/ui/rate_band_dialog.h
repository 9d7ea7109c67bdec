#pragma once
// "Rates from tie points...": Min and Max Sed. Rate as multiples of the mean
// sedimentation rate between the tie points, for the current sub-model or
// for all of them.
#include <optional>

class QWidget;

namespace lumbo {

struct RateBandChoice {
    double lo = 0.5;            // Min Sed. Rate = lo x the mean rate
    double hi = 2;              // Max Sed. Rate = hi x the mean rate
    bool wholeModel = false;    // the whole model's mean rate instead of each sub-model's own
    bool allSubModels = false;  // every sub-model, not only the current one
};

// Asks for the band, offering `last`; nothing when cancelled. Only a band
// with 0 < lo < hi can be accepted.
std::optional<RateBandChoice> AskRateBand(QWidget* parent, const RateBandChoice& last, int currentSubModel,
                                          int subModels);

}  // namespace lumbo
