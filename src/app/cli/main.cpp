// lumbo-cli: Lumbo's alignment and preprocessing from the command line, for
// scripts.
#include <algorithm>
#include <cstdio>
#include <iostream>
#include <new>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/cli/ages_command.h"
#include "app/cli/align_command.h"
#include "app/cli/check_command.h"
#include "app/cli/import_command.h"
#include "app/cli/posterior_command.h"
#include "app/cli/prep_command.h"
#include "app/cli/standard_output.h"
#include "app/cli/sweep_command.h"
#include "app/cli/usage_text.h"
#include "core/errors.h"
#include "core/lumbo_version.h"

namespace {

// Flushes both output streams: output that could not be written is a failed
// command, with the reason on standard error where it can still go.
int FinishStreams(int status) {
    const bool outFailed = !lumbo::cli::FlushStandardOutput();
    if (outFailed) {
        std::cerr << "Error: Cannot write standard output" << lumbo::cli::StandardOutputFailureReason() << '\n';
    }
    std::cerr.flush();
    const bool errFailed = !std::cerr || std::fflush(stderr) != 0 || std::ferror(stderr);
    return outFailed || errFailed ? std::max(status, 1) : status;
}

int RunCommand(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    const std::string usage = lumbo::cli::UsageText();
    if (args.empty()) {
        std::cerr << usage;
        return 2;
    }
    if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
        std::cout << usage;
        return 0;
    }
    if (args[0] == "--version") {
        std::cout << "lumbo-cli " << lumbo::kLumboVersion << '\n';
        return 0;
    }
    if (args[0] != "align" && args[0] != "prep" && args[0] != "check" && args[0] != "sweep" && args[0] != "import" &&
        args[0] != "ages" && args[0] != "posterior") {
        std::cerr << "lumbo-cli: unknown command \"" << args[0] << "\"\n\n" << usage;
        return 2;
    }
    const std::vector<std::string> rest(args.begin() + 1, args.end());
    // "lumbo-cli sweep --help": that command's part of the help.
    if (std::find(rest.begin(), rest.end(), "--help") != rest.end() ||
        std::find(rest.begin(), rest.end(), "-h") != rest.end()) {
        std::cout << *lumbo::cli::CommandUsageText(args[0]);
        return 0;
    }
    try {
        if (args[0] == "prep") return lumbo::cli::RunPrep(lumbo::cli::ParsePrepOptions(rest));
        if (args[0] == "check") return lumbo::cli::RunCheck(lumbo::cli::ParseCheckOptions(rest));
        if (args[0] == "sweep") return lumbo::cli::RunSweepCommand(lumbo::cli::ParseSweepOptions(rest));
        if (args[0] == "import") return lumbo::cli::RunImport(lumbo::cli::ParseImportOptions(rest));
        if (args[0] == "ages") return lumbo::cli::RunAges(lumbo::cli::ParseAgesOptions(rest));
        if (args[0] == "posterior") {
            return lumbo::cli::RunPosteriorCommand(lumbo::cli::ParsePosteriorOptions(rest));
        }
        return lumbo::cli::RunAlign(lumbo::cli::ParseAlignOptions(rest));
    } catch (const lumbo::cli::UsageError& e) {
        std::cerr << "lumbo-cli: " << e.what() << "\n\n" << usage;
        return 2;
    } catch (const lumbo::LumboError& e) {
        std::cerr << "Error: " << e.what() << '\n';
        return 1;
    } catch (const std::bad_alloc&) {
        std::cerr << "Error: out of memory\n";
        return 1;
    }
}

}  // namespace

int main(int argc, char** argv) {
    // Standard output, unless it is a terminal, is held until the end, where
    // a write that fails is found with its reason: a smaller buffer would be
    // written, and could fail, part-way, and the reason would be gone by then.
    static char outputBuffer[1 << 20];
    if (!isatty(STDOUT_FILENO)) std::setvbuf(stdout, outputBuffer, _IOFBF, sizeof outputBuffer);
    return FinishStreams(RunCommand(argc, argv));
}
