/*
 * Each call builds one shell command that enters the test folder, runs the CLI with the given
 * arguments, sends standard output to a file and standard error to stderr.log, then reads
 * stderr.log back; RunCli and RunCliLimited also read standard output into `out`.
 */
#include "support/cli_runner.h"

#include <sys/wait.h>

#include <cstdlib>

namespace lumbo::testing {

namespace {

CliResult Run(const TempDir& dir, const std::string& prefix, const std::string& arguments, const std::string& output) {
    const std::string command = "cd '" + dir.Path() + "' && " + prefix + "'" + LUMBO_CLI_PATH + "' " + arguments +
                                " >'" + output + "' 2>'" + dir.File("stderr.log") + "'";
    const int raw = std::system(command.c_str());
    // A run ended by a signal rather than an exit reports status -1.
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, "", ReadWholeFile(dir.File("stderr.log"))};
}

}  // namespace

CliResult RunCliWithOutput(const TempDir& dir, const std::string& arguments, const std::string& output) {
    return Run(dir, "", arguments, output);
}

CliResult RunCliLimited(const TempDir& dir, const std::string& arguments, long megabytes) {
    // ulimit -v takes kilobytes, so 512 megabytes become 524288.
    CliResult r = Run(dir, "ulimit -v " + std::to_string(megabytes * 1024) + " && ", arguments,
                      dir.File("stdout.log"));
    r.out = ReadWholeFile(dir.File("stdout.log"));
    return r;
}

CliResult RunCli(const TempDir& dir, const std::string& arguments) {
    CliResult r = RunCliWithOutput(dir, arguments, dir.File("stdout.log"));
    r.out = ReadWholeFile(dir.File("stdout.log"));
    return r;
}

}  // namespace lumbo::testing
