// lumbo-cli as a script would call it: files in, result file out, exit status.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "core/lumbo_version.h"
#include "support/cli_runner.h"
#include "support/synthetic_record.h"
#include "support/temp_dir.h"

namespace {

using lumbo::testing::CliResult;
using lumbo::testing::ReadWholeFile;
using lumbo::testing::RunCli;
using lumbo::testing::TempDir;

// Skips the header line, then reads each later line as four numbers. Fields past the fourth are
// ignored. If a line has fewer fields, the missing places are left at zero, because the row starts
// as four zeros.
std::vector<std::vector<double>> ReadResultRows(const std::string& path) {
    std::istringstream in(ReadWholeFile(path));
    std::string line;
    std::getline(in, line);  // header
    std::vector<std::vector<double>> rows;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::vector<double> row(4);
        for (double& v : row) fields >> v;
        rows.push_back(row);
    }
    return rows;
}

// Takes a copy, sorts it and returns the element at index size/2. For an even count this is the
// upper of the two middle values: {3, 1, 2, 4} sorts to {1, 2, 3, 4} and gives 3.
double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The synthetic record with tie points at 0, 200 and 400 kyr.
class SyntheticCore : public ::testing::Test {
protected:
    // Maps an age on the synthetic record to its depth; Age below goes the other way. The tests
    // use these to set true ages against aligned ones.
    static double Depth(double t) { return lumbo::testing::RecordDepth(t); }
    static double Age(double depth) { return lumbo::testing::RecordAge(depth); }
    // Runs before each test, so every test starts from freshly written data, target and time-model
    // files in its own directory.
    void SetUp() override { lumbo::testing::WriteSyntheticRecord(dir, 0.02, {0, 200, 400}); }
    TempDir dir;
};

TEST_F(SyntheticCore, AlignedTimesTrackTheTrueAgesFarBetterThanTheTiePoints) {
    // With no -o, the result goes to Lumbo_Result.txt, which is the file read below.
    const CliResult r = RunCli(dir, "align data.txt target.txt tmodel.txt --all");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("Result written to"), std::string::npos);
    // The memory estimate must appear on standard error; standard output keeps only the result
    // notice.
    EXPECT_NE(r.err.find("MB RAM is needed"), std::string::npos);
    const auto rows = ReadResultRows(dir.File("Lumbo_Result.txt"));
    // A lower bound on rows, so the medians below rest on many depths.
    ASSERT_GT(rows.size(), 300u);
    // The depths of the 200 and 400 tie points. The linear model below interpolates between them.
    const double mid = Depth(200), end = Depth(400);
    std::vector<double> aligned, linear;
    for (const auto& row : rows) {
        const double truth = Age(row[0]);
        aligned.push_back(std::fabs(row[1] - truth));
        // Age by straight lines between tie points. Halfway down to mid gives 100; halfway between
        // mid and end gives 200 + 0.5 × 200 = 300.
        const double lin = row[0] <= mid ? row[0] / mid * 200 : 200 + (row[0] - mid) / (end - mid) * 200;
        linear.push_back(std::fabs(lin - truth));
    }
    EXPECT_LT(Median(aligned), 1.5);
    // The alignment must beat the tie-point interpolation by a factor of three in median error, as
    // well as meeting the absolute bound above.
    EXPECT_LT(Median(aligned), Median(linear) / 3);
}

TEST_F(SyntheticCore, SavedParametersGiveTheSameResultAgain) {
    ASSERT_EQ(RunCli(dir, "align data.txt target.txt tmodel.txt --min-rate 0.005 --save-params p.bin -o a.txt").status, 0);
    // q.bin is saved by a run that loaded p.bin. Equal bytes for p.bin and q.bin show that loading
    // and saving again changes nothing.
    const CliResult again = RunCli(dir, "align data.txt target.txt tmodel.txt --params p.bin -o b.txt --save-params q.bin");
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(ReadWholeFile(dir.File("a.txt")), ReadWholeFile(dir.File("b.txt")));
    EXPECT_EQ(ReadWholeFile(dir.File("p.bin")), ReadWholeFile(dir.File("q.bin")));
    EXPECT_EQ(std::filesystem::file_size(dir.File("p.bin")), 68u + 2 * 40u);
}

