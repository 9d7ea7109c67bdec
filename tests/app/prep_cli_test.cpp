// lumbo-cli's preprocessing: the prep command on one series file, and the
// --detrend and --taner options of align.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/series_file.h"
#include "core/standardise.h"
#include "prep/preprocessing.h"
#include "prep/taner_filter.h"
#include "support/cli_runner.h"
#include "support/temp_dir.h"

namespace {

using lumbo::testing::CliResult;
using lumbo::testing::ReadWholeFile;
using lumbo::testing::RunCli;
using lumbo::testing::TempDir;

std::string Columns(int n, double step, double (*f)(double)) {
    std::string text;
    char line[96];
    for (int k = 0; k < n; ++k) {
        std::snprintf(line, sizeof line, "%.17g %.17g\n", k * step, f(k * step));
        text += line;
    }
    return text;
}

// Test signal made of an offset, a trend of 0.8 per unit and two sinusoids, so both the detrending
// and the band filter change it.
double Record(double x) { return 3 + 0.8 * x + std::sin(2.1 * x) + 0.4 * std::cos(9 * x); }

TEST(PrepCommand, WritesTheSeriesAsProcessWouldLeaveIt) {
    TempDir dir;
    // 81 samples 0.05 apart cover positions 0 to 4.
    dir.Write("s.txt", Columns(81, 0.05, Record));
    const CliResult r = RunCli(dir, "prep s.txt --detrend --taner 0 2 3 -o out.txt");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("Series written to"), std::string::npos);

    // What Process does to a series standardised at load: the trend, the
    // filter with the mean step and 10^3, standardisation.
    lumbo::SeriesFile in = lumbo::ReadSeriesFile(dir.File("s.txt"));
    // The series read from the file is standardised first, as loading does, before the trend is
    // fitted against its positions.
    lumbo::ApplyStandardisation(in.values, lumbo::MeasureSeries(in.values));
    lumbo::RemoveLinearTrend(in.positions, in.values);
    // The mean step is span over intervals: 4.0 / 80 = 0.05. The command's "--taner 0 2 3" becomes
    // LF 0, HF 2 and a roll of 10^3 = 1000.
    std::vector<double> expected = lumbo::TanerFilter(in.values, 4.0 / 80, 0, 2, 1000);
    lumbo::StandardiseSeries(expected, "series");

    const std::string text = ReadWholeFile(dir.File("out.txt"));
    // Only LF line ends are written, and the file ends with a newline.
    EXPECT_EQ(text.find('\r'), std::string::npos);
    ASSERT_EQ(text.back(), '\n');
    const lumbo::SeriesFile out = lumbo::ReadSeriesFile(dir.File("out.txt"));
    EXPECT_EQ(out.positions, in.positions);
    EXPECT_EQ(out.values, expected);  // 17 digits give every double back
    // The second position, 0.05, prints as 0.050000000000000003 only at 17 significant digits, so
    // this search checks the precision of the written text.
    EXPECT_NE(text.find("0.050000000000000003 "), std::string::npos) << "17 significant digits";

    // Without -o, the same text goes to standard output, equal byte for byte to the file.
    const CliResult toStdout = RunCli(dir, "prep s.txt --detrend --taner 0 2 3");
    ASSERT_EQ(toStdout.status, 0) << toStdout.err;
    EXPECT_EQ(toStdout.out, text);
}

TEST(PrepCommand, RefusalsExitOneWithTheReasonAndWriteNothing) {
    TempDir dir;
    dir.Write("s.txt", Columns(40, 0.1, Record));
    dir.Write("unsorted.txt", "0 1\n0.2 2\n0.1 3\n");
    dir.Write("one.txt", "0 1\n");
    dir.Write("flat.txt", "0 1\n1 1\n2 1\n");
    // Two samples are enough for prep on its own, but --detrend needs at least three.
    dir.Write("two.txt", "0 1\n1 2\n");
    struct Case {
        const char* args;
        const char* reason;
    } cases[] = {
        {"none.txt", "File handling error occurred. Details: "},
        {"unsorted.txt", "Wrong data sampling!\nThe positions (first column) must increase from line to line, but "
                         "lines 2 and 3 hold 0.2 and 0.1"},
        {"one.txt", "at least two samples"},
        {"flat.txt", "all values are equal"},
        {"two.txt --detrend", "at least 3 samples"},
        {"s.txt --taner 0.3 0.2 3", "HF 0.2 must be above LF 0.3. Change filter parameters..."},
        {"s.txt --taner 0 0.5 abc", "Roll: \"abc\" is not a number. Change filter parameters..."},
        {"s.txt --taner 0 0.5 400", "not a finite roll-off. Change filter parameters..."},
        {"s.txt --taner 0,1 0.5 3", "LF: \"0,1\" is not a number"},
        {"s.txt --taner 4.91 4.92 100", "cannot be standardised after processing"},
    };
    // Every case names the same out.txt, so a run that wrongly wrote it would also fail the
    // existence check of every later case.
    for (const Case& c : cases) {
        const CliResult r = RunCli(dir, std::string("prep ") + c.args + " -o out.txt");
        EXPECT_EQ(r.status, 1) << c.args;
        EXPECT_NE(r.err.find(c.reason), std::string::npos) << c.args << ": " << r.err;
        EXPECT_FALSE(std::filesystem::exists(dir.File("out.txt"))) << c.args;
    }
    // The folder "missing" does not exist, so the write fails after processing; that is a refusal
    // with status 1, not a usage error.
    const CliResult unwritable = RunCli(dir, "prep s.txt -o missing/out.txt");
    EXPECT_EQ(unwritable.status, 1);
    EXPECT_NE(unwritable.err.find("Cannot write"), std::string::npos) << unwritable.err;
}

