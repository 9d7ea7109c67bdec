// Where lumbo-cli writes: special files are written in place, never
// replaced, and every output that cannot be written fails the command.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "support/cli_runner.h"
#include "support/special_files.h"
#include "support/temp_dir.h"

namespace {

using lumbo::testing::CliResult;
using lumbo::testing::ReadWholeFile;
using lumbo::testing::RunCli;
using lumbo::testing::RunCliWithOutput;
using lumbo::testing::TempDir;

class CliOutput : public ::testing::Test {
protected:
    void SetUp() override {
        std::string data, target;
        char line[64];
        for (int k = 0; k < 60; ++k) {
            std::snprintf(line, sizeof line, "%d %.6f\n", k, std::sin(k * 0.37) + 0.4 * std::cos(k * 0.11));
            data += line;
        }
        for (int k = 0; k <= 400; ++k) {
            std::snprintf(line, sizeof line, "%g %.6f\n", k * 0.1, std::sin(k * 0.05) + 0.4 * std::cos(k * 0.017));
            target += line;
        }
        dir.Write("data.txt", data);
        dir.Write("target.txt", target);
        dir.Write("tmodel.txt", "0 0\n59 40\n");
        dir.Write("tmodel3.txt", "0 0\n30 20\n59 40\n");
    }
    TempDir dir;
    const std::string align = "align data.txt target.txt tmodel.txt ";
};

TEST_F(CliOutput, EveryOutputOntoAFullDeviceFailsWithTheReason) {
    const std::string full = dir.File("full");
    if (!lumbo::testing::MakeFullDevice(full)) GTEST_SKIP() << "this system lets no test make device nodes";
    const struct {
        std::string arguments;
        bool standardOutput;  // the device as standard output rather than a file option
    } cases[] = {
        {align + "-o full", false},
        {align + "-o out.txt --save-params full", false},
        {align + "-o out.txt --save-project full", false},
        {"prep data.txt -o full", false},
        {"prep data.txt", true},
        {align + "-o out.txt", true},
        {"--help", true},
        // The quality commands flush their table before the end: the reason
        // of that failure is the one given.
        {"check data.txt target.txt tmodel3.txt --rate-band 0.5 2", true},
        {"sweep data.txt target.txt tmodel3.txt --grid band=0.5-2", true},
    };
    for (const auto& c : cases) {
        const CliResult r = c.standardOutput ? RunCliWithOutput(dir, c.arguments, full) : RunCli(dir, c.arguments);
        EXPECT_EQ(r.status, 1) << c.arguments;
        EXPECT_NE(r.err.find(c.standardOutput ? "Cannot write standard output: No space left on device"
                                              : "Cannot write \"full\": No space left on device"),
                  std::string::npos)
            << c.arguments << ": " << r.err;
        EXPECT_TRUE(lumbo::testing::IsCharacterDevice(full)) << c.arguments;
    }
}

TEST_F(CliOutput, APipeOrADeviceReceivesTheOutputInPlace) {
    const std::string expected = (RunCli(dir, align + "-o plain.txt").status == 0)
                                     ? ReadWholeFile(dir.File("plain.txt"))
                                     : std::string("no result");
    lumbo::testing::FifoReader pipe(dir.File("pipe"));
    ASSERT_TRUE(pipe.Made());
    const CliResult r = RunCli(dir, align + "-o pipe");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(pipe.Take(), expected);
    EXPECT_TRUE(lumbo::testing::IsFifo(dir.File("pipe")));

    const std::string null = dir.File("null");
    if (!lumbo::testing::MakeNullDevice(null)) GTEST_SKIP() << "this system lets no test make device nodes";
    for (const char* options : {"-o null", "-o out.txt --save-params null --save-project null"}) {
        EXPECT_EQ(RunCli(dir, align + options).status, 0) << options;
        EXPECT_TRUE(lumbo::testing::IsCharacterDevice(null)) << options;
    }
    EXPECT_EQ(RunCli(dir, "prep data.txt -o null").status, 0);
    EXPECT_TRUE(lumbo::testing::IsCharacterDevice(null));
}

}  // namespace
