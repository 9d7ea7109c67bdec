/*
 * Turns two columns of a table into an ordered series with one value per position. ImportSeries
 * asks ReadTableColumns for the position and value columns, which arrive with missing-value rows
 * already dropped. It then orders the rows stably by position, but only when some row is out of
 * order, and averages the values at equal positions. It adds a note for every step that changed
 * something. ParseColumnPair fills a request's two column fields from "X,Y" text.
 */
#include "io/table_import.h"

#include <algorithm>
#include <numeric>

#include "core/errors.h"

namespace lumbo {
namespace {

// Rows(1) gives "1 row" and Rows(3) gives "3 rows".
std::string Rows(size_t n) { return std::to_string(n) + (n == 1 ? " row" : " rows"); }

}  // namespace

bool ParseColumnPair(const std::string& text, SeriesImportRequest& request) {
    const size_t comma = text.find(',');
    // Exactly one comma is required: "a,b,c" and "ab" fail, and the request stays untouched.
    if (comma == std::string::npos || text.find(',', comma + 1) != std::string::npos) return false;
    const std::string first = text.substr(0, comma), second = text.substr(comma + 1);
    const auto blank = [](const std::string& s) { return s.find_first_not_of(" \t") == std::string::npos; };
    // The parts are not trimmed here; FindColumn trims them when it resolves the names.
    if (blank(first) || blank(second)) return false;
    request.positionColumn = first;
    request.valueColumn = second;
    return true;
}

ImportedSeries ImportSeries(const std::string& fileName, const SeriesImportRequest& request) {
    TableRequest tableRequest;
    tableRequest.columns = {request.positionColumn, request.valueColumn};
    tableRequest.delimiter = request.delimiter;
    TableColumns table = ReadTableColumns(fileName, tableRequest);

    ImportedSeries out;
    out.layout = table.layout;
    out.positionIndex = table.indices[0];
    out.valueIndex = table.indices[1];
    // Catches one column asked for twice in different ways, such as "1" together with the name of
    // column 1.
    if (out.positionIndex == out.valueIndex) {
        throw InputError("File \"" + fileName + "\": the position and the value are both " +
                         ColumnLabel(out.layout, out.positionIndex) + "; choose two columns");
    }
    out.rowsRead = table.dataRows;
    out.rowsDropped = table.droppedLines.count;
    out.decimalCommaRows = table.decimalCommaRows;
    out.notes = DescribeLayout(out.layout);
    out.notes.push_back("Position: " + ColumnLabel(out.layout, out.positionIndex) +
                        "; value: " + ColumnLabel(out.layout, out.valueIndex));

    std::vector<double>& positions = table.values[0];
    std::vector<double>& values = table.values[1];
    const size_t n = positions.size();

    // Stable sort by position, noting the first row out of order.
    size_t firstOutOfOrder = 0;
    // Holds a file line number, which counts from 1, so 0 means the rows are in order; the scan
    // stops at the first drop.
    for (size_t k = 1; k < n && firstOutOfOrder == 0; ++k) {
        if (positions[k] < positions[k - 1]) firstOutOfOrder = table.lines[k];
    }
    std::vector<size_t> order(n);
    std::iota(order.begin(), order.end(), size_t{0});
    if (firstOutOfOrder != 0) {
        out.sorted = true;
        // A stable sort keeps rows at equal positions in file order.
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return positions[a] < positions[b]; });
    }

    // Rows at one position become one, with the mean of their values.
    LineTally mergedLines;
    for (size_t k = 0; k < n;) {
        size_t end = k + 1;
        // Sums in long double for the mean. Positions 5, 5, 5 with values 1, 2, 4 become one row
        // with value 7/3, and increase positionsMerged by 1 and rowsMerged by 2.
        long double sum = values[order[k]];
        while (end < n && positions[order[end]] == positions[order[k]]) sum += values[order[end++]];
        const size_t count = end - k;
        out.series.positions.push_back(positions[order[k]]);
        // A lone row keeps its value exactly, without the round trip through long double.
        out.series.values.push_back(count == 1 ? values[order[k]] : static_cast<double>(sum / count));
        if (count > 1) {
            ++out.positionsMerged;
            out.rowsMerged += count - 1;
            for (size_t j = k; j < end; ++j) mergedLines.Add(table.lines[order[j]]);
        }
        k = end;
    }

    std::string summary = std::to_string(out.rowsRead) + " data " + (out.rowsRead == 1 ? "row" : "rows") +
                          " read, " + std::to_string(out.series.Count()) + " kept";
    out.notes.push_back(summary);
    if (out.rowsDropped > 0) {
        out.notes.push_back(Rows(out.rowsDropped) + " with a missing value dropped (" +
                            LineList(table.droppedLines) + ")");
    }
    if (out.decimalCommaRows > 0) {
        out.notes.push_back("Decimal commas read as decimal points in " + Rows(out.decimalCommaRows));
    }
    if (out.sorted) {
        out.notes.push_back("Rows not in order of position: sorted by position (line " +
                            std::to_string(firstOutOfOrder) + " is the first out of order)");
    }
    if (out.positionsMerged > 0) {
        const size_t p = out.positionsMerged;
        // rowsMerged + p counts every row involved; in the example above, 2 + 1 = 3 rows merged
        // into 1 row.
        out.notes.push_back(std::to_string(p) + (p == 1 ? " repeated position: " : " repeated positions: ") +
                            Rows(out.rowsMerged + p) + " merged into " + Rows(p) +
                            (p == 1 ? " with the mean of their values" : ", each with the mean of its rows' values") +
                            " (" + LineList(mergedLines) + ")");
    }
    const std::string skipped = DescribeSkippedInData(table.skippedInData);
    if (!skipped.empty()) out.notes.push_back(skipped);
    return out;
}

}  // namespace lumbo
