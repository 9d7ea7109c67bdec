// lumbo_import(), lumbo_ages_at() and the result file: a series taken from a
// table as archives hand it out (the table import of lumbo-cli import), ages
// and rates at a user's depths (lumbo-cli ages), with the same checks, notes
// and bytes as the command line.
#include <cmath>

#include "core/lumbo_version.h"
#include "core/numbers.h"
#include "core/series_checks.h"
#include "io/ages_inputs.h"
#include "io/ages_table.h"
#include "io/provenance.h"
#include "io/result_file.h"
#include "io/table_cells.h"
#include "io/table_import.h"
#include "request.h"
#include "to_r.h"

using namespace lumbo;
using namespace lumbo::r;

// [[Rcpp::export]]
SEXP engine_import(std::string file, std::string columns, std::string delimiter) {
    return Guarded([&]() -> SEXP {
        SeriesImportRequest request;
        // Both words are checked before the file is opened, so a bad word fails without reading
        // anything.
        if (!ParseColumnPair(columns, request)) {
            Usage("columns needs two columns X,Y (numbers from 1, or names), not \"" + columns + "\"");
        }
        if (!DelimiterFromWord(delimiter, request.delimiter)) {
            Usage("delimiter needs tab, comma, semicolon, blanks or detect, not \"" + delimiter + "\"");
        }
        const ImportedSeries imported = ImportSeries(file, request);
        // As lumbo-cli import: a series too short for any loader is refused.
        const std::string few = TooFewSamples(imported.series.Count(), "row");
        if (!few.empty()) throw InputError("File \"" + file + "\" keeps " + few);
        std::vector<std::string> names;
        // Names are returned only when the layout marks them usable. An index past the known names
        // gives "", and unusable names give an empty vector.
        if (imported.layout.namesUsable) {
            for (size_t i : {imported.positionIndex, imported.valueIndex}) {
                names.push_back(i < imported.layout.columnNames.size() ? imported.layout.columnNames[i] : "");
            }
        }
        return NamedList()
            .Add("positions", imported.series.positions)
            .Add("values", imported.series.values)
            .Add("names", names)
            .Add("columns", std::vector<int>{static_cast<int>(imported.positionIndex) + 1,
                                             static_cast<int>(imported.valueIndex) + 1})
            .Add("notes", imported.notes)
            .Add("rows_read", static_cast<double>(imported.rowsRead))
            .Add("rows_dropped", static_cast<double>(imported.rowsDropped))
            .Add("rows_merged", static_cast<double>(imported.rowsMerged))
            .Add("sorted", imported.sorted)
            .Add("delimiter", DelimiterWord(imported.layout.delimiter))
            .List();
    });
}

namespace lumbo::r {

namespace {

// Reads front and back, so the vector must not be empty. Rows hold at least two entries, and a
// posterior given from R is checked for depths before this is called.
std::string Range(const std::vector<double>& depths) {
    return FormatGeneral(depths.front()) + " to " + FormatGeneral(depths.back());
}

// A model handed over as depth and age: rows that are not finite numbers
// dropped (as a result file's "Nan" rows are), the rest checked as a result
// file's rows are.
ModelRows RowsFromVectors(const std::vector<double>& d, const std::vector<double>& a) {
    ModelRows rows;
    std::vector<size_t> numbers;
    // Pairs only up to the shorter vector. Row numbers are kept counted from 1 so that order
    // errors can name them.
    for (size_t i = 0; i < d.size() && i < a.size(); ++i) {
        if (!std::isfinite(d[i]) || !std::isfinite(a[i])) continue;
        rows.depths.push_back(d[i]);
        rows.ages.push_back(a[i]);
        numbers.push_back(i + 1);
    }
    // The count is taken against the depth vector. For example, 5 depths and 4 ages, all finite,
    // keep 4 rows and note that 1 was left out.
    if (rows.depths.size() < d.size()) {
        rows.notes.push_back(std::to_string(d.size() - rows.depths.size()) +
                             " row(s) without a finite depth or age left out");
    }
    if (rows.depths.size() < 2) {
        throw InputError("The model holds " + std::to_string(rows.depths.size()) +
                         " row(s) of depth and age: ages need at least two");
    }
    std::string order = DepthsOutOfOrder(rows.depths, numbers);
    if (order.rfind("lines ", 0) == 0) order.replace(0, 5, "rows");
    if (!order.empty()) throw InputError("The model, " + order);
    return rows;
}

}  // namespace

}  // namespace lumbo::r

// model: list(file = ) or list(depth = , age = ); depths: list(file = ,
// column = ) or list(depth = ); intervals: list(file = ) or list(depth = ,
// columns = list(name = values, ...)), or NULL.

