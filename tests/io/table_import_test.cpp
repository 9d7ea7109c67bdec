// The table import: what archives hand out (metadata blocks, header lines,
// delimiters, decimal commas, missing values, names) read into two columns,
// rows dropped, sorted and merged with a note for each, and the faults named
// by file, line and column.
#include "io/table_import.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/errors.h"
#include "core/series_file.h"
#include "support/temp_dir.h"

namespace {

using lumbo::ImportedSeries;
using lumbo::ImportSeries;
using lumbo::SeriesImportRequest;
using lumbo::TableDelimiter;
using lumbo::testing::TempDir;

// Position and value are given as text, either a column number counted from 1 or a column name;
// the delimiter is detected unless one is passed, and the other request fields keep their
// defaults.
SeriesImportRequest Columns(const std::string& position, const std::string& value,
                            TableDelimiter delimiter = TableDelimiter::Detect) {
    SeriesImportRequest request;
    request.positionColumn = position;
    request.valueColumn = value;
    request.delimiter = delimiter;
    return request;
}

// Each note is followed by a newline, so a test can search all of them for a fragment with a
// single find.
std::string AllNotes(const ImportedSeries& s) {
    std::string all;
    for (const std::string& n : s.notes) all += n + "\n";
    return all;
}

// Holds the text of one file, the columns asked for, the two columns expected after rows are
// dropped, sorted and merged, and fragments that the notes must contain.
struct ReadCase {
    const char* name;
    const char* text;
    SeriesImportRequest request;
    std::vector<double> positions, values;
    std::vector<const char*> notes;  // each found in one of the notes
};

// For "delimiter chosen", forcing blanks keeps "1,5" a single cell, read as 1.5 by the
// decimal-comma rule, so the rows give positions 1.5 and 3.
TEST(TableImport, ReadsWhatArchivesHandOut) {
    // Merging takes the mean: position 2 has 20 and 21, giving 20.5, and position 3 has 30, 31 and
    // 35, giving 96 / 3 = 32, so 6 rows become 3. The markers NaN, NA, -999, -9999.0, -99999, n/a
    // and null all drop their rows, leaving positions 2 and 8. A comma inside quotes stays part of
    // the name, and asking for "age" then "depth" swaps the two columns.
    const ReadCase cases[] = {
        {"plain two columns", "1 10\n2 20\n3 30\n", Columns("1", "2"), {1, 2, 3}, {10, 20, 30},
         {"Read as a blank-separated table, data from line 1, no line of column names"}},
        {"csv with header, by name", "depth,age,d18O\n1,100,3.5\n2,200,3.6\n3,300,3.7\n", Columns("depth", "d18O"),
         {1, 2, 3}, {3.5, 3.6, 3.7}, {"comma-separated", "column names from line 1", "value: column 3 \"d18O\""}},
        {"semicolon with decimal comma", "Tiefe;Wert\n0,5;1,25\n1,5;2,5\n2,5;-3,75\n", Columns("1", "2"),
         {0.5, 1.5, 2.5}, {1.25, 2.5, -3.75}, {"semicolon-separated", "Decimal commas read as decimal points in 3 rows"}},
        {"tab with decimal comma", "0,5\t1,25\n1,5\t2\n", Columns("1", "2"), {0.5, 1.5}, {1.25, 2},
         {"tab-separated", "in 2 rows"}},
        {"blanks with decimal comma", "0,79 4,35\n1,01 5,07\n1,24 4,99\n", Columns("1", "2"), {0.79, 1.01, 1.24},
         {4.35, 5.07, 4.99}, {"blank-separated", "in 3 rows"}},
        {"quoted names holding the delimiter", "\"Depth, m\",\"Age, ka\"\n1,5\n2,6\n", Columns("age", "depth"),
         {5, 6}, {1, 2}, {"Position: column 2 \"Age, ka\"", "value: column 1 \"Depth, m\""}},
        {"citation lines before a tab header",
         "Please cite: Someone, A. (2005), A stack of 57 records, Journal, 20, PA1003.\n"
         "Unit notes follow\nTime (ka)\tBenthic d18O (per mil)\tStandard error (per mil)\n0\t3.23\t0.03\n"
         "1\t3.23\t0.04\n2\t3.18\t0.03\n",
         Columns("time", "benthic"), {0, 1, 2}, {3.23, 3.23, 3.18},
         {"column names from line 3", "Skipped 2 lines of text before the column names (lines 1, 2)"}},
        {"numpy savetxt header", "# depth age\n1 10\n2 20\n", Columns("age", "depth"), {10, 20}, {1, 2},
         {"column names from line 1 (a \"#\" line)"}},
        {"metadata block and names with units",
         "/* DATA DESCRIPTION:\nCitation:\tX (2001): 12 data points\n*/\nDepth sed [m]\tAge [ka BP]\n1\t10\n2\t20\n",
         Columns("depth sed", "age"), {1, 2}, {10, 20}, {"Skipped 3 lines of \"/* ... */\" metadata", "line 4"}},
        {"hash metadata with a declared marker",
         "# Title\n# Missing_Values: 999\n#\ndepth\tval\n1\t999\n2\t5\n3\t6\n", Columns("1", "2"), {2, 3}, {5, 6},
         {"Missing-value marker \"999\" as the file declares (line 2)",
          "1 row with a missing value dropped (line 5)", "Skipped 3 \"#\" metadata lines"}},
        {"every missing marker", "a b\n1 NaN\n2 5\n3 NA\n4 -999\n5 -9999.0\n6 -99999\n7 n/a\n8 6\n9 null\n",
         Columns("1", "2"), {2, 8}, {5, 6}, {"7 rows with a missing value dropped (lines 2, 4, 5, 6, 7, 8, 10)"}},
        {"empty cells between tabs", "1\t\t3\n2\t4\t5\n3\t6\t\n", Columns("1", "2"), {2, 3}, {4, 6},
         {"1 row with a missing value dropped (line 1)"}},
        {"unsorted rows", "3 30\n1 10\n2 20\n", Columns("1", "2"), {1, 2, 3}, {10, 20, 30},
         {"Rows not in order of position: sorted by position (line 2 is the first out of order)"}},
        {"repeated positions merged by the mean", "1 10\n2 20\n2 21\n3 30\n3 31\n3 35\n", Columns("1", "2"),
         {1, 2, 3}, {10, 20.5, 32}, {"2 repeated positions: 5 rows merged into 2 rows", "(lines 2, 3, 4, 5, 6)"}},
        {"a header with numbers for names", "depth 2000 2001\n1 5 6\n2 7 8\n3 9 10\n", Columns("3", "1"),
         {6, 8, 10}, {1, 2, 3}, {"column names from line 1"}},
        {"a label beside empty cells", "id,depth,v\nA,1,5\nB,,\nC,3,7\nD,4,8\n", Columns("depth", "v"), {1, 3, 4},
         {5, 7, 8}, {"column names from line 1", "1 row with a missing value dropped (line 3)"}},
        {"text column not taken", "id\tdepth\tv\nA-1\t1\t5\nA-2\t2\t6\n", Columns("depth", "v"), {1, 2}, {5, 6}, {}},
        {"byte order mark and CRLF", "\xEF\xBB\xBFx,y\r\n1,2\r\n3,4\r\n", Columns("x", "y"), {1, 3}, {2, 4},
         {"column names from line 1"}},
        {"empty and # lines among the data", "1 10\n\n2 20\n# gap\n3 30\n\n", Columns("1", "2"), {1, 2, 3},
         {10, 20, 30}, {"Skipped 2 empty or \"#\" lines among the data (lines 2, 4)"}},
        {"delimiter chosen", "1,5 2\n3 4\n", Columns("1", "2", TableDelimiter::Blanks), {1.5, 3}, {2, 4}, {}},
    };
    TempDir dir;
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The same file name is rewritten for every case, so each import sees only its own case's
        // text.
        const std::string file = dir.Write("t.txt", c.text);
        const ImportedSeries s = ImportSeries(file, c.request);
        EXPECT_EQ(s.series.positions, c.positions);
        EXPECT_EQ(s.series.values, c.values);
        const std::string notes = AllNotes(s);
        // Each expected fragment may appear anywhere in the joined notes; on a failure the whole
        // set of notes is printed, so what was said instead can be seen.
        for (const char* note : c.notes) EXPECT_NE(notes.find(note), std::string::npos) << note << " in\n" << notes;
    }
}

