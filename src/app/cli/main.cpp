// lumbo-cli: Lumbo's alignment and preprocessing from the command line, for
// scripts.
#include <iostream>
#include <new>
#include <string>
#include <vector>

#include "app/cli/align_command.h"
#include "core/errors.h"
#include "app/cli/prep_command.h"

namespace {

const char* const kUsage = R"(Usage:
  lumbo-cli align DATA TARGET TMODEL [options]
  lumbo-cli prep FILE [--detrend] [--taner LF HF ROLL] [-o OUT]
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
  --matrices full|lean|auto
                       keep the cost matrices whole, or lean (only what the
                       results need, the rest computed again: a fraction of
                       the memory, the same results); auto (the default)
                       keeps them whole while they fit comfortably
  --detrend data|target
                       remove the least-squares straight line from the data
                       or the target before aligning
  --taner data|target LF HF ROLL
                       Taner band-pass filter the data or the target from LF
                       to HF (cycles per position unit; LF 0 gives a low-pass
                       up to HF) with the roll-off 10^ROLL before aligning

The setting options override what a parameter file or a sub-model's stored
settings put there. --detrend and --taner act once the time model and the
parameter file are read, as "Process" does: the series is conditioned, both
series are standardised again; the result table's data values stay those of
the series when the time model was read. Progress, the memory estimate and
the elapsed time go to standard error.

prep reads a two-column series (position, value) as the data are read:
at least two lines, strictly increasing positions, values that are not all
equal; standardises it; removes its linear trend (--detrend) and/or filters
it (--taner LF HF ROLL as above, with the mean position step as the sample
spacing); standardises it again and writes position and value, 17
significant digits, to OUT or to standard output.

Exit status: 0 when every requested sub-model was aligned (or the series
was prepared) and the files were written; 1 when a run or the preprocessing
was refused or a file could not be read or written (with --all, the aligned
sub-models are still written); 2 for a bad command line.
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
    if (args[0] != "align" && args[0] != "prep") {
        std::cerr << "lumbo-cli: unknown command \"" << args[0] << "\"\n\n" << kUsage;
        return 2;
    }
    try {
        const std::vector<std::string> rest(args.begin() + 1, args.end());
        if (args[0] == "prep") return lumbo::cli::RunPrep(lumbo::cli::ParsePrepOptions(rest));
        return lumbo::cli::RunAlign(lumbo::cli::ParseAlignOptions(rest));
    } catch (const lumbo::cli::UsageError& e) {
        std::cerr << "lumbo-cli: " << e.what() << "\n\n" << kUsage;
        return 2;
    } catch (const lumbo::LumboError& e) {
        std::cerr << "Error: " << e.what() << '\n';
        return 1;
    } catch (const std::bad_alloc&) {
        std::cerr << "Error: out of memory\n";
        return 1;
    }
}
