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
#include <thread>

#include "support/cli_runner.h"
#include "support/synthetic_record.h"
#include "support/temp_dir.h"

namespace {

using lumbo::testing::CliResult;
using lumbo::testing::ReadWholeFile;
using lumbo::testing::RunCli;
using lumbo::testing::RunCliLimited;
using lumbo::testing::TempDir;
namespace fs = std::filesystem;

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

// Inversion is advised once, from the whole model, by align, check and
// sweep alike; data that follow the target get no such line.
TEST_F(QualityCli, InversionIsAdvisedOnceFromTheWholeModel) {
    const std::string advice = "Warning: the whole model: data and target run opposite over the whole model";
    const auto count = [&](const std::string& err) {
        size_t n = 0;
        for (size_t at = err.find(advice); at != std::string::npos; at = err.find(advice, at + 1)) ++n;
        return n;
    };
    const CliResult plain = RunCli(dir, "align data.txt target.txt tmodel.txt --all --rate-band 0.5 2 --strict");
    EXPECT_EQ(plain.status, 0) << plain.err;
    EXPECT_EQ(count(plain.err), 0u) << plain.err;

    const CliResult inverted =
        RunCli(dir, "align data.txt target.txt tmodel.txt --all --rate-band 0.5 2 --invert data --strict");
    EXPECT_EQ(inverted.status, 3) << inverted.err;
    EXPECT_EQ(count(inverted.err), 1u) << inverted.err;
    EXPECT_EQ(inverted.err.find("Warning: Sub-model"), std::string::npos) << inverted.err;  // no run warns of it
    // Both inverted: they follow each other again.
    EXPECT_EQ(count(RunCli(dir, "align data.txt target.txt tmodel.txt --invert data --invert target").err), 0u);

    for (const char* command : {"check data.txt target.txt tmodel.txt --rate-band 0.5 2 --invert data",
                                "sweep data.txt target.txt tmodel.txt --grid band=0.5-2 --invert data"}) {
        const CliResult r = RunCli(dir, command);
        EXPECT_EQ(count(r.err), 1u) << command << "\n" << r.err;
    }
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

// A sweep that aligned nothing fails as check and align do, says so, and
// writes none of the files asked for: a linear result and a table without
// rows would pass for a sweep's outcome.
TEST_F(QualityCli, ASweepThatAlignedNothingExitsOneAndWritesNothing) {
    const struct {
        const char* grid;
        const char* says;
    } cases[] = {
        {"method=correlation", "No setting to run: the grid gives none; nothing written."},
        // Min Sed. Rate twice every mean rate: every sub-model and fold refused.
        {"band=2-3", "No setting could be aligned: every sub-model and every fold of every setting was refused"},
    };
    for (const auto& c : cases) {
        const CliResult r = RunCli(dir, std::string("sweep data.txt target.txt tmodel.txt --grid ") + c.grid +
                                            " -o out.txt --table table.csv --spread spread.txt");
        EXPECT_EQ(r.status, 1) << c.grid << ": " << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        for (const char* file : {"out.txt", "table.csv", "spread.txt"}) {
            EXPECT_FALSE(fs::exists(dir.File(file))) << c.grid << ": " << file;
        }
    }
}

// A file asked for is written anew or removed, never left from an earlier run.
TEST_F(QualityCli, AnEarlierSpreadIsRemovedWhenThisSweepHasNone) {
    const std::string sweep = "sweep data.txt target.txt tmodel.txt --spread spread.txt --grid ";
    ASSERT_EQ(RunCli(dir, sweep + "band=0.5-2").status, 0);
    ASSERT_TRUE(fs::exists(dir.File("spread.txt")));
    // Elasticity below 1 flags every setting.
    const CliResult r = RunCli(dir, sweep + "elasticity=0.5");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("Every setting was flagged: no spread to write to spread.txt; the earlier file of that name "
                         "was removed"),
              std::string::npos)
        << r.err;
    EXPECT_FALSE(fs::exists(dir.File("spread.txt")));
}

// Grids are counted before anything is made: one beyond the limit is refused
// with its count; values given twice run once, and the output says so.
TEST_F(QualityCli, SweepGridsAreCountedMergedAndLimited) {
    const std::string sweep = "sweep data.txt target.txt tmodel.txt ";
    const CliResult merged = RunCli(dir, sweep + "--grid 'window=5,5;elasticity=100,1e2' --max-settings 1");
    EXPECT_EQ(merged.status, 0) << merged.err;
    EXPECT_NE(merged.err.find("Sweep: values given more than once run once: window 5, elasticity 100\n"
                              "Sweep: 1 settings,"),
              std::string::npos)
        << merged.err;

    std::string windows;
    for (int w = 1; w <= 101; ++w) windows += (w > 1 ? "," : "") + std::to_string(w);
    const struct {
        std::string arguments;
        std::string says;
    } refused[] = {
        {"--grid 'window=" + windows + ";elasticity=" + windows + "'",
         "The grid has 10201 settings (1 band x 101 windows x 1 method x 101 elasticities x 1 hiatus choice), more "
         "than the 10000 a sweep runs at most; --max-settings N allows more"},
        {"--grid 'window=1,2' --max-settings 1", "The grid has 2 settings"},
        {"--max-settings 59", "The grid has 60 settings"},
        {"--max-settings 0", "--max-settings needs a whole number of 1 or more"},
        {"--grid elasticity=1e400", "grid: elasticity \"1e400\" is not within the range of numbers"},
    };
    for (const auto& c : refused) {
        const CliResult r = RunCli(dir, sweep + c.arguments);
        EXPECT_EQ(r.status, 2) << c.arguments;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << c.arguments << ": " << r.err;
        EXPECT_EQ(r.err.find("Sweep:"), std::string::npos) << "nothing ran: " << r.err;
    }
    // A grid that cannot be read is not helped by allowing more settings.
    const CliResult unreadable = RunCli(dir, sweep + "--grid 'band=0.5-2,0.5-1e400'");
    EXPECT_EQ(unreadable.status, 2);
    const std::string refusal = unreadable.err.substr(0, unreadable.err.find('\n'));  // the usage follows
    EXPECT_EQ(refusal.find("--max-settings"), std::string::npos) << unreadable.err;
}

// Under an address-space limit one fold cannot have its matrices: it is a
// refused row with the reason, the other folds stand and the check ends as
// usual.
TEST(QualityCliLimited, AFoldWithoutMemoryIsRefusedAndTheOthersStand) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "a sanitizer's shadow memory needs an address space no limit allows";
#endif
    TempDir dir;
    // Tie points 0, 20, 40, 60, 400 kyr: leaving out 60 merges 40 to 400 kyr,
    // nine times the other folds in either direction.
    lumbo::testing::WriteSyntheticRecord(dir, 0.004, {0, 20, 40, 60, 400});
    const long cores = std::max(1u, std::thread::hardware_concurrency());
    const CliResult r = RunCliLimited(dir, "check data.txt target.txt tmodel.txt --matrices full --workers 2",
                                      300 + 72 * cores);
    EXPECT_EQ(r.status, 0) << r.err;
    const std::regex refusedRow("\n4 +[0-9.]+ +60 +refused +- +[0-9.]+ +[-0-9.]+  Out of memory: the cost matrices "
                                "of this run would need about [0-9]+ MB \\(the two matrices whole");
    EXPECT_TRUE(std::regex_search(r.out, refusedRow)) << r.out;
    EXPECT_NE(r.out.find("over 2 folds\n"), std::string::npos) << r.out;
    EXPECT_NE(r.err.find("Leave-one-out: 3 folds ran on 2 workers"), std::string::npos) << r.err;
}

}  // namespace
