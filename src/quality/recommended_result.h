#pragma once
// The result file of a sweep's recommendation.
#include <string>

#include "quality/model_snapshot.h"
#include "quality/recommendation.h"

namespace lumbo {

// The result table with the recommended ages: for linear ages exactly the
// table the time-model load builds; for the median ages the time column holds
// them and the target column the whole target interpolated linearly at them.
std::string RecommendedResultText(const ModelSnapshot& snapshot, const Recommendation& recommendation);

// Writes that table. Throws FileError when the file cannot be written.
void SaveRecommendedResult(const ModelSnapshot& snapshot, const Recommendation& recommendation,
                           const std::string& file);

}  // namespace lumbo