TEST(PrepCommand, CommandLineMistakesExitTwo) {
    TempDir dir;
    // Each of these is a mistake in the words themselves: no file, two files, --taner with two
    // values, an unknown option, -o with no value, -o followed by an option, and a short --taner
    // even when -o follows it.
    for (const char* words : {"prep", "prep a.txt b.txt", "prep a.txt --taner 0 1", "prep a.txt --bogus",
                              "prep a.txt -o", "prep a.txt -o --detrend", "prep a.txt --taner 0 1 -o x.txt"}) {
        const CliResult r = RunCli(dir, words);
        EXPECT_EQ(r.status, 2) << words;
        EXPECT_NE(r.err.find("Usage:"), std::string::npos) << words;
    }
}

// A target of two periods and data that follow it at a constant rate.
class AlignWithPreprocessing : public ::testing::Test {
protected:
    void SetUp() override {
        // Target: 301 samples one unit apart, periods of 41 and 23, and a small trend of 0.002 per
        // unit.
        dir.Write("target.txt", Columns(301, 1, [](double t) {
            return std::sin(2 * M_PI * t / 41) + 0.6 * std::sin(2 * M_PI * t / 23) + 0.002 * t;
        }));
        // Data: 301 samples 0.02 apart. Since t = z / 0.02, the data follow the target at one
        // constant rate, plus a steeper 0.3 trend that --detrend data can take off.
        dir.Write("data.txt", Columns(301, 0.02, [](double z) {
            const double t = z / 0.02;
            return std::sin(2 * M_PI * t / 41) + 0.6 * std::sin(2 * M_PI * t / 23) + 0.3 * z;
        }));
        // Tie points (0, 0) and (6, 300): depth 6 = 300 * 0.02 meets time 300, so both series are
        // covered end to end.
        dir.Write("tmodel.txt", "0 0\n6 300\n");
    }
    // filterLow and filterHigh as a parameter file stores them: 10-byte extended values at
    // offsets 40 and 50.
    static std::pair<long double, long double> StoredBand(const std::string& params) {
        // Both values start at zero, so any bytes of a long double beyond the 10 copied stay zero.
        long double fl = 0, fh = 0;
        std::memcpy(&fl, params.data() + 40, 10);
        std::memcpy(&fh, params.data() + 50, 10);
        return {fl, fh};
    }
    static std::vector<std::string> DataValueColumn(const std::string& result) {
        std::vector<std::string> column;
        // The search starts after the first newline, so the header line is skipped.
        size_t start = result.find('\n') + 1;
        while (start < result.size()) {
            const size_t end = result.find('\n', start);
            const std::string line = result.substr(start, end - start);
            column.push_back(line.substr(50, 24));  // third of four 24-character fields
            start = end + 1;
        }
        return column;
    }
    TempDir dir;
};

TEST_F(AlignWithPreprocessing, ProcessRunsBeforeTheAlignmentAndKeepsTheDataValueColumn) {
    // The same alignment without preprocessing is the reference.
    const CliResult plain = RunCli(dir, "align data.txt target.txt tmodel.txt -o plain.txt");
    ASSERT_EQ(plain.status, 0) << plain.err;
    const CliResult r = RunCli(dir,
                               "align data.txt target.txt tmodel.txt --detrend data --detrend target "
                               "--taner target 0.01 0.1 3 -o prep.txt --save-params p.bin");
    ASSERT_EQ(r.status, 0) << r.err;
    // The saved band must equal the --taner values exactly, compared as long double.
    const auto band = StoredBand(ReadWholeFile(dir.File("p.bin")));
    EXPECT_EQ(band.first, 0.01L);
    EXPECT_EQ(band.second, 0.1L);
    const std::string plainText = ReadWholeFile(dir.File("plain.txt"));
    const std::string prepText = ReadWholeFile(dir.File("prep.txt"));
    EXPECT_NE(prepText, plainText);
    // Preprocessing changes the result file, yet the test expects the data-value column to be the
    // same as in the plain run.
    EXPECT_EQ(DataValueColumn(prepText), DataValueColumn(plainText));
}

TEST_F(AlignWithPreprocessing, RefusedPreprocessingExitsOneAndMistakesExitTwo) {
    struct Case {
        const char* options;
        int status;
        const char* message;
    } cases[] = {
        {"--taner data 0.3 0.2 3", 1, "HF 0.2 must be above LF 0.3. Change filter parameters..."},
        {"--taner target 0 0.5 many", 1, "Roll: \"many\" is not a number. Change filter parameters..."},
        {"--taner data x 0.5 3", 1, "LF: \"x\" is not a number"},
        {"--detrend sideways", 2, "--detrend takes data or target"},
        {"--taner data 0 1", 2, "needs three values"},
        {"--detrend data --detrend data", 2, "given twice"},
    };
    for (const Case& c : cases) {
        // The options go after -o out.txt. Refused values exit 1 and mistakes in the command line
        // exit 2; neither may leave out.txt behind.
        const CliResult r = RunCli(dir, std::string("align data.txt target.txt tmodel.txt -o out.txt ") + c.options);
        EXPECT_EQ(r.status, c.status) << c.options;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.options << ": " << r.err;
        EXPECT_FALSE(std::filesystem::exists(dir.File("out.txt"))) << c.options;
    }
}

}  // namespace