struct FaultCase {
    const char* name;
    const char* text;
    SeriesImportRequest request;
    const char* message;  // after "File \"<path>\""
};

// Each fault must raise InputError whose message starts with the quoted file path followed by the
// case's text, which places the fault by line and, where it applies, by column number and name.
TEST(TableImport, NamesTheFileLineAndColumnOfAFault) {
    // Faults on the last line after good rows show that every row is checked. Column numbers count
    // from 1, so 0 is refused just as 3 is, and "n.d." is neither a number nor one of the
    // missing-value markers.
    const FaultCase cases[] = {
        {"a word in a column taken", "d v\n1 5\n2 6\n3 7\n4 8\n5 n.d.\n", Columns("d", "v"),
         ", line 6, column 2 \"v\": \"n.d.\" is neither a number nor a missing value"},
        {"a number beyond doubles", "1 5\n2 6\n3 7\n4 1e999\n", Columns("1", "2"),
         ", line 4, column 2: \"1e999\" is beyond the range of numbers"},
        {"a blank-separated row short of a cell", "1 5 7\n2 6 8\n3 7 9\n4 8\n", Columns("1", "3"),
         ", line 4 has 2 cells where line 1 has 3: between blank-separated columns a gap cannot be placed"},
        {"a block never closed", "/* DATA DESCRIPTION:\nCitation: x\n1 2\n", Columns("1", "2"),
         ", line 1: the block opened by \"/*\" is never closed by \"*/\""},
        {"no numbers at all", "depth age\nnone here\n", Columns("1", "2"), " holds no table of numbers"},
        {"an empty file", "", Columns("1", "2"), " holds no table of numbers"},
        {"a column beyond the table", "1 2\n3 4\n", Columns("1", "3"),
         ", line 1: the table has 2 columns, counted from 1; column 3 is not one of them"},
        {"column 0", "1 2\n3 4\n", Columns("0", "2"), ", line 1: the table has 2 columns, counted from 1; column 0 is not one of them"},
        {"a name without names", "1 2\n3 4\n", Columns("depth", "2"),
         " has no line of column names: choose the column \"depth\" by its number (1 to 2)"},
        {"a name that is not there", "depth,age\n1,2\n3,4\n", Columns("d18O", "age"),
         ", line 1: no column is named \"d18O\"; the columns are 1 \"depth\", 2 \"age\""},
        {"an ambiguous start", "d18O,d13C\n1,2\n3,4\n", Columns("d1", "2"),
         ", line 1: \"d1\" starts several columns: 1 \"d18O\", 2 \"d13C\"; give more of the name, or the column's number"},
        {"names that do not line up", "Time (ka) d18O\n1 2\n3 4\n", Columns("time", "2"),
         ", line 1: its 3 names do not line up with the 2 blank-separated columns of line 2"},
        {"one column for both", "a b\n1 2\n3 4\n", Columns("a", "1"), ": the position and the value are both column 1"},
    };
    TempDir dir;
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = dir.Write("bad.txt", c.text);
        try {
            ImportSeries(file, c.request);
            // Reaching this line means nothing was thrown, and the case fails; an exception of
            // another type escapes the catch and fails the test as well.
            ADD_FAILURE() << "accepted";
        } catch (const lumbo::InputError& e) {
            // The check is for a prefix, so a message may carry more text after the expected part.
            EXPECT_EQ(std::string(e.what()).rfind("File \"" + file + "\"" + c.message, 0), 0u) << e.what();
        }
    }
}

