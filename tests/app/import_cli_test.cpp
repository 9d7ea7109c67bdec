// lumbo-cli import and ages as a script runs them: what they write, what
// they say on standard error, their exit statuses, and nothing written half.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/lumbo_version.h"
#include "core/sha256.h"
#include "core/working_state.h"
#include "io/param_file.h"
#include "io/result_file.h"
#include "io/table_import.h"
#include "support/cli_runner.h"
#include "support/synthetic_record.h"
#include "support/temp_dir.h"

namespace {

using lumbo::testing::CliResult;
using lumbo::testing::ReadWholeFile;
using lumbo::testing::RunCli;
using lumbo::testing::TempDir;

// Folder of test input tables, fixed when the tests are built.
const std::string kData = LUMBO_TEST_DATA_DIR;

// The lines of a text that do not start with "#".
std::string WithoutComments(const std::string& text) {
    // Each line is taken with its newline and kept only when its first character is not '#'. An
    // empty line starts with '\n' and is kept.
    std::string out;
    size_t pos = 0;
    while (pos < text.size()) {
        const size_t end = text.find('\n', pos);
        const std::string line = text.substr(pos, end - pos + 1);
        if (line[0] != '#') out += line;
        pos = end + 1;
    }
    return out;
}

TEST(ImportCommand, WritesTheTwoColumnsTakenAndSaysWhatItDid) {
    TempDir dir;
    // One column is picked by its quoted name and the other by its number, 3.
    const CliResult r = RunCli(dir, "import '" + kData + "/pangaea_style_607.tab' --columns 'depth sed',3");
    ASSERT_EQ(r.status, 0) << r.err;
    // Numbers are printed with 17 significant digits, enough for a double to read back exactly:
    // 0.79 appears as 0.79000000000000004.
    EXPECT_EQ(r.out.rfind("0.79000000000000004 4.3499999999999996\n1.01 5.0700000000000003\n", 0), 0u) << r.out;
    // Each note must appear on standard error, leaving standard output for the series alone.
    for (const char* note : {"Read as a tab-separated table, data from line 15, column names from line 14",
                             "Skipped 13 lines of \"/* ... */\" metadata", "41 data rows read, 38 kept",
                             "2 rows with a missing value dropped (lines 21, 39)",
                             "1 repeated position: 2 rows merged into 1 row with the mean of their values"}) {
        EXPECT_NE(r.err.find(note), std::string::npos) << note << " in\n" << r.err;
    }

    // -o writes the same bytes, LF line ends; what a loader reads back is the import.
    const CliResult toFile = RunCli(dir, "import '" + kData + "/noaa_style_607.txt' --columns depth,d18O -o out.txt");
    ASSERT_EQ(toFile.status, 0) << toFile.err;
    EXPECT_NE(toFile.out.find("Series written to " + dir.File("out.txt")), std::string::npos);
    // The library import of the same table is the reference. The file written by -o, read back by
    // the series loader, must give identical positions and values.
    const lumbo::ImportedSeries expected =
        lumbo::ImportSeries(kData + "/noaa_style_607.txt", lumbo::SeriesImportRequest{"depth", "d18O"});
    const lumbo::SeriesFile back = lumbo::ReadSeriesFile(dir.File("out.txt"));
    EXPECT_EQ(back.positions, expected.series.positions);
    EXPECT_EQ(back.values, expected.series.values);
    EXPECT_EQ(ReadWholeFile(dir.File("out.txt")).find('\r'), std::string::npos);
}

TEST(ImportCommand, ExitStatusesAndNothingWrittenHalf) {
    TempDir dir;
    dir.Write("good.csv", "depth,value\n1,5\n2,6\n3,7\n");
    dir.Write("word.csv", "depth,value\n1,5\n2,6\n3,7\n4,8\n5,n.d.\n");
    // NaN counts as a missing value, so only one row is left.
    dir.Write("one.csv", "depth,value\n1,5\n2,NaN\n");
    // A first row of data with a cell that is not a number is no header.
    dir.Write("nd-first.csv", "0.5,n.d.\n1,5\n2,6\n3,7\n");
    // The quoted cell "1,5" is one field holding a comma, not two numbers.
    dir.Write("quoted-first.csv", "\"1,5\",2\n2,3\n3,4\n4,5\n");
    // Status 2 marks a table or option the command refuses. Status 1 marks a file it cannot open.
    const struct {
        std::string args;
        int status;
        const char* message;
    } cases[] = {
        {"import word.csv -o out.txt", 2, "Error: File \"word.csv\", line 6, column 2 \"value\": \"n.d.\" is neither"},
        {"import nd-first.csv -o out.txt", 2, "Error: File \"nd-first.csv\", line 1, column 2: \"n.d.\" is neither"},
        {"import quoted-first.csv -o out.txt", 2, "Error: File \"quoted-first.csv\", line 1, column 1: \"1,5\" is neither"},
        {"import good.csv --columns depth,age -o out.txt", 2, "no column is named \"age\""},
        {"import one.csv -o out.txt", 2, "Error: File \"one.csv\" keeps 1 row: a series needs at least two samples"},
        {"import none.csv -o out.txt", 1, "Error: cannot open \"none.csv\""},
        {"import good.csv --columns depth -o out.txt", 2, "--columns needs two columns X,Y"},
        {"import good.csv --delimiter pipe", 2, "--delimiter needs tab, comma, semicolon, blanks or detect"},
        {"import good.csv good.csv", 2, "import takes one table file (2 given)"},
        {"import good.csv --columns 1,2 --columns 1,2", 2, "--columns given twice"},
        {"import good.csv -o", 2, "option -o needs a value"},
    };
    for (const auto& c : cases) {
        // out.txt is rewritten before each case, so each check sees whether this case touched it.
        dir.Write("out.txt", "before\n");
        const CliResult r = RunCli(dir, c.args);
        EXPECT_EQ(r.status, c.status) << c.args << "\n" << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << "\n" << r.err;
        EXPECT_EQ(ReadWholeFile(dir.File("out.txt")), "before\n") << c.args;
        // A failed import prints nothing to standard output, not even part of a series.
        EXPECT_EQ(r.out, "") << c.args;
    }
}

// The three files of the synthetic record as archives would hand them out:
// metadata, names, a column of labels, commas or semicolons with decimal
// commas; the numbers are those of the plain files.
void WriteArchiveShapedCopies(TempDir& dir) {
    // Splits each plain line at its first blank into position and value, and passes the two to row
    // to build the new line. head goes first. The plain files must use one space between the two
    // values and end each line with a newline.
    const auto copy = [&](const std::string& from, const std::string& to, const std::string& head,
                          const std::function<std::string(const std::string&, const std::string&)>& row) {
        const std::string text = ReadWholeFile(dir.File(from));
        std::string out = head;
        size_t pos = 0;
        while (pos < text.size()) {
            const size_t end = text.find('\n', pos);
            const std::string line = text.substr(pos, end - pos);
            const size_t blank = line.find(' ');
            out += row(line.substr(0, blank), line.substr(blank + 1));
            pos = end + 1;
        }
        dir.Write(to, out);
    };
    copy("data.txt", "data.tab", "/* DATA DESCRIPTION:\nCitation:\tsynthetic\n*/\nDepth [m]\tSample\tValue\n",
         [](const std::string& a, const std::string& b) { return a + "\tS\t" + b + "\n"; });
    // Replaces every '.' with ',', so "0.25" becomes "0,25".
    const auto comma = [](std::string s) {
        for (char& c : s) c = c == '.' ? ',' : c;
        return s;
    };
    // The target becomes semicolon-separated with decimal commas, after a comment line and a
    // header.
    copy("target.txt", "target.csv", "# a target\nage;value\n",
         [&](const std::string& a, const std::string& b) { return comma(a) + ";" + comma(b) + "\n"; });
    copy("tmodel.txt", "tmodel.csv", "depth,age\n",
         [](const std::string& a, const std::string& b) { return a + "," + b + "\n"; });
}

// Each command run on the plain files and on the archive-shaped copies must give byte-identical
// output. The copies' columns are picked by name for data and target and by number for the time
// model.
TEST(ColumnsOptions, AlignAndCheckReadTablesAsTheirPlainFiles) {
    TempDir dir;
    lumbo::testing::WriteSyntheticRecord(dir, 0.05, {0, 100, 200, 300, 400});
    WriteArchiveShapedCopies(dir);
    const std::string columns = " --data-columns depth,value --target-columns age,value --tmodel-columns 1,2";

    const CliResult plain = RunCli(dir, "align data.txt target.txt tmodel.txt --all -o plain.txt");
    const CliResult tables = RunCli(dir, "align data.tab target.csv tmodel.csv --all -o tables.txt" + columns);
    ASSERT_EQ(plain.status, 0) << plain.err;
    ASSERT_EQ(tables.status, 0) << tables.err;
    EXPECT_EQ(ReadWholeFile(dir.File("tables.txt")), ReadWholeFile(dir.File("plain.txt")));
    // The target import must report on standard error that it read decimal commas as points.
    EXPECT_NE(tables.err.find("Import \"target.csv\": Decimal commas read as decimal points in 401 rows"),
              std::string::npos) << tables.err;

    const CliResult checkPlain = RunCli(dir, "check data.txt target.txt tmodel.txt --workers 1");
    const CliResult checkTables = RunCli(dir, "check data.tab target.csv tmodel.csv --workers 1" + columns);
    ASSERT_EQ(checkPlain.status, 0) << checkPlain.err;
    EXPECT_EQ(checkTables.out, checkPlain.out);

    // The same sub-model, sample count, seed and single worker for both runs, so their interval
    // tables can be compared byte for byte.
    const std::string posterior = " --submodel 2 --samples 50 --seed 3 --workers 1 --intervals ";
    ASSERT_EQ(RunCli(dir, "posterior data.txt target.txt tmodel.txt" + posterior + "plain.csv").status, 0);
    const CliResult posteriorTables = RunCli(dir, "posterior data.tab target.csv tmodel.csv" + posterior + "tables.csv" + columns);
    ASSERT_EQ(posteriorTables.status, 0) << posteriorTables.err;
    EXPECT_EQ(ReadWholeFile(dir.File("tables.csv")), ReadWholeFile(dir.File("plain.csv")));

    // A table the import cannot take ends the command as a bad file does.
    const CliResult bad = RunCli(dir, "align data.tab target.csv tmodel.csv -o bad.txt --data-columns depth,sample");
    EXPECT_EQ(bad.status, 1);
    EXPECT_NE(bad.err.find("column 2 \"Sample\": \"S\" is neither a number nor a missing value"), std::string::npos)
        << bad.err;
    // A column option alongside --project, or one giving a single column, is a usage error.
    EXPECT_EQ(RunCli(dir, "align --project p.lmb --data-columns 1,2").status, 2);
    EXPECT_EQ(RunCli(dir, "posterior --project p.lmb --data-columns 1,2").status, 2);
    EXPECT_EQ(RunCli(dir, "sweep data.tab target.csv tmodel.csv --data-columns 1").status, 2);
}

// A result file with depths 1 to 4 at ages 10, 20, 40, 40 (a pile-up at the end).
std::string ResultFile() {
    // Each row is written with the result file's own number format. The last two columns are fixed
    // at 0.5 and -0.25.
    std::string text = std::string(lumbo::kResultHeader) + "\n";
    const double rows[4][2] = {{1, 10}, {2, 20}, {3, 40}, {4, 40}};
    for (const auto& row : rows) {
        text += lumbo::FormatResultNumber(row[0]) + " " + lumbo::FormatResultNumber(row[1]) + " " +
                lumbo::FormatResultNumber(0.5) + " " + lumbo::FormatResultNumber(-0.25) + "\n";
    }
    return text;
}

class AgesCommand : public ::testing::Test {
protected:
    void SetUp() override {
        dir.Write("result.txt", ResultFile());
        // A and E share depth 1.5, B has no depth, C lies between two rows of equal age, and D
        // lies above the first result depth.
        dir.Write("samples.csv", "sample,depth_m\nA,1.5\nB,\nC,3.25\nD,0.5\nE,1.5\n");
        // The spread table covers only depths 1 to 3.
        dir.Write("spread.txt", "Depth Min_Time Median_Time Max_Time\n1 9 10 12\n3 38 40 41\n");
        // The comment line must be skipped. This table covers depths 1 to 5.
        dir.Write("posterior.csv", "# made by a posterior run\ndepth,age_median,age_p2.5\n1,10,8\n5,50,40\n");
    }
    TempDir dir;
};

TEST_F(AgesCommand, AgesRatesAndIntervalsAtTheSampleDepths) {
    const CliResult r = RunCli(dir, "ages result.txt --at samples.csv --column depth --spread spread.txt "
                                    "--intervals posterior.csv -o ages.csv");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string csv = ReadWholeFile(dir.File("ages.csv"));
    // Tracing 1.5: age 10 + 0.5 × 10 = 15, and rate 1 depth / 10 age = 0.1. Tracing 3.25: ages 40
    // and 40 give 40 with Inf rate. Posterior p2.5 at 3.25 is 8 + 0.5625 × 32 = 26. Spread min at
    // 1.5 is 9 + 0.25 × 29 = 16.25, and 3.25 lies past the spread, so NaN. The missing depth is
    // dropped, and duplicates keep their order.
    EXPECT_EQ(WithoutComments(csv),
              "depth,age,rate,age_median,age_p2.5,settings_age_min,settings_age_median,settings_age_max\n"
              "1.5,15,0.1,15,12,16.25,17.5,19.25\n"
              "3.25,40,Inf,32.5,26,NaN,NaN,NaN\n"
              "0.5,NaN,NaN,NaN,NaN,NaN,NaN,NaN\n"
              "1.5,15,0.1,15,12,16.25,17.5,19.25\n");
    // The header records the command line, plus the size and SHA-256 of each input read.
    for (const std::string& line : {
             "# Lumbo " + std::string(lumbo::kLumboVersion) + ": ages and sedimentation rates at depths\n",
             std::string("# command: lumbo-cli ages result.txt --at samples.csv --column depth --spread spread.txt "
                         "--intervals posterior.csv -o ages.csv\n"),
             "# result \"result.txt\": " + std::to_string(ResultFile().size()) + " bytes, SHA-256 " +
                 lumbo::Sha256Hex(ResultFile()) + "; depth and age from its Depth and Time columns, 4 rows",
             "# depths \"samples.csv\": " + std::to_string(ReadWholeFile(dir.File("samples.csv")).size()) +
                 " bytes, SHA-256 " + lumbo::Sha256Hex(ReadWholeFile(dir.File("samples.csv"))) +
                 "; 4 depths from its column 2 \"depth_m\"\n",
             std::string("# spread \"spread.txt\""), std::string("# intervals \"posterior.csv\""),
             std::string("# note: depths: 1 row with a missing depth dropped (line 3)\n"),
             std::string("# note: 1 of 4 depths outside the result's depths 1 to 4: age and rate NaN\n")}) {
        EXPECT_NE(csv.find(line), std::string::npos) << line << "\nin\n" << csv;
    }
    // The note on the dropped row also goes to standard error.
    EXPECT_NE(r.err.find("Ages: depths: 1 row with a missing depth dropped (line 3)"), std::string::npos) << r.err;
}

TEST_F(AgesCommand, RecordsEverySubModelsSettingsFromAParameterFile) {
    lumbo::WorkingState state;
    lumbo::InitialiseWorkingState(state);
    // Three tie points give two sub-models, matching the two settings entries below.
    state.tiePointCount = 3;
    state.currentSubModel = 2;
    state.subModelSettings.resize(2);
    state.subModelSettings[0].minRate = 0.01;
    state.subModelSettings[0].maxRate = 0.4;
    state.subModelSettings[1].windowLength = 15;
    // A cost method of 1 prints as Correlation; sub-model 1's unchanged value prints as Euclide.
    state.subModelSettings[1].costMethod = 1;
    state.subModelSettings[1].allowHiatuses = true;
    lumbo::SaveParams(state, dir.File("run.params"));
    // No -o, so the table and its header go to standard output, which is searched below.
    const CliResult r = RunCli(dir, "ages result.txt --at samples.csv --column 2 --params run.params");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("# params \"run.params\": 148 bytes, SHA-256 "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("; current sub-model 2, "), std::string::npos);
    EXPECT_NE(r.out.find("# sub-model 1: Min Sed. Rate 0.01, Max Sed. Rate 0.4, Window length 1, Cost method "
                         "Euclide, Elasticity (dv/dt) 100, Allow Hiatuses no\n"),
              std::string::npos);
    // The fields set here are shown; the rest show whatever initialisation gave them, such as
    // rates of 0.
    EXPECT_NE(r.out.find("# sub-model 2: Min Sed. Rate 0, Max Sed. Rate 0, Window length 15, Cost method "
                         "Correlation, Elasticity (dv/dt) 100, Allow Hiatuses yes\n"),
              std::string::npos);
}

TEST_F(AgesCommand, ExitStatusesAndNothingWrittenHalf) {
    dir.Write("unsorted.txt", std::string(lumbo::kResultHeader) + "\n1 10 0 0\n3 20 0 0\n2 30 0 0\n");
    const struct {
        std::string args;
        int status;
        const char* message;
    } cases[] = {
        {"ages unsorted.txt --at samples.csv --column 2", 2,
         "File \"unsorted.txt\", lines 3 and 4 hold 3 and 2: the depths must increase"},
        {"ages result.txt --at samples.csv --column 1", 2,
         "File \"samples.csv\", line 2, column 1 \"sample\": \"A\" is neither a number nor a missing value"},
        {"ages result.txt --at samples.csv --column 2 --spread posterior.csv", 2, "no column is named \"Min_Time\""},
        {"ages samples.csv --at samples.csv --column 2", 2, "no column is named \"Time\""},
        {"ages result.txt --at none.csv", 1, "cannot open \"none.csv\""},
        {"ages result.txt --at samples.csv --column 2 --params result.txt", 2, "result.txt"},
        {"ages result.txt", 2, "ages needs --at DEPTHS"},
        {"ages result.txt --at samples.csv --params a --project b", 2, "--params and --project: give one of them"},
        {"ages result.txt --at samples.csv --width 3", 2, "unknown option --width"},
    };
    for (const auto& c : cases) {
        dir.Write("out.csv", "before\n");
        // -o out.csv is added to every case. The file must still hold "before" afterwards, so
        // nothing is written half.
        const CliResult r = RunCli(dir, c.args + " -o out.csv");
        EXPECT_EQ(r.status, c.status) << c.args << "\n" << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << "\n" << r.err;
        EXPECT_EQ(ReadWholeFile(dir.File("out.csv")), "before\n") << c.args;
    }
}

}  // namespace
