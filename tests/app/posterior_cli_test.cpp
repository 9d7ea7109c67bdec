// lumbo-cli posterior as a script sees it: its three files, the summary, the
// same bytes for the same seed on any number of threads, bad command lines,
// and nothing written when nothing could be sampled.
#include <gtest/gtest.h>

#include <algorithm>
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

// Runs lumbo-cli through RunCli in a fresh temporary folder that holds a synthetic record, then
// checks the exit status, the text on stderr and stdout, and the files written. The status is 0 on
// success, 1 when the run fails, and 2 for a bad command line. Lines counts newline characters.
// Most tests compare the rows of an output table with the rows of data.txt: one header line plus
// one row per data sample. The memory test runs under a cap through RunCliLimited and is skipped
// when built with a sanitizer.
size_t Lines(const std::string& text) { return static_cast<size_t>(std::count(text.begin(), text.end(), '\n')); }

// The synthetic record with tie points every 100 kyr (three interior ones).
class PosteriorCli : public ::testing::Test {
protected:
    // Each test gets its own TempDir, filled here with data.txt, target.txt and tmodel.txt, so
    // files written by one test never reach another.
    void SetUp() override { lumbo::testing::WriteSyntheticRecord(dir, 0.04, {0, 100, 200, 300, 400}); }
    TempDir dir;
    // Ends in a space so each test can append its options straight after it.
    const std::string files = "posterior data.txt target.txt tmodel.txt ";
};

