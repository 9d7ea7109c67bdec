/*
 * Turns pasted text into tie points line by line, using the series-file record and field splitters
 * and the decimal parser. It throws InputError at the first line that does not give two finite
 * numbers.
 */
#include "core/tie_point_text.h"

#include <cmath>

#include "core/errors.h"
#include "core/numbers.h"
#include "core/series_file.h"

namespace lumbo {

TiePoints ParseTiePoints(const std::string& text) {
    TiePoints points;
    const std::vector<std::string> lines = SplitRecords(text);
    for (size_t k = 0; k < lines.size(); ++k) {
        const std::string& line = lines[k];
        size_t pos = 0;
        const std::string depth = NextField(line, pos);
        // A record whose first field is empty counts as an empty line and is skipped.
        if (depth.empty()) continue;
        const std::string age = NextField(line, pos);
        const auto d = ParseDecimal(depth);
        const auto a = ParseDecimal(age);
        // The check is made after conversion to double, so a value that overflows double becomes
        // infinite and is refused.
        const bool finite = d && a && std::isfinite(static_cast<double>(*d)) && std::isfinite(static_cast<double>(*a));
        if (!finite) {
            // k + 1 counts the records as SplitRecords returned them, skipped ones included.
            throw InputError("Pasted line " + std::to_string(k + 1) + ", " + QuoteForMessage(line) +
                             ": a tie point needs two numbers, its depth and its age");
        }
        points.depths.push_back(static_cast<double>(*d));
        points.ages.push_back(static_cast<double>(*a));
    }
    if (points.Count() == 0) throw InputError("The pasted text holds no tie point");
    return points;
}

}  // namespace lumbo
