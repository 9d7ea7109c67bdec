#include "support/cli_runner.h"

#include <sys/wait.h>

#include <cstdlib>

namespace lumbo::testing {

CliResult RunCli(const TempDir& dir, const std::string& arguments) {
    const std::string command = "cd '" + dir.Path() + "' && '" + LUMBO_CLI_PATH + "' " + arguments + " >'" +
                                dir.File("stdout.log") + "' 2>'" + dir.File("stderr.log") + "'";
    const int raw = std::system(command.c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ReadWholeFile(dir.File("stdout.log")),
            ReadWholeFile(dir.File("stderr.log"))};
}

}  // namespace lumbo::testing