// [[Rcpp::export]]
SEXP engine_ages_at(Rcpp::List model, Rcpp::List depths, Rcpp::Nullable<Rcpp::List> intervals) {
    return Guarded([&]() -> SEXP {
        std::vector<std::string> notes;
        // The comment lines start with the version line and the command line. The result and
        // depths lines are inserted at positions 2 and 3 once they are known. Any intervals line
        // pushed earlier therefore ends up after them, followed by the method line and the notes.
        std::vector<std::string> comments = {VersionLine("ages and sedimentation rates at depths"),
                                             "command: lumbo_ages_at (R)"};
        SEXP modelFile = Element(model, "file");
        const ModelRows rows =
            !Rf_isNull(modelFile)
                ? ReadResultRows(Rcpp::as<std::string>(modelFile))
                : RowsFromVectors(Rcpp::as<std::vector<double>>(Element(model, "depth")),
                                  Rcpp::as<std::vector<double>>(Element(model, "age")));
        DepthList asked;
        SEXP depthsFile = Element(depths, "file");
        if (!Rf_isNull(depthsFile)) {
            // A depth file needs a column name, and that name is reported in the depths comment.
            asked = ReadDepthList(Rcpp::as<std::string>(depthsFile), Rcpp::as<std::string>(Element(depths, "column")));
        } else {
            asked.depths = Rcpp::as<std::vector<double>>(Element(depths, "depth"));
        }
        std::vector<DepthIndexedColumns> tables;
        // Intervals are optional; without them, only ages and rates are computed.
        if (intervals.isNotNull()) {
            const Rcpp::List given(intervals.get());
            SEXP file = Element(given, "file");
            if (!Rf_isNull(file)) {
                tables.push_back(ReadIntervalTable(Rcpp::as<std::string>(file)));
                comments.push_back(FileLine("intervals", Rcpp::as<std::string>(file),
                                            "posterior intervals by depth, depths " + Range(tables.back().depths)));
            } else {
                DepthIndexedColumns t;
                t.source = "the posterior given";
                t.depths = Rcpp::as<std::vector<double>>(Element(given, "depth"));
                const Rcpp::List columns(Element(given, "columns"));
                const Rcpp::CharacterVector names = columns.names();
                // Each named element of "columns" becomes one table column, named as in the R
                // list.
                for (R_xlen_t c = 0; c < columns.size(); ++c) {
                    t.names.push_back(Rcpp::as<std::string>(names[c]));
                    t.columns.push_back(Rcpp::as<std::vector<double>>(columns[c]));
                }
                // An empty depth vector is refused before Range would read its front and back.
                if (t.depths.empty()) throw InputError("The posterior given holds no depth");
                comments.push_back("intervals: the posterior given; depths " + Range(t.depths));
                tables.push_back(std::move(t));
            }
        }
        const std::string modelDetail = "depth and age from its Depth and Time columns, " +
                                        std::to_string(rows.depths.size()) + " rows, depths " + Range(rows.depths);
        // Inserted after the version and command lines, whether the model came from a file or from
        // vectors.
        comments.insert(comments.begin() + 2, !Rf_isNull(modelFile)
                                                  ? FileLine("result", Rcpp::as<std::string>(modelFile), modelDetail)
                                                  : "result: data frame; " + modelDetail);
        for (const std::string& n : rows.notes) notes.push_back("result: " + n);
        const std::string count = std::to_string(asked.depths.size()) + " depths";
        // Goes at position 3, so the depths line follows the result line and comes before any
        // intervals line.
        comments.insert(comments.begin() + 3,
                        !Rf_isNull(depthsFile)
                            ? FileLine("depths", Rcpp::as<std::string>(depthsFile), count + " from its " + asked.column)
                            : "depths: " + count + " given as a vector");
        for (const std::string& n : asked.notes) notes.push_back("depths: " + n);
        const AgesAtDepths table = ComputeAgesAtDepths(rows.depths, rows.ages, asked.depths, tables);
        comments.push_back(kAgesMethod);
        // Notes on depths outside the model or intervals come after the result and depths notes.
        // Every note is also repeated as a "note: " comment line in the CSV.
        for (const std::string& n : OutsideNotes(table, rows.depths, tables, asked.depths.size())) notes.push_back(n);
        for (const std::string& n : notes) comments.push_back("note: " + n);
        // The columns come back as a named R list, in the table's own order.
        Rcpp::List columns(table.columns.size());
        for (size_t c = 0; c < table.columns.size(); ++c) columns[c] = Rcpp::wrap(table.columns[c]);
        columns.names() = Rcpp::wrap(table.names);
        return NamedList()
            .Add("columns", columns)
            .Add("notes", notes)
            .Add("csv", FormatAgesCsv(comments, table))
            .List();
    });
}

// A table of depth, age, data value and target value written as a result
// file, exactly as the runs write theirs (whole or not at all).
// [[Rcpp::export]]
SEXP engine_write_result(std::string file, Rcpp::NumericMatrix table) {
    return Guarded([&]() -> SEXP {
        // Requires exactly four columns; any number of rows is taken as it is.
        if (table.ncol() != 4) Usage("a result table has 4 columns (depth, age, data value, target value)");
        // A fresh WorkingState holds only the row count and the result matrix that SaveResult
        // writes.
        WorkingState state;
        state.dataCount = table.nrow();
        state.result.Resize(state.dataCount, 4);
        for (int32_t r = 0; r < state.dataCount; ++r) {
            for (int32_t c = 0; c < 4; ++c) state.result[r][c] = table(r, c);
        }
        SaveResult(state, file);
        return R_NilValue;
    });
}

// [[Rcpp::export]]
std::string engine_version() { return kLumboVersion; }