TEST_F(PosteriorCli, WritesTheResultTheIntervalsAndTheEnsemble) {
    // --paths 12 sets how many path columns the ensemble table holds, which is why its header
    // below runs from age_1 to age_12.
    const CliResult r = RunCli(dir, files + "--all --rate-band 0.5 2 --samples 200 -o median.txt "
                                            "--intervals intervals.csv --ensemble ensemble.csv --paths 12");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("Hyperparameters (maximum marginal likelihood"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("Calibration: intervals widened "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("Mean 95 % width: "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("\nSuggested tie point: depth "), std::string::npos) << r.err;

    // The row count of data.txt, counted by its newlines, is the row count every output table is
    // expected to match once its header is set aside.
    const size_t samples = Lines(ReadWholeFile(dir.File("data.txt")));
    const std::string intervals = ReadWholeFile(dir.File("intervals.csv"));
    EXPECT_EQ(intervals.rfind("depth,age_median,age_p2.5,age_p16,age_p84,age_p97.5,rate_median,rate_p2.5,rate_p97.5\n",
                              0),
              0u);
    // One header line plus one row per data sample.
    EXPECT_EQ(Lines(intervals), 1 + samples);  // every sample lies between the first and last tie point
    // Starts after the first newline so the header is not parsed as numbers.
    std::istringstream rows(intervals.substr(intervals.find('\n') + 1));
    std::string row;
    while (std::getline(rows, row)) {
        // Commas become spaces so that stream extraction can read the nine fields.
        std::replace(row.begin(), row.end(), ',', ' ');
        std::istringstream fields(row);
        double depth, median, p2, p16, p84, p97, rate, r2, r97;
        ASSERT_TRUE(fields >> depth >> median >> p2 >> p16 >> p84 >> p97 >> rate >> r2 >> r97) << row;
        // Percentiles must not decrease: 2.5 ≤ 16 ≤ median ≤ 84 ≤ 97.5 for age, and 2.5 ≤ median ≤
        // 97.5 for rate.
        EXPECT_LE(p2, p16);
        EXPECT_LE(p16, median);
        EXPECT_LE(median, p84);
        EXPECT_LE(p84, p97);
        EXPECT_LE(r2, rate);
        EXPECT_LE(rate, r97);
    }
    const std::string ensemble = ReadWholeFile(dir.File("ensemble.csv"));
    EXPECT_EQ(ensemble.substr(0, ensemble.find('\n')), "depth,age_1,age_2,age_3,age_4,age_5,age_6,age_7,age_8,age_9,"
                                                       "age_10,age_11,age_12");
    EXPECT_EQ(Lines(ensemble), 1 + samples);
    const std::string median = ReadWholeFile(dir.File("median.txt"));
    // The expected header ends with a space before its newline, so the comparison is byte for
    // byte.
    EXPECT_EQ(median.rfind("Depth   Time   Data_Value   Target_value \n", 0), 0u);
    EXPECT_EQ(Lines(median), 1 + samples);
    EXPECT_NE(r.out.find("Intervals written to "), std::string::npos);
}

// None of the first three runs passes --seed, so the first two share one seed and differ only in
// worker count. Equal bytes show the thread count does not change the output. The third run uses
// seed 99, and its different ensemble shows the seed is actually used.
TEST_F(PosteriorCli, TheSameBytesOnAnyThreadsForOneSeed) {
    const std::string common = files + "--all --rate-band 0.5 2 --samples 100 --ensemble ";
    ASSERT_EQ(RunCli(dir, common + "one.csv --intervals one-i.csv --workers 1").status, 0);
    ASSERT_EQ(RunCli(dir, common + "two.csv --intervals two-i.csv --workers 2").status, 0);
    ASSERT_EQ(RunCli(dir, common + "seed.csv --seed 99").status, 0);
    EXPECT_EQ(ReadWholeFile(dir.File("one.csv")), ReadWholeFile(dir.File("two.csv")));
    EXPECT_EQ(ReadWholeFile(dir.File("one-i.csv")), ReadWholeFile(dir.File("two-i.csv")));
    EXPECT_NE(ReadWholeFile(dir.File("one.csv")), ReadWholeFile(dir.File("seed.csv")));
}

TEST_F(PosteriorCli, OneSubModelAndAProject) {
    // A single sub-model is sampled, and no --rate-band is given.
    const CliResult one = RunCli(dir, files + "--submodel 2 --samples 50 --intervals two.csv");
    ASSERT_EQ(one.status, 0) << one.err;
    EXPECT_NE(one.err.find("Posterior of sub-model 2: 50 paths"), std::string::npos) << one.err;
    std::istringstream rows(ReadWholeFile(dir.File("two.csv")));
    std::string row;
    // Discards the header row.
    std::getline(rows, row);
    while (std::getline(rows, row)) {
        // The depth is the first comma-separated field.
        const double depth = std::stod(row.substr(0, row.find(',')));
        // Sub-model 2 spans the tie points at 100 and 200, so every row must lie between their
        // depths. The 1e-6 slack allows for rounding in the printed depths.
        EXPECT_GE(depth, lumbo::testing::RecordDepth(100) - 1e-6);
        EXPECT_LE(depth, lumbo::testing::RecordDepth(200) + 1e-6);
    }

    // The project saved by align records sub-model 3. The posterior summary naming sub-model 3
    // shows that --project carries that choice across.
    ASSERT_EQ(RunCli(dir, "align data.txt target.txt tmodel.txt --submodel 3 -o a.txt --save-project p.lmb").status, 0);
    const CliResult project = RunCli(dir, "posterior --project p.lmb --samples 50 --intervals p.csv");
    ASSERT_EQ(project.status, 0) << project.err;
    EXPECT_NE(project.err.find("Posterior of sub-model 3:"), std::string::npos) << project.err;
}

TEST_F(PosteriorCli, CheckPosteriorTabulatesTheFoldsBesideLinear) {
    const CliResult r = RunCli(dir, "check data.txt target.txt tmodel.txt --posterior --rate-band 0.5 2 --samples 200");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.rfind("Tie ", 0), 0u) << r.out;
    // Only the first line, the header, is searched for each column name.
    for (const char* column : {"Median_Age", "Median_Error", "P2.5", "P97.5", "Inside_95", "Linear_Age", "Linear_Error"}) {
        EXPECT_NE(r.out.substr(0, r.out.find('\n')).find(column), std::string::npos) << column;
    }
    // There are three folds because the record has three interior tie points, each left out once.
    EXPECT_EQ(Lines(r.out), 1u + 3u + 2u);  // header, folds, two closing lines
    // The trailing $ makes the regex require that nothing follows the second closing line.
    EXPECT_TRUE(std::regex_search(r.out, std::regex("\nLeave-one-out: posterior median RMS [0-9.]+ kyr, linear RMS "
                                                    "[0-9.]+ kyr over 3 folds\n95 % intervals held the left-out age in "
                                                    "[0-3] of 3 folds \\([0-9]+ %; each calibrated on the other "
                                                    "folds\\); raw intervals in [0-3] of 3\n$")))
        << r.out;
    // Passing --samples to check without --posterior is a usage error.
    EXPECT_EQ(RunCli(dir, "check data.txt target.txt tmodel.txt --samples 100").status, 2);
}

TEST_F(PosteriorCli, BadCommandLinesAreUsageErrors) {
    // Each case is refused. Examples: more paths than samples, a negative seed, and
    // 18446744073709551616, which is one past the largest 64-bit unsigned value. Others are --all
    // together with --submodel, too few input files, and a project given together with input
    // files.
    for (const std::string& args :
         {files + "--samples 0", files + "--samples many", files + "--samples 10 --paths 20", files + "--seed -1",
          files + "--seed 18446744073709551616", files + "--colour red", files + "--all --submodel 2",
          std::string("posterior data.txt target.txt"), std::string("posterior --project p.lmb data.txt"),
          files + "--rate-band 0.5 2 --min-rate 0.01", files + "--intervals --all", files + "--submodel 9"}) {
        // -o out.txt is appended to every case, so the check below shows a usage error writes no
        // output.
        const CliResult r = RunCli(dir, args + " -o out.txt");
        EXPECT_EQ(r.status, 2) << args << "\n" << r.err;
        EXPECT_FALSE(std::filesystem::exists(dir.File("out.txt"))) << args;
    }
}

TEST_F(PosteriorCli, NothingWrittenWhenNothingCouldBeSampled) {
    // All three outputs are requested, so "nothing written" covers each of them.
    const CliResult refused = RunCli(dir, files + "--all --min-rate 0 -o out.txt --intervals i.csv --ensemble e.csv");
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("Sub-model 1 not sampled: N_Local:0=0: Increase MaxV or decrease MinV!"),
              std::string::npos)
        << refused.err;
    EXPECT_NE(refused.err.find("nothing written"), std::string::npos) << refused.err;
    // A lattice that would take hours is refused rather than left running.
    const CliResult huge = RunCli(dir, files + "--interval 0.0005 --min-rate 0.00001 --max-rate 0.5 -o out.txt");
    EXPECT_EQ(huge.status, 1);
    EXPECT_NE(huge.err.find("cell steps a pass, more than the 1e+12 a posterior takes on"), std::string::npos)
        << huge.err;
    // A missing input file also ends with status 1.
    const CliResult missing = RunCli(dir, "posterior nothing.txt target.txt tmodel.txt -o out.txt --intervals i.csv");
    EXPECT_EQ(missing.status, 1);
    // All three runs share one folder, so these absences show that none of them wrote out.txt,
    // i.e.csv or e.csv.
    for (const char* file : {"out.txt", "i.csv", "e.csv"}) EXPECT_FALSE(std::filesystem::exists(dir.File(file)));
}