TEST_F(SyntheticCore, RefusedRunsExitNonZeroAndWriteNothing) {
    struct Case {
        const char* options;
        const char* message;
    } cases[] = {
        {"--min-rate 100", "N_Local:0=0: Increase MaxV or decrease MinV!"},
        {"--max-rate 0.001", "Increase MaxV!"},
        {"--method correlation", "For correlation, Window length must be > 1"},
        {"--interval 0", "must be greater than 0"},
        {"--elasticity many", "\"many\" is not a number"},
        {"--elasticity 1e400", "Elasticity (dv/dt): \"1e400\" is beyond the range of numbers"},
        {"--window 2147483648", "Window length: \"2147483648\" is too large: the largest whole number allowed is 2147483647"},
    };
    for (const Case& c : cases) {
        // -o out.txt names a file that does not exist yet, so its absence afterwards shows a
        // refused run leaves no partial result.
        const CliResult r = RunCli(dir, std::string("align data.txt target.txt tmodel.txt -o out.txt ") + c.options);
        EXPECT_EQ(r.status, 1) << c.options;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.options << ": " << r.err;
        EXPECT_FALSE(std::filesystem::exists(dir.File("out.txt"))) << c.options;
    }
}

TEST_F(SyntheticCore, AllReportsARefusedSubModelAndStillWritesTheOthers) {
    // A maximum rate between the two sub-models' rates: the faster first one
    // (about 0.026 against 0.014) is refused for too few target samples.
    const CliResult r = RunCli(dir, "align data.txt target.txt tmodel.txt --all --max-rate 0.02");
    // The exit status is 1 even though a result is written, so a script can see that one sub-model
    // failed.
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("Sub-model 1 not aligned: N_Target:"), std::string::npos) << r.err;
    // The refusal of sub-model 1 must not stop the result file from being written.
    EXPECT_TRUE(std::filesystem::exists(dir.File("Lumbo_Result.txt")));
}

