/*
 * Holds lumbo-cli's help as raw string sections and joins them in two ways. UsageText concatenates
 * every section for the full help. CommandUsageText picks one command's usage lines followed only
 * by the sections that concern it. Several sections are shared: the exit status ends every
 * command's text, the shared-options text follows check, sweep and posterior, and the intro,
 * options and notes serve align alone. A new section reaches a command's help only when it is
 * added to that command's branch and, for the full help, to UsageText.
 */
#include "app/cli/usage_text.h"

#include <string>

namespace lumbo::cli {
namespace {

// The sections of the help text, in the order "lumbo-cli --help" prints them.
const char* const kUsageLines = R"(Usage:
  lumbo-cli align DATA TARGET TMODEL [options]
  lumbo-cli align --project FILE [options]
  lumbo-cli prep FILE [--detrend] [--taner LF HF ROLL] [-o OUT]
  lumbo-cli check DATA TARGET TMODEL [settings]
  lumbo-cli sweep DATA TARGET TMODEL [--grid GRID] [-o RESULT] [--table FILE.csv]
                  [--spread FILE]
  lumbo-cli import FILE [--columns X,Y] [--delimiter D] [-o OUT]
  lumbo-cli ages RESULT --at DEPTHS [--column X] [--intervals FILE] [--spread FILE]
                 [--params FILE | --project FILE] [-o OUT.csv]
  lumbo-cli posterior DATA TARGET TMODEL [options] [--samples M] [--seed S]
                  [-o RESULT] [--intervals FILE.csv] [--ensemble FILE.csv] [--paths K]
  lumbo-cli posterior --project FILE [options] ...
  lumbo-cli --help | --version
)";

// Starts with a newline. That is why kAlignUsage, the only per-command usage block it follows,
// ends without a blank line; in the full help it follows kUsageLines, which has no trailing blank
// line either. Used only by align's help and the full help.
const char* const kIntro = R"(
Aligns the data series (depth, value) to the target series (time, value)
between the tie points of the time model (depth, time) by dynamic time
warping, and writes the result table (depth, time, data value, target value).

Without --all the current sub-model is aligned: sub-model 1, or the one a
parameter file names. Relative file names resolve against the current folder.

With --project the data, target, time model, settings and result table come
from a project file, opened and checked as the desktop program's "Open"
does; the project's current sub-model is aligned with its own stored
settings (or every sub-model with --all), and --save-project may write the
project back.

)";

// Align's option list, shown in the full help and in align's own help. The check, sweep, posterior
// and shared texts refer back to it with "as for align", so renaming an option here leaves those
// references to update by hand.
const char* const kAlignOptions = R"(Options:
  --project FILE       open a project file in place of DATA TARGET TMODEL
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

  --rate-band LO HI    every sub-model's Min/Max Sed. Rate = LO x and HI x its
                       own mean rate (from its two tie points), rounded to
                       4 decimals; not with --min-rate/--max-rate
  --invert data|target flip the sign of the data or the target (then both
                       are standardised again) before any other conditioning
  --strict             exit with status 3 when a run gave a warning (the
                       files are still written)
  --report FILE        write the run diagnostics as CSV, one row per run
  --data-columns X,Y, --target-columns X,Y, --tmodel-columns X,Y
                       read that file as a table (header lines, several
                       columns, missing values: see import below), taking
                       columns X and Y as position and value

)";

// Notes that follow align's options in both help texts. Each section ends with a blank line so
// that concatenation leaves one empty line between sections.
const char* const kAlignNotes = R"(After every completed run its diagnostics go to standard error: samples
sharing one age (pile-up), thickness at the rate band's edges, path points on
closed cells, the data-target correlation at the new ages against that at
the tie points' linear ages, each with a "Warning:" line when it signals
trouble. A refused run prints its message, then a line of advice.

The setting options override what a parameter file or a sub-model's stored
settings put there. --detrend and --taner act once the time model and the
parameter file are read, as "Process" does: the series is conditioned, both
series are standardised again; the result table's data values stay those of
the series when the time model was read. Progress, the memory estimate and
the elapsed time go to standard error.

)";

// Prep's description, used in the full help and in prep's own help, where it follows kPrepUsage
// directly.
const char* const kPrepText = R"(prep reads a two-column series (position, value) as the data are read:
at least two lines, strictly increasing positions, values that are not all
equal; standardises it; removes its linear trend (--detrend) and/or filters
it (--taner LF HF ROLL as above, with the mean position step as the sample
spacing); standardises it again and writes position and value, 17
significant digits, to OUT or to standard output.

)";

// Check's description. In check's own help it is followed directly by kPosteriorCheckText, whereas
// the full help puts kSweepText between the two.
const char* const kCheckText = R"(check drops each interior tie point in turn, aligns the merged interval with
the settings and compares the age it gives at the dropped tie point's depth
with that tie point's age; linear interpolation is judged on the same folds.
It prints one row per fold and ends with
  Leave-one-out: Lumbo RMS X kyr, linear RMS Y kyr over N folds
