#pragma once
// Ages and sedimentation rates at a user's depths (the depths of their
// samples), from a depth-age model (the rows of a result table), with
// intervals from other depth-indexed tables (the posterior's quantiles, the
// sweep's spread over settings) interpolated at the same depths; and the CSV
// that carries them, headed by lines that name what made it.
#include <cstddef>
#include <string>
#include <vector>

namespace lumbo {

// Columns indexed by strictly increasing depths, each with its name in the output.
struct DepthIndexedColumns {
    std::string source;  // what they come from, for messages (`spread file "s.txt"`)
    std::vector<double> depths;
    std::vector<std::string> names;
    std::vector<std::vector<double>> columns;
};

struct AgesAtDepths {
    std::vector<std::string> names;            // "depth", "age", "rate", then the intervals'
    std::vector<std::vector<double>> columns;  // one value per depth asked for, in their order
    size_t outsideModel = 0;                   // depths outside the model's first and last row
    std::vector<size_t> outsideColumns;        // ... outside each interval table's depths
};

// Linear interpolation in the knots at x: the knot's own value at a knot,
// NaN outside the first and last knot (no extrapolation).
double InterpolateAt(const std::vector<double>& knots, const std::vector<double>& values, double x);

// The rate at x: depth over time between the two model rows around it
// (constant from one row up to the next; the last row takes the step
// before it); infinite where the two rows share an age, NaN outside.
double StepRateAt(const std::vector<double>& depths, const std::vector<double>& ages, double x);

// "age" and "rate" from the model at every depth, then each interval table's
// columns interpolated at them. The model and every table need strictly
// increasing depths (the caller checks).
AgesAtDepths ComputeAgesAtDepths(const std::vector<double>& modelDepths, const std::vector<double>& modelAges,
                                 const std::vector<double>& depths, const std::vector<DepthIndexedColumns>& intervals);

// How the columns were made, for the CSV's header.
inline constexpr const char* kAgesMethod =
    "age: linear between the two result rows around each depth; rate: depth per unit of age between those rows "
    "(constant from one row to the next; Inf where both share an age); NaN outside the rows' depths";

// Notes on the depths that fell outside the model's rows or an interval
// table's depths (their values are NaN); none when every depth lies inside.
std::vector<std::string> OutsideNotes(const AgesAtDepths& table, const std::vector<double>& modelDepths,
                                      const std::vector<DepthIndexedColumns>& intervals, size_t depthCount);

// The CSV: each comment line after "# ", then the header line of names and
// one line per depth, numbers in the shortest form that reads back as the
// same double ("NaN", "Inf", "-Inf" otherwise), comma-separated, LF line ends.
std::string FormatAgesCsv(const std::vector<std::string>& comments, const AgesAtDepths& table);

// The first place where the depths do not strictly increase, as "lines a
// and b hold x and y: the depths must increase" (the lines given for the
// rows); empty when they increase.
std::string DepthsOutOfOrder(const std::vector<double>& depths, const std::vector<size_t>& lines);

}  // namespace lumbo