// A sub-model whose resampling is refused does not stop the others: the
// middle one is far too long for the interval, the outer two align.
TEST(AllSubModels, OneRefusedAtResamplingIsReportedAndTheOthersAreWritten) {
    TempDir dir;
    std::string data, target;
    char line[64];
    // One waveform serves both blocks of data, so the first and last blocks hold the same values
    // at the same offsets.
    const auto wave = [](double x) { return std::sin(x * 3000) + 0.3 * std::cos(x * 7000); };
    // 21 samples, 1e-4 apart, from 0 to 0.002. They span the first time-model segment.
    for (int k = 0; k <= 20; ++k) {
        std::snprintf(line, sizeof line, "%.4f %.10f\n", k * 1e-4, wave(k * 1e-4));
        data += line;
    }
    // Five sparse depths that lie only inside the long middle segment, between 0.002 and 300000.
    for (double z : {1.0, 10.0, 1e3, 1e5, 2.9e5}) {
        std::snprintf(line, sizeof line, "%g %.10f\n", z, wave(z));
        data += line;
    }
    // 21 samples from 300000 to 300000.002, covering the last segment with the first block's
    // values.
    for (int k = 0; k <= 20; ++k) {
        std::snprintf(line, sizeof line, "%.4f %.10f\n", 300000 + k * 1e-4, wave(k * 1e-4));
        data += line;
    }
    // 601 target samples, 0.05 apart, spanning ages 0 to 30, which covers all three segments of
    // the time model.
    for (int k = 0; k <= 600; ++k) {
        std::snprintf(line, sizeof line, "%g %.10f\n", k * 0.05, std::sin(k * 0.03) + 0.3 * std::cos(k * 0.07));
        target += line;
    }
    dir.Write("data.txt", data);
    dir.Write("target.txt", target);
    // Four tie points give three sub-models. The outer two cover 0.002 of depth in 10 age units, a
    // rate of 0.0002, inside the 0.0001 to 0.001 band given below. The middle one spans about
    // 300000 of depth.
    dir.Write("tmodel.txt", "0 0\n0.002 10\n300000 20\n300000.002 30\n");

    const CliResult r =
        RunCli(dir, "align data.txt target.txt tmodel.txt --all --interval 0.0001 --max-rate 0.001 --min-rate 0.0001");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("Sub-model 2 not aligned: Data resampling interval: \"0.0001\" is too small"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(r.err.find("Sub-model 1 not aligned"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("Sub-model 3 not aligned"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("1 of 3 sub-model(s) were not aligned"), std::string::npos) << r.err;
    // 47 is the 21 + 5 + 21 data lines written above, so the result keeps a row for every data
    // depth.
    EXPECT_EQ(ReadResultRows(dir.File("Lumbo_Result.txt")).size(), 47u);
}

TEST_F(SyntheticCore, BadInputFilesNameFileLineAndText) {
    dir.Write("bad.txt", "0 1\n0.5 2\n1.0 abc\n");
    const CliResult bad = RunCli(dir, "align bad.txt target.txt tmodel.txt");
    EXPECT_EQ(bad.status, 1);
    EXPECT_NE(bad.err.find("bad.txt"), std::string::npos) << bad.err;
    EXPECT_NE(bad.err.find("line 3"), std::string::npos) << bad.err;
    EXPECT_NE(bad.err.find("\"abc\""), std::string::npos) << bad.err;

    const CliResult missing = RunCli(dir, "align none.txt target.txt tmodel.txt");
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("File handling error occurred. Details: "), std::string::npos);

    // Depth 0.5 appears twice. A repeated depth counts as wrong sampling, so depths must strictly
    // increase.
    dir.Write("unsorted.txt", "0 1\n0.5 2\n0.5 3\n");
    const CliResult unsorted = RunCli(dir, "align unsorted.txt target.txt tmodel.txt");
    EXPECT_EQ(unsorted.status, 1);
    EXPECT_NE(unsorted.err.find("Wrong data sampling!"), std::string::npos);

    // Thirty zero bytes as a parameter file must fail the run before any default result file is
    // written.
    dir.Write("short.p", std::string(30, '\0'));
    EXPECT_EQ(RunCli(dir, "align data.txt target.txt tmodel.txt --params short.p").status, 1);
    EXPECT_FALSE(std::filesystem::exists(dir.File("Lumbo_Result.txt")));
}

// The matrices kept whole or lean: the same result file and parameter file.
TEST_F(SyntheticCore, LeanMatricesWriteTheSameFiles) {
    for (const char* mode : {"full", "lean", "auto"}) {
        // --hiatuses and --all make each mode exercise every sub-model with hiatuses allowed. The
        // full mode's files are the reference compared against below.
        const CliResult r = RunCli(dir, std::string("align data.txt target.txt tmodel.txt --all --hiatuses --matrices ") +
                                            mode + " -o " + mode + ".txt --save-params " + mode + ".p");
        ASSERT_EQ(r.status, 0) << mode << ": " << r.err;
    }
    for (const char* mode : {"lean", "auto"}) {
        EXPECT_EQ(ReadWholeFile(dir.Path() + "/full.txt"), ReadWholeFile(dir.Path() + "/" + mode + ".txt")) << mode;
        EXPECT_EQ(ReadWholeFile(dir.Path() + "/full.p"), ReadWholeFile(dir.Path() + "/" + mode + ".p")) << mode;
    }
}

TEST_F(SyntheticCore, CommandLineMistakesExitTwoWithUsage) {
    // "a b c" are files that do not exist. Status 2 with usage shows these mistakes are caught
    // before any input is opened. The time model has three tie points, so --submodel 3 is past the
    // last sub-model.
    for (const char* words : {"align data.txt target.txt", "align a b c --method fast", "align a b c --bogus",
                              "align a b c --matrices half", "align a b c --matrices",
                              "frobnicate", "align a b c --all --submodel 1",
                              // An option where a value belongs is not taken as the value.
                              "align a b c --taner data 0 0.1 -o out.txt", "align a b c -o --all",
                              "align a b c --params --all", "align a b c --save-project -o",
                              "align a b c --matrices --all",
                              // Sub-models count from 1 to the last one the time model has.
                              "align a b c --submodel 0", "align data.txt target.txt tmodel.txt --submodel 3",
                              "align --project p.lmb a b c"}) {
        const CliResult r = RunCli(dir, words);
        EXPECT_EQ(r.status, 2) << words;
        EXPECT_NE(r.err.find("Usage:"), std::string::npos) << words;
    }
    // --help is a success, not a usage error.
    EXPECT_EQ(RunCli(dir, "--help").status, 0);
    const CliResult version = RunCli(dir, "--version");
    EXPECT_EQ(version.status, 0);
    // The version line must be exactly the program name and the version constant, with nothing
    // else on standard output.
    EXPECT_EQ(version.out, std::string("lumbo-cli ") + lumbo::kLumboVersion + "\n");
}

// "lumbo-cli sweep --help" prints that command's usage and options, not the
// whole help, on standard output with status 0.
TEST_F(SyntheticCore, EachCommandPrintsItsOwnHelp) {
    const struct {
        const char* words;
        const char* usageLine;
        const char* option;  // one of its own options the text explains
    } cases[] = {
        {"align --help", "lumbo-cli align DATA TARGET TMODEL [options]", "--save-project FILE"},
        {"prep -h", "lumbo-cli prep FILE [--detrend]", "standardises it again"},
        {"check data.txt --help", "lumbo-cli check DATA TARGET TMODEL [settings]", "Leave-one-out: Lumbo RMS"},
        {"sweep --help", "lumbo-cli sweep DATA TARGET TMODEL [--grid GRID]", "--spread FILE"},
    };
    // The whole help text is the upper bound: each command's help must be strictly shorter.
    const std::string whole = RunCli(dir, "--help").out;
    for (const auto& c : cases) {
        const CliResult r = RunCli(dir, c.words);
        EXPECT_EQ(r.status, 0) << c.words << ": " << r.err;
        // rfind at position 0 returning 0 means the output starts with the usage line. "check
        // data.txt --help" shows help wins even after positional arguments.
        EXPECT_EQ(r.out.rfind("Usage:\n  " + std::string(c.usageLine), 0), 0u) << c.words << ": " << r.out;
        EXPECT_NE(r.out.find(c.option), std::string::npos) << c.words;
        EXPECT_NE(r.out.find("Exit status:"), std::string::npos) << c.words;
        EXPECT_LT(r.out.size(), whole.size()) << c.words;
        EXPECT_TRUE(r.err.empty()) << c.words << ": " << r.err;
    }
}

TEST(ExampleSets, EveryShippedSetAlignsWithTheDefaultSettings) {
    // LUMBO_RESOURCES_DIR is a compile-time definition naming the folder of shipped example files.
    const std::string res = LUMBO_RESOURCES_DIR;
    const char* const sets[][3] = {{"data_ex0.txt", "target_ex0.txt", "tmodel_ex0.txt"},
                                   {"data_ex1.txt", "target_ex1.txt", "tmodel_ex1.txt"},
                                   {"data_ex2.txt", "La2011ecc.txt", "tmodel_ex2.txt"}};
    for (const auto& set : sets) {
        TempDir dir;
        // Each path is wrapped in single quotes so a resource folder with spaces stays one
        // argument.
        const CliResult r = RunCli(dir, "align '" + res + "/" + set[0] + "' '" + res + "/" + set[1] + "' '" + res +
                                            "/" + set[2] + "' --all");
        EXPECT_EQ(r.status, 0) << set[0] << ": " << r.err;
        // A status of 0 alone is not enough: no sub-model may be reported as not aligned.
        EXPECT_EQ(r.err.find("not aligned"), std::string::npos) << set[0];
    }
}

TEST(RealRecord, DeepSeaCoreAlignsToTheBenthicStack) {
    // DSDP Site 607 benthic d18O against the LR04 stack with 23 LR04 tie
    // points; the published LR04 age of every sample is the yardstick.
    TempDir dir;
    const std::string res = LUMBO_RESOURCES_DIR;
    const CliResult r = RunCli(dir, "align '" + res + "/data_ex0.txt' '" + res + "/target_ex0.txt' '" + res +
                                        "/tmodel_ex0.txt' --all");
    ASSERT_EQ(r.status, 0) << r.err;
    const auto rows = ReadResultRows(dir.File("Lumbo_Result.txt"));
    // The reference file lists depth and age in the same order as the result rows, one to one.
    std::istringstream truthText(ReadWholeFile(std::string(LUMBO_TEST_DATA_DIR) + "/DSDP607_LR04agemodel.txt"));
    std::vector<double> errors;
    double depth, age;
    size_t k = 0;
    while (truthText >> depth >> age) {
        ASSERT_LT(k, rows.size());
        // Depths must match exactly, so the result keeps the data depths unchanged.
        EXPECT_EQ(rows[k][0], depth);
        if (k > 0) {
            // Ages may stay equal between rows but never go back.
            EXPECT_GE(rows[k][1], rows[k - 1][1]) << "ages must not decrease, row " << k;
        }
        errors.push_back(std::fabs(rows[k][1] - age));
        ++k;
    }
    // Equal counts rule out extra result rows beyond the reference.
    EXPECT_EQ(k, rows.size());
    EXPECT_LT(Median(errors), 10.0);
}

}  // namespace
