/*
 * Reads the tables that the ages-at-depths output needs through ReadTableColumns, turns dropped
 * and skipped lines into notes, and throws InputError when too few rows are left or the depths do
 * not strictly increase. Interval and spread tables pass through FromTable, which takes the first
 * requested column as depths and each later column as a named output column; the interval table is
 * previewed first so that all of its columns can be requested by number.
 */
#include "io/ages_inputs.h"

#include <algorithm>

#include "core/errors.h"
#include "io/table_reader.h"

namespace lumbo {
namespace {

// Example: 1 gives "1 row", 3 gives "3 rows".
std::string Rows(size_t n) { return std::to_string(n) + (n == 1 ? " row" : " rows"); }

// Adds at most two notes: the rows dropped for a missing value, with their lines, and the reader's
// description of lines skipped inside the data, when it gives one.
void NoteDropped(const TableColumns& table, const std::string& what, std::vector<std::string>& notes) {
    if (table.droppedLines.count > 0) {
        notes.push_back(Rows(table.droppedLines.count) + " with a missing " + what + " dropped (" +
                        LineList(table.droppedLines) + ")");
    }
    const std::string skipped = DescribeSkippedInData(table.skippedInData);
    if (!skipped.empty()) notes.push_back(skipped);
}

// Prefixes the first out-of-order pair of lines with the file name; an empty or one-value list
// passes.
void RequireIncreasing(const std::string& fileName, const std::vector<double>& depths,
                       const std::vector<size_t>& lines) {
    const std::string problem = DepthsOutOfOrder(depths, lines);
    if (!problem.empty()) throw InputError("File \"" + fileName + "\", " + problem);
}

// Column 0 of the table must be the depth column; names[i] names table column i + 1, and later
// code indexes names by column, so there must be one name for each remaining column.
DepthIndexedColumns FromTable(const std::string& fileName, const std::string& source, TableColumns table,
                              std::vector<std::string> names) {
    RequireIncreasing(fileName, table.values[0], table.lines);
    if (table.values[0].empty()) throw InputError("File \"" + fileName + "\" holds no row with every value");
    DepthIndexedColumns set;
    set.source = source;
    set.depths = std::move(table.values[0]);
    set.names = std::move(names);
    for (size_t c = 1; c < table.values.size(); ++c) set.columns.push_back(std::move(table.values[c]));
    return set;
}

}  // namespace

// The notes list the layout, then how many depths were kept out of the data rows (e.g. 8 of 10
// rows), then any dropped or skipped lines.
DepthList ReadDepthList(const std::string& fileName, const std::string& column) {
    TableColumns table = ReadTableColumns(fileName, TableRequest{{column}, TableDelimiter::Detect});
    DepthList list;
    list.column = ColumnLabel(table.layout, table.indices[0]);
    list.notes = DescribeLayout(table.layout);
    list.notes.push_back("Depths from " + list.column + ": " + std::to_string(table.values[0].size()) + " of " +
                         Rows(table.dataRows));
    NoteDropped(table, "depth", list.notes);
    // Only emptiness is checked: a list of asked-for depths may repeat or come in any order,
    // unlike the model and interval tables.
    if (table.values[0].empty()) throw InputError("File \"" + fileName + "\" holds no depth in its " + list.column);
    list.depths = std::move(table.values[0]);
    return list;
}

// Depth and time come back as value columns 0 and 1, in the order they were requested.
ModelRows ReadResultRows(const std::string& fileName) {
    TableColumns table = ReadTableColumns(fileName, TableRequest{{"Depth", "Time"}, TableDelimiter::Detect});
    ModelRows rows;
    NoteDropped(table, "depth or time", rows.notes);
    // Size is checked before order, so a one-row file reports too few rows rather than an order
    // problem.
    if (table.values[0].size() < 2) {
        throw InputError("File \"" + fileName + "\" holds " + Rows(table.values[0].size()) +
                         " of depth and time: ages need at least two");
    }
    RequireIncreasing(fileName, table.values[0], table.lines);
    rows.depths = std::move(table.values[0]);
    rows.ages = std::move(table.values[1]);
    return rows;
}

DepthIndexedColumns ReadIntervalTable(const std::string& fileName) {
    // Only the preview's layout is used here, to learn the column count and the header names
    // before the real read.
    const TableLayout layout = PreviewTable(fileName, TableDelimiter::Detect, 0).layout;
    // The depth column found by name; every other column by its number.
    const size_t depthIndex = FindColumn(fileName, layout, "depth");
    TableRequest request;
    request.columns = {"depth"};
    std::vector<std::string> names;
    // The larger of the counted columns and the header names is taken, so every column that either
    // of them shows is requested.
    const size_t count = std::max(layout.columnCount, layout.columnNames.size());
    for (size_t c = 0; c < count; ++c) {
        if (c == depthIndex) continue;
        // Columns are requested by their 1-based number; an empty or missing header name becomes
        // column_N, so an unnamed third column is output as column_3.
        request.columns.push_back(std::to_string(c + 1));
        names.push_back(c < layout.columnNames.size() && !layout.columnNames[c].empty() ? layout.columnNames[c]
                                                                                         : "column_" + std::to_string(c + 1));
    }
    // "depth" is requested first, so it arrives as value column 0, which is where FromTable
    // expects it.
    return FromTable(fileName, "intervals file \"" + fileName + "\"", ReadTableColumns(fileName, request), std::move(names));
}

DepthIndexedColumns ReadSpreadTable(const std::string& fileName) {
    // The three time columns become the three output names, in the same order.
    TableRequest request{{"Depth", "Min_Time", "Median_Time", "Max_Time"}, TableDelimiter::Detect};
    return FromTable(fileName, "spread file \"" + fileName + "\"", ReadTableColumns(fileName, request),
                     {"settings_age_min", "settings_age_median", "settings_age_max"});
}

}  // namespace lumbo