// Inputs a posterior cannot use are named with what is wrong and what to
// change.
TEST_F(PosteriorCli, UnusableInputsSayWhatIsWrong) {
    // The tie depths 0, 4, 9 and 12 make three sub-models. The third spans depths 9 to 12, and the
    // expected message says no data lie there.
    dir.Write("past.txt", "0 0\n4 200\n9 300\n12 400\n");
    // The ages fall from 400 to 0 down-core, which a posterior refuses.
    dir.Write("reversed.txt", "0 400\n4 200\n8 0\n");
    const struct {
        std::string arguments;
        int status;
        const char* says;
    } cases[] = {
        {"posterior data.txt target.txt past.txt --all", 1,
         "Sub-model 3 not sampled: there is no data between depths 9 and 12 (the data run from 0 to "},
        {files + "--interval 1e-9", 1,
         "Sub-model 1 not sampled: Data resampling interval: \"1E-9\" is too small for the interval from 0 to "},
        {files + "--params data.txt", 1, "\"data.txt\" is not a parameter file: it holds text"},
        {"posterior data.txt target.txt reversed.txt --all", 1,
         "Sub-model 1 not sampled: the ages decrease from tie point 1 to 2 (age 400 at depth 0, age 200 at depth 4): "
         "a posterior needs ages that increase down-core"},
        {files + "--paths 5", 0, "Note: --paths sets how many paths the ensemble table holds; without --ensemble it "
                                 "is ignored."},
    };
    // The last case expects status 0 and only checks that the note appears.
    for (const auto& c : cases) {
        // The same options are appended to every case. For the --paths case this means no
        // --ensemble is given, so the note about --paths being ignored applies.
        const CliResult r = RunCli(dir, c.arguments + " --samples 50 --rate-band 0.5 2 -o out.txt");
        EXPECT_EQ(r.status, c.status) << c.arguments << "\n" << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << c.arguments << "\n" << r.err;
        // An underflow is never the only reason given.
        std::istringstream lines(r.err);
        // Any line that mentions an underflow must also state the missing-data reason.
        for (std::string line; std::getline(lines, line);) {
            if (line.find("underflow") != std::string::npos) {
                EXPECT_NE(line.find("there is no data"), std::string::npos) << c.arguments << "\n" << line;
            }
        }
    }
}