// Shows the order of matching by name, ignoring case: the whole name first, so "depth" takes
// "Depth" though "Depth sed [m]" also starts with it; then the name without its bracketed unit, so
// "age" takes "Age [ka]" over "Ageing"; then a start that only one column has, as "agei".
TEST(TableImport, NamesMatchWholeThenWithoutUnitThenByAUniqueStart) {
    TempDir dir;
    const std::string file = dir.Write("n.tab", "Depth\tDepth sed [m]\tAge [ka]\tAgeing\tv\n1\t2\t3\t4\t0\n5\t6\t7\t8\t0\n");
    struct {
        const char* asked;
        double first;
    } cases[] = {{"depth", 1}, {"DEPTH SED", 2}, {"depth sed [m]", 2}, {"age", 3}, {"ageing", 4}, {"agei", 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.asked);
        EXPECT_EQ(ImportSeries(file, Columns(c.asked, "v")).series.positions.front(), c.first);
    }
    EXPECT_THROW(ImportSeries(file, Columns("dep", "v")), lumbo::InputError);  // two names start so
}

// Overlong lines and input that never ends are refused as InputError, while a file that cannot be
// opened raises FileError.
TEST(TableImport, BoundedLikeThePlainReader) {
    TempDir dir;
    // The third line is five characters over kMaxLineLength, and the message is expected to give
    // the limit as 1048576.
    const std::string file = dir.Write("long.txt", "1 2\n3 4\n" + std::string(lumbo::kMaxLineLength + 5, '7') + "\n");
    try {
        ImportSeries(file, Columns("1", "2"));
        ADD_FAILURE() << "accepted";
    } catch (const lumbo::InputError& e) {
        EXPECT_NE(std::string(e.what()).find(", line 3 is longer than 1048576 characters"), std::string::npos);
    }
    // /dev/zero never ends and holds no newline, so this passes only if reading stops at the
    // length bound.
    EXPECT_THROW(ImportSeries("/dev/zero", Columns("1", "2")), lumbo::InputError);
    EXPECT_THROW(ImportSeries(dir.File("none.txt"), Columns("1", "2")), lumbo::FileError);
}

