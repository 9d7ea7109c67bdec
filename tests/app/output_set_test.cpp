// The outputs of one command are one set: a failed write or a signal never
// leaves some of them new beside others from an earlier run.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "support/cli_runner.h"
#include "support/special_files.h"
#include "support/small_cli_record.h"
#include "support/temp_dir.h"

extern char** environ;

namespace {

using lumbo::testing::CliResult;
using lumbo::testing::ReadWholeFile;
using lumbo::testing::RunCli;
using lumbo::testing::TempDir;

class OutputSet : public ::testing::Test {
protected:
    void SetUp() override { lumbo::testing::WriteSmallCliRecord(dir); }
    void WriteOld(const std::vector<std::string>& names) const {
        for (const std::string& name : names) dir.Write(name, "old " + name + "\n");
    }
    // How many of the files still hold what WriteOld put there.
    int OldOnes(const std::vector<std::string>& names) const {
        int old = 0;
        for (const std::string& name : names) old += ReadWholeFile(dir.File(name)) == "old " + name + "\n";
        return old;
    }
    bool AnyPartialFile() const {
        for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
            if (entry.path().filename().string().find(".lumbo-partial-") != std::string::npos) return true;
        }
        return false;
    }
    TempDir dir;
    const std::string posterior = "posterior data.txt target.txt tmodel3.txt --all --rate-band 0.5 2 --samples 20 ";
    const std::string align = "align data.txt target.txt tmodel3.txt --all --rate-band 0.5 2 ";
};

// The last output of the set cannot be written: every earlier one of the
// set stays as it was.
TEST_F(OutputSet, AFailedWriteLeavesTheWholeSetAsItWas) {
    const std::string full = dir.File("full");
    if (!lumbo::testing::MakeFullDevice(full)) GTEST_SKIP() << "this system lets no test make device nodes";
    const std::vector<std::string> old = {"o.txt", "i.csv", "p.par"};
    WriteOld(old);
    for (const std::string& arguments :
         {posterior + "-o o.txt --intervals i.csv --ensemble full", align + "-o o.txt --save-params p.par --report full"}) {
        const CliResult r = RunCli(dir, arguments);
        EXPECT_EQ(r.status, 1) << arguments;
        EXPECT_NE(r.err.find("Cannot write \"full\": No space left on device"), std::string::npos) << r.err;
        EXPECT_EQ(r.out.find("written"), std::string::npos) << arguments << ": " << r.out;
        EXPECT_EQ(OldOnes(old), 3) << arguments;
        EXPECT_FALSE(AnyPartialFile()) << arguments;
    }
}

// SIGTERM the moment the second file of the set is being written: the set
// is found all old (the signal came first) or all new (it came once every
// file was complete), never the first new beside the others old.
TEST_F(OutputSet, ASignalLeavesTheSetAllOldOrAllNew) {
    const std::vector<std::string> names = {"o.txt", "i.csv", "e.csv"};
    WriteOld(names);
    const int watch = inotify_init1(IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(inotify_add_watch(watch, dir.Path().c_str(), IN_CREATE), 0);
    const std::vector<std::string> words = {LUMBO_CLI_PATH, "posterior", "data.txt", "target.txt", "tmodel3.txt",
                                            "--all", "--rate-band", "0.5", "2", "--samples", "20", "-o", "o.txt",
                                            "--intervals", "i.csv", "--ensemble", "e.csv"};
    std::vector<char*> argv;
    for (const std::string& w : words) argv.push_back(const_cast<char*>(w.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, dir.Path().c_str());
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid;
    ASSERT_EQ(posix_spawn(&pid, LUMBO_CLI_PATH, &actions, nullptr, argv.data(), environ), 0);
    bool sent = false, ended = false;
    int status = 0;
    alignas(inotify_event) char buffer[4096];
    while (!sent && !ended) {
        pollfd ready = {watch, POLLIN, 0};
        if (::poll(&ready, 1, 100) <= 0) {
            ended = ::waitpid(pid, &status, WNOHANG) == pid;
            continue;
        }
        const ssize_t n = ::read(watch, buffer, sizeof buffer);
        if (n <= 0) break;
        for (char* p = buffer; p < buffer + n && !sent; ) {
            const auto* event = reinterpret_cast<const inotify_event*>(p);
            if (event->len > 0 && std::string(event->name).rfind("i.csv.lumbo-partial-", 0) == 0) {
                ::kill(pid, SIGTERM);
                sent = true;
            }
            p += sizeof(inotify_event) + event->len;
        }
    }
    if (!ended) ::waitpid(pid, &status, 0);
    posix_spawn_file_actions_destroy(&actions);
    ::close(watch);
    ASSERT_TRUE(sent);
    const int old = OldOnes(names);
    EXPECT_TRUE(old == 0 || old == 3) << old << " of the 3 files old";
    EXPECT_FALSE(AnyPartialFile());
}

}  // namespace
