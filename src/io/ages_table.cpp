/*
 * Turns a depth-age model and optional interval tables into columns at the user's depths, with NaN
 * wherever a depth falls outside a table's knots, plus counts of those depths for the notes and
 * the CSV text. Interval finds the knot pair by binary search and serves both the linear
 * InterpolateAt and the piecewise-constant StepRateAt, so an age and its rate always come from the
 * same two rows.
 */
#include "io/ages_table.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "core/numbers.h"

namespace lumbo {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The index k of the knot interval [knots[k], knots[k + 1]) holding x (the
// last interval also holds the last knot); nothing outside.
bool Interval(const std::vector<double>& knots, double x, size_t& k) {
    // Fewer than two knots, or x outside [front, back], gives no interval; NaN fails both
    // comparisons and so counts as outside.
    if (knots.size() < 2 || !(x >= knots.front() && x <= knots.back())) return false;
    const auto upper = std::upper_bound(knots.begin(), knots.end(), x);
    k = static_cast<size_t>(upper - knots.begin());
    // upper_bound finds the first knot above x, so the interval starts one knot before it; for the
    // last knot that position is the end, and the clamp below moves k back. Example: with knots 0,
    // 10, 20, x 5 gives k 0, x 10 gives k 1, and x 20 gives 2, clamped to 1.
    k = k == 0 ? 0 : k - 1;
    if (k >= knots.size() - 1) k = knots.size() - 2;
    return true;
}

void AppendNumber(std::string& out, double value) {
    // Non-finite values are spelled out here rather than left to to_chars, whose own spellings are
    // lowercase.
    if (std::isnan(value)) {
        out += "NaN";
        return;
    }
    if (std::isinf(value)) {
        out += value > 0 ? "Inf" : "-Inf";
        return;
    }
    // 40 characters are more than the longest shortest round-trip form of a double needs, with
    // sign, point and exponent included.
    char buffer[40];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

}  // namespace

double InterpolateAt(const std::vector<double>& knots, const std::vector<double>& values, double x) {
    // A single knot has no interval, so only an x exactly equal to it gets its value; empty knots
    // go on to Interval and give NaN.
    if (knots.size() == 1) return x == knots[0] ? values[0] : kNaN;
    size_t k = 0;
    if (!Interval(knots, x, k)) return kNaN;
    // At a knot, the stored value is returned without arithmetic, so it is reproduced bit for bit.
    if (x == knots[k]) return values[k];
    if (x == knots[k + 1]) return values[k + 1];
    // Example: knots 0 and 10 with values 100 and 200 at x 2.5 give t 0.25 and a value of 125.
    const double t = (x - knots[k]) / (knots[k + 1] - knots[k]);
    return values[k] + t * (values[k + 1] - values[k]);
}

// Example: depths 0 and 10 with ages 0 and 5 give a rate of 2 anywhere in [0, 10].
double StepRateAt(const std::vector<double>& depths, const std::vector<double>& ages, double x) {
    size_t k = 0;
    if (!Interval(depths, x, k)) return kNaN;
    const double dt = ages[k + 1] - ages[k];
    const double dz = depths[k + 1] - depths[k];
    // Two rows that share an age would divide by zero; they give +Inf, as kAgesMethod states.
    if (dt == 0) return std::numeric_limits<double>::infinity();
    return dz / dt;
}

AgesAtDepths ComputeAgesAtDepths(const std::vector<double>& modelDepths, const std::vector<double>& modelAges,
                                 const std::vector<double>& depths, const std::vector<DepthIndexedColumns>& intervals) {
    AgesAtDepths table;
    table.names = {"depth", "age", "rate"};
    table.columns.assign(3, {});
    for (double d : depths) {
        const double age = InterpolateAt(modelDepths, modelAges, d);
        // The age is already NaN out there; this applies Interval's own range test, so a NaN depth
        // counts as outside too.
        if (!(d >= modelDepths.front() && d <= modelDepths.back())) ++table.outsideModel;
        table.columns[0].push_back(d);
        table.columns[1].push_back(age);
        table.columns[2].push_back(StepRateAt(modelDepths, modelAges, d));
    }
    // Each table first records its outside count, then appends one name and one column for each of
    // its own columns, which keeps names and columns in step; a table with no depths counts every
    // depth as outside.
    for (const DepthIndexedColumns& set : intervals) {
        size_t outside = 0;
        for (double d : depths) {
            if (set.depths.empty() || !(d >= set.depths.front() && d <= set.depths.back())) ++outside;
        }
        table.outsideColumns.push_back(outside);
        for (size_t c = 0; c < set.columns.size(); ++c) {
            table.names.push_back(set.names[c]);
            std::vector<double> column;
            column.reserve(depths.size());
            for (double d : depths) column.push_back(InterpolateAt(set.depths, set.columns[c], d));
            table.columns.push_back(std::move(column));
        }
    }
    return table;
}

std::vector<std::string> OutsideNotes(const AgesAtDepths& table, const std::vector<double>& modelDepths,
                                      const std::vector<DepthIndexedColumns>& intervals, size_t depthCount) {
    // A range reads "first to last", or "none" for an empty list.
    const auto range = [](const std::vector<double>& d) {
        return d.empty() ? std::string("none") : FormatGeneral(d.front()) + " to " + FormatGeneral(d.back());
    };
    std::vector<std::string> notes;
    if (table.outsideModel > 0) {
        notes.push_back(std::to_string(table.outsideModel) + " of " + std::to_string(depthCount) +
                        " depths outside the result's depths " + range(modelDepths) + ": age and rate NaN");
    }
    // Only as many tables as both lists hold are read, and a table with every depth inside adds no
    // note.
    for (size_t k = 0; k < intervals.size() && k < table.outsideColumns.size(); ++k) {
        if (table.outsideColumns[k] == 0) continue;
        notes.push_back(std::to_string(table.outsideColumns[k]) + " of " + std::to_string(depthCount) +
                        " depths outside the depths of the " + intervals[k].source + ", " +
                        range(intervals[k].depths) + ": its columns NaN there");
    }
    return notes;
}

std::string FormatAgesCsv(const std::vector<std::string>& comments, const AgesAtDepths& table) {
    std::string text;
    for (const std::string& line : comments) text += "# " + line + "\n";
    for (size_t c = 0; c < table.names.size(); ++c) text += (c > 0 ? "," : "") + table.names[c];
    text += '\n';
    // Every column holds one value per asked-for depth, so the first column's length gives the row
    // count.
    const size_t rows = table.columns.empty() ? 0 : table.columns[0].size();
    // About 20 characters per value are reserved to limit reallocation while the rows are
    // appended.
    text.reserve(text.size() + rows * table.columns.size() * 20);
    for (size_t r = 0; r < rows; ++r) {
        for (size_t c = 0; c < table.columns.size(); ++c) {
            if (c > 0) text += ',';
            AppendNumber(text, table.columns[c][r]);
        }
        text += '\n';
    }
    return text;
}

std::string DepthsOutOfOrder(const std::vector<double>& depths, const std::vector<size_t>& lines) {
    for (size_t k = 1; k < depths.size(); ++k) {
        if (!(depths[k] > depths[k - 1])) {
            return "lines " + std::to_string(lines[k - 1]) + " and " + std::to_string(lines[k]) + " hold " +
                   FormatGeneral(depths[k - 1]) + " and " + FormatGeneral(depths[k]) + ": the depths must increase";
        }
    }
    return {};
}

}  // namespace lumbo