// The memory of a posterior is reckoned before any large work: one that
// would not fit is refused at once with the figures and what to change,
// and a lattice too large to take on is refused without being built.
TEST_F(PosteriorCli, SizeAndMemoryAreReckonedBeforeAnyLargeWork) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    // GTEST_SKIP returns from the test, so nothing below runs under a sanitizer.
    GTEST_SKIP() << "a sanitizer's shadow memory needs an address space no limit allows";
#endif
    // 1000 is the memory cap, in the same unit as the 600 MB limit below. A million paths is far
    // beyond that cap.
    const CliResult paths = lumbo::testing::RunCliLimited(
        dir, files + "--all --rate-band 0.5 2 --samples 1000000 --ensemble e.csv", 1000);
    EXPECT_EQ(paths.status, 1) << paths.err;
    EXPECT_TRUE(std::regex_search(paths.err, std::regex("Error: The posterior would need about [0-9.]+ GB \\(lattices "
                                                        "[0-9.]+ [MG]B over .* cells; paths [0-9.]+ GB: 1000000 paths "
                                                        "over [0-9]+ data samples; sampling .*; tables [0-9.]+ GB\\), "
                                                        "more than the [0-9.]+ [MG]B this process may take: lower "
                                                        "--samples")))
        << paths.err;
    // The search reports "Posterior: " when it runs, so its absence shows the refusal came first.
    EXPECT_EQ(paths.err.find("Posterior: "), std::string::npos) << "refused before the search";
    EXPECT_FALSE(std::filesystem::exists(dir.File("e.csv")));

    // A target grid of 4e7 samples a sub-model (1.3 GB of lattice) under a
    // limit of 600 MB.
    const CliResult grid = lumbo::testing::RunCliLimited(
        dir, files + "--submodel 1 --interval 0.0001 --min-rate 0.001 --max-rate 40 -o out.txt", 600);
    EXPECT_EQ(grid.status, 1) << grid.err;
    // The message names the lattice dimensions. The next check shows the refusal comes from the
    // size reckoning, not from an allocation that failed.
    EXPECT_NE(grid.err.find("Sub-model 1 not sampled: its lattice of 40000001 target by 26367 data samples"), std::string::npos)
        << grid.err;
    EXPECT_EQ(grid.err.find("out of memory"), std::string::npos) << grid.err;
}

}  // namespace
