// lumbo-cli: Lumbo's alignment from the command line, for scripts.
#include <iostream>
#include <string>
#include <vector>

#include "app/cli/align_command.h"

namespace {

const char* const kUsage = R"(Usage:
  lumbo-cli align DATA TARGET TMODEL [options]
  lumbo-cli --help | --version

Aligns the data series (depth, value) to the target series (time, value)
between the tie points of the time model (depth, time) by dynamic time
warping, and writes the result table (depth, time, data value, target value).

Without --all the current sub-model is aligned: sub-model 1, or the one a
parameter file names. Relative file names resolve against the current folder.

Options:
  --params FILE        read alignment settings from a parameter file (the
                       settings of its first record fill the controls)
  -o, --output FILE    result file (default "Lumbo_Result.txt")
  --save-params FILE   also write the parameter file
  --save-project FILE  also write the project file
  --all                align every sub-model in turn, each with its own
                       stored settings
  --submodel K         align sub-model K with its stored settings
  --interval X         data resampling interval
  --min-rate X         minimum sedimentation rate
  --max-rate X         maximum sedimentation rate
  --window N           window length in samples
  --method M           cost method: euclide or correlation
  --elasticity X       elasticity (dv/dt)
  --hiatuses           allow hiatuses (--no-hiatuses to forbid them)

The setting options override what a parameter file or a sub-model's stored
settings put there. Progress, the memory estimate and the elapsed time go to
standard error.

Exit status: 0 when every requested sub-model was aligned and the files were
written; 1 when a run was refused or a file could not be read or written
(with --all, the aligned sub-models are still written); 2 for a bad command
line.
)";

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) {
        std::cerr << kUsage;
        return 2;
    }
    if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
        std::cout << kUsage;
        return 0;
    }
    if (args[0] == "--version") {
        std::cout << "lumbo-cli 1.0.1\n";
        return 0;
    }
    if (args[0] != "align") {
        std::cerr << "lumbo-cli: unknown command \"" << args[0] << "\"\n\n" << kUsage;
        return 2;
    }
    try {
        const auto options = lumbo::cli::ParseAlignOptions({args.begin() + 1, args.end()});
        return lumbo::cli::RunAlign(options);
    } catch (const lumbo::cli::UsageError& e) {
        std::cerr << "lumbo-cli: " << e.what() << "\n\n" << kUsage;
        return 2;
    }
}
