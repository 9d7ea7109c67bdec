// A save interrupted by SIGINT, SIGTERM or SIGHUP leaves no partial file
// behind and the previous file whole: lumbo-cli is started on a large
// series, and the signal is sent the moment its partial file appears.
#include <gtest/gtest.h>
#include <signal.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_dir.h"

extern char** environ;

namespace {

using lumbo::testing::ReadWholeFile;
using lumbo::testing::TempDir;

std::vector<std::string> FolderContent(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

struct Interrupted {
    bool caught = false;     // the signal reached the process while its partial file existed
    std::string partial;     // the partial file's name
    int status = 0;          // as waitpid gives it
};

// Runs "lumbo-cli prep big.txt -o out.txt" in dir and sends `signal` as soon
// as a file other than out.txt appears there.
Interrupted InterruptSave(const TempDir& dir, int signal) {
    Interrupted result;
    const int watch = inotify_init1(IN_CLOEXEC);
    if (watch < 0 || inotify_add_watch(watch, dir.Path().c_str(), IN_CREATE) < 0) return result;
    const std::string big = dir.File("big.txt"), out = dir.File("out.txt");
    const char* argv[] = {LUMBO_CLI_PATH, "prep", big.c_str(), "-o", out.c_str(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid;
    if (posix_spawn(&pid, LUMBO_CLI_PATH, &actions, nullptr, const_cast<char**>(argv), environ) != 0) {
        ::close(watch);
        return result;
    }
    alignas(inotify_event) char buffer[4096];
    while (!result.caught) {
        const ssize_t n = ::read(watch, buffer, sizeof buffer);
        if (n <= 0) break;
        for (char* p = buffer; p < buffer + n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(p);
            const std::string name = event->len > 0 ? event->name : "";
            if (name != "out.txt" && !name.empty()) {
                ::kill(pid, signal);
                result.caught = true;
                result.partial = name;
                break;
            }
            p += sizeof(inotify_event) + event->len;
        }
    }
    ::waitpid(pid, &result.status, 0);
    posix_spawn_file_actions_destroy(&actions);
    ::close(watch);
    return result;
}

TEST(InterruptedSave, LeavesNoPartialFileAndThePreviousFileWhole) {
    TempDir dir;
    {
        std::string series;
        char line[64];
        for (int k = 0; k < 300000; ++k) {
            std::snprintf(line, sizeof line, "%d %.6f\n", k, std::sin(k / 37.0) + 0.1 * std::sin(k / 3.1));
            series += line;
        }
        dir.Write("big.txt", series);
    }
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        // The signal may come after the save was complete (a busy machine):
        // then it is tried again. Whenever it came, no partial file stays.
        bool midSave = false;
        for (int attempt = 0; attempt < 5 && !midSave; ++attempt) {
            dir.Write("out.txt", "previous result");
            const Interrupted run = InterruptSave(dir, signal);
            ASSERT_TRUE(run.caught) << "no partial file appeared";
            EXPECT_EQ(run.partial.rfind("out.txt.lumbo-partial-", 0), 0u) << run.partial;
            EXPECT_EQ(FolderContent(dir.Path()), (std::vector<std::string>{"big.txt", "out.txt"})) << "signal " << signal;
            midSave = WIFSIGNALED(run.status) && WTERMSIG(run.status) == signal &&
                      ReadWholeFile(dir.File("out.txt")) == "previous result";
        }
        EXPECT_TRUE(midSave) << "signal " << signal << " never reached a save in progress";
    }
}

}  // namespace