// Both archive-style files hold 41 rows: 2 are dropped for missing values and 1 is removed by
// merging a repeated depth, leaving 41 - 2 - 1 = 38 in the series.
TEST(TableImport, TheHandMadeArchiveFilesReadAsTheirNotesSay) {
    const std::string data = LUMBO_TEST_DATA_DIR;
    const ImportedSeries pangaea = ImportSeries(data + "/pangaea_style_607.tab", Columns("depth", "3"));
    EXPECT_EQ(pangaea.rowsRead, 41u);
    EXPECT_EQ(pangaea.rowsDropped, 2u);
    EXPECT_EQ(pangaea.rowsMerged, 1u);
    EXPECT_EQ(pangaea.series.Count(), 38u);
    EXPECT_EQ(pangaea.layout.headerLine, 14u);
    EXPECT_DOUBLE_EQ(pangaea.series.values[9], (4.58 + 4.64) / 2);  // 3.02 m measured twice

    const ImportedSeries noaa = ImportSeries(data + "/noaa_style_607.txt", Columns("depth", "d18O"));
    EXPECT_EQ(noaa.rowsRead, 41u);
    EXPECT_EQ(noaa.rowsDropped, 2u);
    EXPECT_EQ(noaa.rowsMerged, 1u);
    // The NOAA-style file declares -999 as its missing marker, and all of its 48 "#" lines are
    // counted.
    EXPECT_EQ(noaa.layout.fileMarkers, std::vector<std::string>{"-999"});
    EXPECT_EQ(noaa.layout.hashLines, 48u);
}

// A default request must reproduce ReadSeriesFile exactly on the plain resource files, with
// nothing dropped, merged or sorted.
TEST(TableImport, APlainFileImportsAsThePlainReaderReadsIt) {
    for (const char* name : {"data_ex0.txt", "target_ex1.txt", "tmodel_ex2.txt", "La2004ecc.txt"}) {
        SCOPED_TRACE(name);
        const std::string file = std::string(LUMBO_RESOURCES_DIR) + "/" + name;
        const lumbo::SeriesFile plain = lumbo::ReadSeriesFile(file);
        const ImportedSeries imported = ImportSeries(file, SeriesImportRequest{});
        EXPECT_EQ(imported.series.positions, plain.positions);
        EXPECT_EQ(imported.series.values, plain.values);
        EXPECT_EQ(imported.rowsDropped + imported.rowsMerged, 0u);
        // These files are already in order of position, so no sorting is reported.
        EXPECT_FALSE(imported.sorted);
    }
}

// The pair splits at one comma into position and value, and a name may contain blanks; a missing
// part, a third part or empty text is refused.
TEST(TableImport, ColumnPairsAreTwoNonEmptyParts) {
    SeriesImportRequest r;
    EXPECT_TRUE(lumbo::ParseColumnPair("Depth sed,3", r));
    EXPECT_EQ(r.positionColumn, "Depth sed");
    EXPECT_EQ(r.valueColumn, "3");
    for (const char* bad : {"1", "1,", ",2", "1,2,3", ""}) EXPECT_FALSE(lumbo::ParseColumnPair(bad, r)) << bad;
}

}  // namespace
