#pragma once
// The files "ages at depths" reads: the depths asked for (a file of depths,
// or a column of a table), the depth-age rows of a result file, and tables
// of intervals by depth (the posterior's per-sample quantiles, the sweep's
// spread over settings). Each is read with the table reader, so headers,
// comments and missing values are taken as the import takes them.
#include <string>
#include <vector>

#include "io/ages_table.h"

namespace lumbo {

struct DepthList {
    std::vector<double> depths;      // in the file's order, repeats kept
    std::string column;              // `column 2 "depth_m"`
    std::vector<std::string> notes;  // rows dropped for a missing depth, lines skipped
};

// The column (a number from 1 or a name) of a table of depths. Throws
// InputError when no depth is left.
DepthList ReadDepthList(const std::string& fileName, const std::string& column);

struct ModelRows {
    std::vector<double> depths, ages;
    std::vector<std::string> notes;
};

// The "Depth" and "Time" columns of a result file (of any table with such
// names). Throws InputError for fewer than two rows or depths that do not
// strictly increase.
ModelRows ReadResultRows(const std::string& fileName);

// A table with a "depth" column and any number of other columns, each
// output under its own name (the posterior's per-sample CSV: depth,
// age_median, age_p2.5, ...). Depths must strictly increase.
DepthIndexedColumns ReadIntervalTable(const std::string& fileName);

// The sweep's spread file ("Depth Min_Time Median_Time Max_Time"), output
// as settings_age_min, settings_age_median and settings_age_max.
DepthIndexedColumns ReadSpreadTable(const std::string& fileName);

}  // namespace lumbo