Settings: --min-rate, --max-rate, --rate-band, --window, --method,
--elasticity, --hiatuses, --no-hiatuses as for align; unset ones are the time
model's defaults. The check flatters the alignment: linear ages are judged
over intervals twice as long as the model's.

)";

// Sweep's description and options, used by the full help and by sweep's own help. The margin it
// states works out, for 9 folds, to exp(-1.5/3) ≈ 0.61, so the median must beat about 61 % of
// linear's RMS; for 4 folds it is exp(-0.75) ≈ 0.47. Its default grid has 3 × 3 × 2 × 2 × 2 = 72
// combinations. Dropping the 3 × 2 × 2 = 12 with correlation and window 1 leaves 60 settings, well
// under the 10,000 limit it names.
const char* const kSweepText = R"(sweep aligns the whole model with every setting of a grid and checks each
setting by leave-one-out, on all cores. It prints one row per setting and
the recommendation: the median age over the 15 unflagged settings with the
lowest leave-one-out RMS when that median beats linear's leave-one-out RMS
by a margin that widens as the folds get fewer (below exp(-1.5/sqrt(folds))
times linear's), otherwise the tie points' linear ages. A setting is flagged
when a sub-model or fold was refused, or a run piled samples up, crossed
closed cells or had settings that cannot work.
  --grid GRID          fields "key=v,v,..." separated by ";":
                         band=LO-HI (x each sub-model's own mean rate),
                              whole:LO-HI (x the whole model's), default
                         window=N   method=euclide|correlation
                         elasticity=X   hiatuses=off|on
                       a key left out has the plain run's value (band
                       default, window 1, euclide, elasticity 100, hiatuses
                       off); without --grid:
                         band=0.5-2,0.33-3,whole:0.5-2;window=1,5,15;
                         method=euclide,correlation;elasticity=5,100;
                         hiatuses=off,on
                       (Correlation with window 1 is left out)
  -o, --output RESULT  result file with the recommended ages
  --table FILE.csv     one row per setting: leave-one-out RMS, linear's, the
                       diagnostics and whether it was flagged
  --spread FILE        per depth the min, median and max age over the
                       unflagged settings: the sensitivity to settings, not a
                       confidence interval
  --max-settings N     run grids of up to N settings (10,000 unless given)

)";

// The check --posterior variant. It sits in check's help, not posterior's, because it describes an
// option of the check command.
const char* const kPosteriorCheckText = R"(check --posterior checks the age posterior instead: each left-out tie
point's age against the posterior median and 95 % interval of the merged
interval (each fold's interval calibrated on the other folds), beside
linear, ending with the two RMS and how many folds the intervals held;
--samples M and --seed S as for posterior.

)";

// Posterior's description and options, shared by the full help and posterior's own help. It defers
// to align's text for settings and conditioning, so those options are not repeated here.
const char* const kPosteriorText = R"(posterior samples M paths (default 1000) of the current sub-model (or
--submodel K, or every one with --all) from the exact posterior over every
alignment the rate band allows: the sum over all paths replaces the best
one, a log-normal prior weighs each sedimentation rate around the
sub-model's mean rate, and the model's scale, rate width (and hiatus
probability) are those of largest marginal likelihood. Its 95 % intervals
are widened by a factor learned from leaving each interior tie point out.
Settings, --project, --params and the conditioning options as for align
(elasticity has no meaning there).
  --samples M          paths drawn per sub-model (1 to 1000000)
  --seed S             names the draws: the same seed gives the same files
                       on any number of threads (default 1)
  -o, --output RESULT  result file with the posterior median ages
  --intervals FILE.csv per data sample: depth, median age, its 2.5, 16, 84
                       and 97.5 % quantiles, median rate, its 2.5 and 97.5 %
  --ensemble FILE.csv  per data sample: depth and its age on each path
  --paths K            the ensemble holds the first K paths (default all)
It ends on standard error with the hyperparameters, the widening, the mean
95 % width and the line
  Suggested tie point: depth D (95 % interval W wide)

)";

// Options common to check, sweep and posterior. Appended to each of those commands' help, and once
// in the full help after the posterior text.
const char* const kSharedText = R"(check, sweep and posterior also take --interval X, --invert data|target, --detrend
data|target, --taner data|target LF HF ROLL, --data-columns X,Y,
--target-columns X,Y, --tmodel-columns X,Y (as for align), --unit TEXT (the
target axis' unit in the reports, "kyr" unless given) and --workers N
(threads; every core unless given).

)";

// Import's description and its two options, used by the full help and import's own help.
const char* const kImportText = R"(import reads a table as data archives hand it out (PANGAEA .tab files with
their /* ... */ block, NOAA template files with their # lines, header lines,
CSV, semicolon, tab or blank delimiters, a decimal comma where the delimiter
is not a comma) and writes the two columns it takes as position and value,
17 significant digits, to OUT or to standard output. Rows with a missing
value (empty, NaN, NA, -999, -9999, -99999, or the file's own marker) are
dropped, rows out of order sorted, rows at one position merged by the mean
of their values; standard error says what was found and every row dropped
or changed.
  --columns X,Y        the position and value columns: numbers from 1 or
                       names from the header line (case ignored; a name
                       without its [unit], or the start of one name only,
                       will do); 1,2 unless given
  --delimiter D        tab, comma, semicolon or blanks (detected unless given)

)";

