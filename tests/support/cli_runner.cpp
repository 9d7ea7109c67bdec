#include "support/cli_runner.h"

#include <sys/wait.h>

#include <cstdlib>

namespace lumbo::testing {

CliResult RunCliWithOutput(const TempDir& dir, const std::string& arguments, const std::string& output) {
    const std::string command = "cd '" + dir.Path() + "' && '" + LUMBO_CLI_PATH + "' " + arguments + " >'" + output +
                                "' 2>'" + dir.File("stderr.log") + "'";
    const int raw = std::system(command.c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, "", ReadWholeFile(dir.File("stderr.log"))};
}

CliResult RunCli(const TempDir& dir, const std::string& arguments) {
    CliResult r = RunCliWithOutput(dir, arguments, dir.File("stdout.log"));
    r.out = ReadWholeFile(dir.File("stdout.log"));
    return r;
}

}  // namespace lumbo::testing
