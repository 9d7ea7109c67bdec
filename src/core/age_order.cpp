/*
 * Finds where ages decrease between neighbouring tie points and words a warning naming the first
 * such pair, with its ages and depths, plus a count of any later pairs.
 */
#include "core/age_order.h"

#include "core/numbers.h"

namespace lumbo {

std::optional<int> FirstDecreasingAge(const std::vector<double>& ages) {
    for (size_t i = 1; i < ages.size(); ++i) {
        // The 0-based index of the later point equals the 1-based number of the earlier one.
        if (ages[i] < ages[i - 1]) return static_cast<int>(i);
    }
    return std::nullopt;
}

std::string DecreasingAgesWarning(const std::vector<double>& depths, const std::vector<double>& ages) {
    const auto first = FirstDecreasingAge(ages);
    // Lengths that differ give no warning, since depths could not be indexed alongside ages.
    if (!first || depths.size() != ages.size()) return {};
    const size_t k = static_cast<size_t>(*first);
    int more = 0;
    // Example: ages {1, 3, 2, 4, 0} give k = 2 (3 then 2) and one more pair (4 then 0), so the
    // text ends "and between 1 more pair".
    for (size_t i = k + 1; i < ages.size(); ++i) {
        if (ages[i] < ages[i - 1]) ++more;
    }
    std::string text = "The ages decrease between tie points " + std::to_string(k) + " and " + std::to_string(k + 1) +
                       " (age " + FormatGeneral(ages[k - 1]) + " at depth " + FormatGeneral(depths[k - 1]) + ", age " +
                       FormatGeneral(ages[k]) + " at depth " + FormatGeneral(depths[k]) + ")";
    if (more > 0) text += " and between " + std::to_string(more) + " more pair" + (more > 1 ? "s" : "");
    return text;
}

}  // namespace lumbo
