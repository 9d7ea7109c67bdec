// Where lumbo-cli writes: special files are written in place, never
// replaced, and every output that cannot be written fails the command.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "support/cli_runner.h"
#include "support/special_files.h"
#include "support/small_cli_record.h"
#include "support/temp_dir.h"

namespace {

using lumbo::testing::CliResult;
using lumbo::testing::ReadWholeFile;
using lumbo::testing::RunCli;
using lumbo::testing::RunCliWithOutput;
using lumbo::testing::TempDir;

class CliOutput : public ::testing::Test {
protected:
    void SetUp() override { lumbo::testing::WriteSmallCliRecord(dir); }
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
        {"import data.txt -o full", false},
        {"import data.txt", true},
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

// An output that is one of the inputs (by any name, through links) is
// refused before anything is read or run, and the input stays as it was. A
// project or parameter file may be written back over itself.
TEST_F(CliOutput, AnOutputThatIsAnInputIsRefusedBeforeAnyWork) {
    ASSERT_EQ(RunCli(dir, align + "-o first.txt --save-params p.par --save-project p.lmb").status, 0);
    std::filesystem::create_symlink("tmodel3.txt", dir.File("tm-link.txt"));
    const struct {
        std::string arguments;
        const char* kept;  // the input that must stay as it was
        const char* says;
    } refused[] = {
        {align + "-o tmodel.txt", "tmodel.txt", "The result file \"tmodel.txt\" is the time model \"tmodel.txt\""},
        {align + "-o out.txt --report data.txt", "data.txt", "The diagnostics report \"data.txt\" is the data file"},
        {align + "-o out.txt --params p.par --save-project p.par", "p.par", "is the parameter file \"p.par\""},
        {"align --project p.lmb -o p.lmb", "p.lmb", "The result file \"p.lmb\" is the project \"p.lmb\""},
        {"prep data.txt -o ./data.txt", "data.txt", "The prepared series \"./data.txt\" is the series file"},
        {"sweep data.txt target.txt tmodel3.txt --grid band=0.5-2 --table tm-link.txt", "tmodel3.txt",
         "The sweep table \"tm-link.txt\" is the time model \"tmodel3.txt\""},
        {"posterior data.txt target.txt tmodel3.txt --samples 10 --intervals tm-link.txt", "tmodel3.txt",
         "The intervals table \"tm-link.txt\" is the time model \"tmodel3.txt\""},
        {"import data.txt -o data.txt", "data.txt", "The output \"data.txt\" is the table \"data.txt\""},
        {"ages first.txt --at data.txt -o data.txt", "data.txt", "The ages table \"data.txt\" is the depths file"},
    };
    for (const auto& c : refused) {
        const std::string before = ReadWholeFile(dir.File(c.kept));
        const CliResult r = RunCli(dir, c.arguments);
        EXPECT_EQ(r.status, 2) << c.arguments;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << c.arguments << ": " << r.err;
        EXPECT_NE(r.err.find("this command reads: writing it would destroy that input; name another file"),
                  std::string::npos)
            << r.err;
        EXPECT_EQ(ReadWholeFile(dir.File(c.kept)), before) << c.arguments;
    }
    for (const std::string& writeBack :
         {align + "-o out.txt --params p.par --save-params p.par", std::string("align --project p.lmb -o out.txt --save-project p.lmb")}) {
        EXPECT_EQ(RunCli(dir, writeBack).status, 0) << writeBack;
    }
}

// Two outputs of one command naming one file (by any names) are refused
// before any work, and nothing is written; a device may take several.
TEST_F(CliOutput, OutputsNamingOneFileAreRefusedBeforeAnyWork) {
    std::filesystem::create_symlink("f", dir.File("f-link"));
    const std::string posterior = "posterior data.txt target.txt tmodel3.txt --all --rate-band 0.5 2 --samples 20 ";
    const struct {
        std::string arguments;
        const char* says;
    } refused[] = {
        {posterior + "-o f --intervals f --ensemble f", "The intervals table \"f\" is the result file \"f\" too"},
        {posterior + "--intervals f --ensemble ./f", "The ensemble table \"./f\" is the intervals table \"f\" too"},
        {align + "-o f --save-params f --report f", "The parameter file \"f\" is the result file \"f\" too"},
        {align + "-o f --save-project f-link", "The project \"f-link\" is the result file \"f\" too"},
        {"sweep data.txt target.txt tmodel3.txt --grid band=0.5-2 --table f -o f",
         "The sweep table \"f\" is the result file \"f\" too"},
    };
    for (const auto& c : refused) {
        const CliResult r = RunCli(dir, c.arguments);
        EXPECT_EQ(r.status, 2) << c.arguments;
        EXPECT_NE(r.err.find(std::string(c.says) + ": only the last of them would stay; give each output a file of "
                                                   "its own"),
                  std::string::npos)
            << c.arguments << ": " << r.err;
        EXPECT_FALSE(std::filesystem::exists(dir.File("f"))) << c.arguments;
    }
    // One existing file under two names is one file too.
    dir.Write("f", "old\n");
    EXPECT_EQ(RunCli(dir, align + "-o f --report f-link").status, 2);
    EXPECT_EQ(ReadWholeFile(dir.File("f")), "old\n");
}

// An output that cannot be written is found before any work, with the
// reason its save would give: a read-only file stays as it is, a loop of
// links is reported (not replaced by a file), a missing folder is said.
TEST_F(CliOutput, AnOutputThatCannotBeWrittenIsRefusedBeforeAnyWork) {
    dir.Write("ro.txt", "old\n");
    ::chmod(dir.File("ro.txt").c_str(), 0444);
    std::filesystem::create_symlink("loop-b", dir.File("loop-a"));
    std::filesystem::create_symlink("loop-a", dir.File("loop-b"));
    const std::string posterior = "posterior data.txt target.txt tmodel3.txt --all --rate-band 0.5 2 --samples 20 ";
    const struct {
        std::string output;
        const char* reason;
    } outputs[] = {
        {"ro.txt", "it is read-only; make it writable or name another file"},
        {"loop-a", "Too many levels of symbolic links"},
        {"missing/out.txt", "No such file or directory"},
        {"data.txt/out.txt", "Not a directory"},
    };
    for (const auto& o : outputs) {
        for (const std::string& command :
             {align + "-o ", posterior + "--intervals i.csv --ensemble ", std::string("prep data.txt -o "),
              std::string("import data.txt -o "),
              std::string("sweep data.txt target.txt tmodel3.txt --grid band=0.5-2 --spread ")}) {
            const CliResult r = RunCli(dir, command + o.output);
            EXPECT_EQ(r.status, 1) << command << o.output;
            EXPECT_EQ(r.err, "Error: Cannot write \"" + o.output + "\": " + o.reason + "\n") << command << o.output;
            EXPECT_FALSE(std::filesystem::exists(dir.File("i.csv"))) << command << o.output;
        }
    }
    EXPECT_EQ(ReadWholeFile(dir.File("ro.txt")), "old\n");
    EXPECT_TRUE(std::filesystem::is_symlink(dir.File("loop-a")));
    EXPECT_TRUE(std::filesystem::is_symlink(dir.File("loop-b")));
}

// Errors and warnings on standard error, whatever the command; standard
// output holds results only.
TEST_F(CliOutput, ErrorsGoToStandardErrorOnly) {
    const struct {
        std::string arguments;
        const char* says;
    } cases[] = {
        {"align none.txt target.txt tmodel3.txt", "File handling error occurred. Details: "},
        {"align data.txt target.txt none.txt", "File handling error occurred. Details: "},
        {"check none.txt target.txt tmodel3.txt", "File handling error occurred. Details: "},
        {"posterior none.txt target.txt tmodel3.txt", "File handling error occurred. Details: "},
        {"sweep none.txt target.txt tmodel3.txt", "File handling error occurred. Details: "},
        {"prep none.txt", "File handling error occurred. Details: "},
        {"import none.txt", "cannot open \"none.txt\""},
        {"ages none.txt --at data.txt", "none.txt"},
        {align + "--rate-band 5 2", "Min"},
    };
    for (const auto& c : cases) {
        const CliResult r = RunCli(dir, c.arguments);
        EXPECT_NE(r.status, 0) << c.arguments;
        EXPECT_EQ(r.out, "") << c.arguments;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << c.arguments << ": " << r.err;
    }
}

// A link that names a file not made yet is written through: the file
// appears where the link points and the link stays.
TEST_F(CliOutput, ADanglingLinkIsWrittenThrough) {
    std::filesystem::create_directory(dir.File("results"));
    std::filesystem::create_symlink("results/new.txt", dir.File("link.txt"));
    std::filesystem::create_symlink(dir.File("link.txt"), dir.File("link-to-link.txt"));
    for (const char* output : {"link.txt", "link-to-link.txt"}) {
        std::filesystem::remove(dir.File("results/new.txt"));
        const CliResult r = RunCli(dir, align + "-o " + output);
        EXPECT_EQ(r.status, 0) << output << ": " << r.err;
        EXPECT_TRUE(std::filesystem::is_symlink(dir.File("link.txt"))) << output;
        EXPECT_EQ(ReadWholeFile(dir.File("results/new.txt")).rfind("Depth   Time", 0), 0u) << output;
    }
}

}  // namespace