// Ages' description. Its --spread entry names the columns of sweep's --spread file, and
// --intervals names the posterior's per-sample CSV, so these lines track those commands' output
// formats.
const char* const kAgesText = R"(ages writes, for every depth of DEPTHS (a file of depths, or the column
--column X of a table), the age interpolated linearly between the result
rows around it and the sedimentation rate between them, as CSV with "#"
lines naming every input file with its size and SHA-256, the settings, the
command and Lumbo's version. Depths outside the result's depths get NaN.
  --intervals FILE     a table by depth (the posterior's per-sample CSV:
                       depth,age_median,age_p2.5,...): each column
                       interpolated at the depths
  --spread FILE        the sweep's --spread file: settings_age_min,
                       settings_age_median, settings_age_max
  --params FILE, --project FILE
                       record each sub-model's settings in the header
  -o, --output OUT.csv the CSV (standard output unless given)
import and ages exit with status 2 for a table they cannot take, naming the
file, the line and the column, and write nothing.

)";

// Ends every help text, full or per command, so the exit statuses are edited in this one place.
const char* const kExitStatus = R"(Exit status: 0 when every requested sub-model was aligned or sampled (or the
series was prepared) and the files were written; 1 when a run, a posterior
or the preprocessing was refused or a file could not be read or written
(with --all, the aligned or sampled sub-models are still written; standard
output and standard error count as files), or no fold of a check could be
aligned; 2 for a bad command line; 3 with --strict when a completed run
warned.
)";

// The usage lines of one command.
const char* const kAlignUsage = R"(Usage:
  lumbo-cli align DATA TARGET TMODEL [options]
  lumbo-cli align --project FILE [options]
)";
// Per-command usage blocks repeat their lines from kUsageLines. Unlike kAlignUsage, they end in a
// blank line because the description after them starts directly with text.
const char* const kPrepUsage = R"(Usage:
  lumbo-cli prep FILE [--detrend] [--taner LF HF ROLL] [-o OUT]

)";
const char* const kCheckUsage = R"(Usage:
  lumbo-cli check DATA TARGET TMODEL [settings]

)";
const char* const kPosteriorUsage = R"(Usage:
  lumbo-cli posterior DATA TARGET TMODEL [options] [--samples M] [--seed S]
                  [-o RESULT] [--intervals FILE.csv] [--ensemble FILE.csv] [--paths K]
  lumbo-cli posterior --project FILE [options] ...

)";
const char* const kImportUsage = R"(Usage:
  lumbo-cli import FILE [--columns X,Y] [--delimiter D] [-o OUT]

)";
const char* const kAgesUsage = R"(Usage:
  lumbo-cli ages RESULT --at DEPTHS [--column X] [--intervals FILE] [--spread FILE]
                 [--params FILE | --project FILE] [-o OUT.csv]

)";
// Repeats the sweep lines of kUsageLines; the two must be edited together.
const char* const kSweepUsage = R"(Usage:
  lumbo-cli sweep DATA TARGET TMODEL [--grid GRID] [-o RESULT] [--table FILE.csv]
                  [--spread FILE]

)";

}  // namespace

// Concatenates every section in a fixed order: usage lines; align's intro, options and notes;
// prep; check; sweep; check --posterior; posterior; the shared options; import; ages; and the exit
// status. Each section appears once, so text shared by several commands is printed only once here.
std::string UsageText() {
    return std::string(kUsageLines) + kIntro + kAlignOptions + kAlignNotes + kPrepText + kCheckText + kSweepText +
           kPosteriorCheckText + kPosteriorText + kSharedText + kImportText + kAgesText + kExitStatus;
}

// Returns the named command's usage block followed by its own sections and the exit status. The
// word must match exactly, case included; any other word gives nullopt, leaving the caller to
// decide what to show.
std::optional<std::string> CommandUsageText(const std::string& command) {
    if (command == "align") return std::string(kAlignUsage) + kIntro + kAlignOptions + kAlignNotes + kExitStatus;
    if (command == "prep") return std::string(kPrepUsage) + kPrepText + kExitStatus;
    if (command == "check") {
        // Check's help includes the posterior-check section, because --posterior is an option of
        // check, as well as the shared options.
        return std::string(kCheckUsage) + kCheckText + kPosteriorCheckText + kSharedText + kExitStatus;
    }
    if (command == "posterior") return std::string(kPosteriorUsage) + kPosteriorText + kSharedText + kExitStatus;
    if (command == "import") return std::string(kImportUsage) + kImportText + kExitStatus;
    if (command == "ages") return std::string(kAgesUsage) + kAgesText + kExitStatus;
    // Example: "sweep" yields kSweepUsage, kSweepText, kSharedText and kExitStatus, joined with no
    // separator since each block ends in its own newlines.
    if (command == "sweep") return std::string(kSweepUsage) + kSweepText + kSharedText + kExitStatus;
    return std::nullopt;
}

}  // namespace lumbo::cli
