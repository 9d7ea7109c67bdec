// lumbo-cli's quality commands and options as a script sees them: the
// diagnostics of align, --strict and --report, the advice under a refusal,
// check's closing line, sweep's files.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>

#include "support/cli_runner.h"
#include "support/synthetic_record.h"
#include "support/temp_dir.h"

namespace {

using lumbo::testing::CliResult;
using lumbo::testing::ReadWholeFile;
using lumbo::testing::RunCli;
using lumbo::testing::TempDir;

size_t Lines(const std::string& text) { return static_cast<size_t>(std::count(text.begin(), text.end(), '\n')); }

// The synthetic record with tie points every 100 kyr (three interior ones).
class QualityCli : public ::testing::Test {
protected:
    static double Depth(double t) { return lumbo::testing::RecordDepth(t); }
    void SetUp() override { lumbo::testing::WriteSyntheticRecord(dir, 0.04, {0, 100, 200, 300, 400}); }
    TempDir dir;
};

TEST_F(QualityCli, AlignPrintsDiagnosticsAndStrictTurnsWarningsIntoStatusThree) {
    const CliResult good = RunCli(dir, "align data.txt target.txt tmodel.txt --all --rate-band 0.5 2 --strict");
    ASSERT_EQ(good.status, 0) << good.err;
    EXPECT_NE(good.err.find("Sub-model 4: pile-up 0 samples"), std::string::npos) << good.err;

    const CliResult piled = RunCli(dir, "align data.txt target.txt tmodel.txt --all --elasticity 1 --strict "
                                        "--report report.csv -o piled.txt");
    EXPECT_EQ(piled.status, 3) << piled.err;
    EXPECT_NE(piled.err.find("Warning: Sub-model 1: "), std::string::npos) << piled.err;
    EXPECT_NE(piled.err.find("share one age"), std::string::npos) << piled.err;
    // The files are written all the same; the report has one row per run.
    EXPECT_TRUE(std::filesystem::exists(dir.File("piled.txt")));
    const std::string report = ReadWholeFile(dir.File("report.csv"));
    EXPECT_EQ(Lines(report), 1u + 4u);
    EXPECT_EQ(report.rfind("submodel,min_rate,max_rate,", 0), 0u);
    EXPECT_NE(report.find(",pileup"), std::string::npos);

    // Without --strict the same warnings leave the status at 0.
    EXPECT_EQ(RunCli(dir, "align data.txt target.txt tmodel.txt --all --elasticity 1").status, 0);
}

TEST_F(QualityCli, ARefusalIsFollowedByItsAdvice) {
    const CliResult r = RunCli(dir, "align data.txt target.txt tmodel.txt --min-rate 0 -o out.txt");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("N_Local:0=0: Increase MaxV or decrease MinV!\nMin Sed. Rate must be above 0"),
              std::string::npos)
        << r.err;
}

TEST_F(QualityCli, BadQualityOptionsAreUsageErrors) {
    for (const char* args : {"align data.txt target.txt tmodel.txt --rate-band 2 1",
                             "align data.txt target.txt tmodel.txt --rate-band 0.5 2 --min-rate 0.01",
                             "align data.txt target.txt tmodel.txt --invert both",
                             "check data.txt target.txt", "check data.txt target.txt tmodel.txt --workers 0",
                             "check data.txt target.txt tmodel.txt --unit --window",
                             "sweep data.txt target.txt tmodel.txt --grid window=-1",
                             "sweep data.txt target.txt tmodel.txt --grid colour=red",
                             "sweep data.txt target.txt tmodel.txt --grid band=2-1",
                             // Values that look like options, and preprocessing given twice, as align refuses them.
                             "check data.txt target.txt tmodel.txt --taner data 0 0.1 -o",
                             "sweep data.txt target.txt tmodel.txt --spread -o",
                             "check data.txt target.txt tmodel.txt --detrend data --detrend data"}) {
        EXPECT_EQ(RunCli(dir, args).status, 2) << args;
    }
}

TEST_F(QualityCli, CheckEndsWithOneLineOverItsFolds) {
    const CliResult r = RunCli(dir, "check data.txt target.txt tmodel.txt --rate-band 0.5 2 --unit ka");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::regex last("\nLeave-one-out: Lumbo RMS [0-9.]+ ka, linear RMS [0-9.]+ ka over 3 folds\n$");
    EXPECT_TRUE(std::regex_search(r.out, last)) << r.out;
    EXPECT_EQ(Lines(r.out), 1u + 3u + 1u);  // header, folds, closing line

    dir.Write("two.txt", "0 0\n" + std::to_string(Depth(400)) + " 400\n");
    const CliResult none = RunCli(dir, "check data.txt target.txt two.txt");
    EXPECT_EQ(none.status, 1);
    EXPECT_NE(none.err.find("at least three tie points"), std::string::npos) << none.err;
}

TEST_F(QualityCli, SweepWritesTheRecommendedResultTheTableAndTheSpread) {
    const CliResult r = RunCli(dir, "sweep data.txt target.txt tmodel.txt --grid 'band=0.5-2;window=1,5;"
                                    "method=euclide,correlation;elasticity=1,100' -o best.txt --table table.csv "
                                    "--spread spread.txt --workers 2");
    ASSERT_EQ(r.status, 0) << r.err;
    // 2 windows x 2 methods x 2 elasticities, less Correlation with window 1.
    EXPECT_NE(r.err.find("Sweep: 6 settings (2 left out"), std::string::npos) << r.err;
    EXPECT_NE(r.out.find("Recommended: "), std::string::npos) << r.out;
    const std::string table = ReadWholeFile(dir.File("table.csv"));
    EXPECT_EQ(Lines(table), 1u + 6u);
    // Elasticity 1 piles samples up: those settings are flagged.
    EXPECT_NE(table.find(",1,euclide,1,off,"), std::string::npos) << table;
    for (const std::string& row : {std::string("1,0.5-2,1,euclide,1,off,")}) {
        const size_t at = table.find("\n" + row);
        ASSERT_NE(at, std::string::npos) << table;
        EXPECT_NE(table.substr(at, table.find('\n', at + 1) - at).find(",yes,\"pile-up"), std::string::npos);
    }
    const std::string result = ReadWholeFile(dir.File("best.txt"));
    const std::string data = ReadWholeFile(dir.File("data.txt"));
    EXPECT_EQ(Lines(result), 1u + Lines(data));
    const std::string spread = ReadWholeFile(dir.File("spread.txt"));
    EXPECT_EQ(spread.rfind("Depth Min_Time Median_Time Max_Time\n", 0), 0u);
    EXPECT_EQ(Lines(spread), 1u + Lines(data));
    std::istringstream rows(spread.substr(spread.find('\n') + 1));
    double depth, lo, mid, hi;
    while (rows >> depth >> lo >> mid >> hi) {
        EXPECT_LE(lo, mid);
        EXPECT_LE(mid, hi);
    }
}

}  // namespace
