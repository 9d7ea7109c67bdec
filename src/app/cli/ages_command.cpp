/*
 * Implements the ages command. It parses the options and checks that no output clashes with an
 * input before anything is read. It then reads the result, the depth list, the optional interval
 * and spread tables and the stored settings, computes ages at the requested depths, and writes
 * them as CSV under a header of comment lines. An InputError raised while reading or computing
 * ends the command with status 2, and nothing is written. Notes gathered along the way go into the
 * header and to standard error, but only once every step has succeeded.
 */
#include "app/cli/ages_command.h"

#include <iostream>

#include "app/cli/align_command.h"
#include "app/cli/arguments.h"
#include "app/cli/text_output.h"
#include "core/errors.h"
#include "core/numbers.h"
#include "io/ages_inputs.h"
#include "io/ages_table.h"
#include "io/provenance.h"
#include "io/stored_settings_lines.h"

namespace lumbo::cli {
namespace {

// Refuses an option given twice rather than letting the later value win silently.
void TakeOnce(const std::vector<std::string>& args, size_t& i, std::optional<std::string>& value) {
    const std::string option = args[i];
    if (value) throw UsageError(option + " given twice");
    value = TakeValue(args, i);
}

// Precondition: depths is non-empty, because front() and back() require it.
std::string Range(const std::vector<double>& depths) {
    return FormatGeneral(depths.front()) + " to " + FormatGeneral(depths.back());
}

// Status 2 marks an input that cannot be taken, while usage and file errors are thrown to the
// caller instead.
int Refuse(const std::string& message) {
    std::cerr << "Error: " << message << '\n';
    return 2;
}

}  // namespace

// Options may come in any order around the single positional result file. A word starting with '-'
// and longer than one character is an unknown option, so a lone '-' counts as positional.
AgesOptions ParseAgesOptions(const std::vector<std::string>& args) {
    AgesOptions options;
    // Kept as given so that ShellQuoted can rebuild the command line for the header.
    options.words = args;
    std::vector<std::string> positional;
    std::optional<std::string> at, column;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--at") TakeOnce(args, i, at);
        else if (a == "--column") TakeOnce(args, i, column);
        else if (a == "--intervals") TakeOnce(args, i, options.intervalsFile);
        else if (a == "--spread") TakeOnce(args, i, options.spreadFile);
        else if (a == "--params") TakeOnce(args, i, options.paramsFile);
        else if (a == "--project") TakeOnce(args, i, options.projectFile);
        else if (a == "-o" || a == "--output") TakeOnce(args, i, options.outputFile);
        else if (a.size() > 1 && a[0] == '-') throw UsageError("unknown option " + a);
        else positional.push_back(a);
    }
    if (positional.size() != 1) {
        throw UsageError("ages takes one result file (" + std::to_string(positional.size()) + " given)");
    }
    if (!at) throw UsageError("ages needs --at DEPTHS: a file of depths, or a table with --column");
    // Stored settings come from at most one source, either the parameter file or the project.
    if (options.paramsFile && options.projectFile) throw UsageError("--params and --project: give one of them");
    options.resultFile = positional[0];
    options.depthsFile = *at;
    // Without --column the default column "1" stands.
    if (column) options.depthColumn = *column;
    return options;
}

int RunAges(const AgesOptions& options) {
    // Runs before any file is read, so a clashing or unwritable output fails first. An unset
    // option turns into an empty path, and writability is not checked for empty output paths.
    CheckOutputs({{options.resultFile, "result file"},
                           {options.depthsFile, "depths file"},
                           {options.intervalsFile.value_or(""), "intervals table"},
                           {options.spreadFile.value_or(""), "spread file"},
                           {options.paramsFile.value_or(""), "parameter file"},
                           {options.projectFile.value_or(""), "project"}},
                          {{options.outputFile.value_or(""), "ages table"}});
    std::vector<std::string> comments = {VersionLine("ages and sedimentation rates at depths"),
                                         "command: lumbo-cli ages " + ShellQuoted(options.words)};
    std::vector<std::string> notes;
    // Declared outside the try so that the write after the catch can use it.
    AgesAtDepths table;
    try {
        const ModelRows model = ReadResultRows(options.resultFile);
        const DepthList depths = ReadDepthList(options.depthsFile, options.depthColumn);
        std::vector<DepthIndexedColumns> intervals;
        if (options.intervalsFile) intervals.push_back(ReadIntervalTable(*options.intervalsFile));
        if (options.spreadFile) intervals.push_back(ReadSpreadTable(*options.spreadFile));
        // Read inside the try, so a bad parameter file or project also gives status 2.
        const std::vector<std::string> settings = StoredSettingsLines(options.paramsFile, options.projectFile);

        comments.push_back(FileLine("result", options.resultFile,
                                    "depth and age from its Depth and Time columns, " +
                                        std::to_string(model.depths.size()) + " rows, depths " + Range(model.depths)));
        // Each note is prefixed by the input it came from.
        for (const std::string& n : model.notes) notes.push_back("result: " + n);
        comments.push_back(FileLine("depths", options.depthsFile,
                                    std::to_string(depths.depths.size()) + " depths from its " + depths.column));
        for (const std::string& n : depths.notes) notes.push_back("depths: " + n);
        if (options.intervalsFile) {
            // When an interval table is given it is pushed first, so front() is that table. The
            // spread is pushed last, so back() below is the spread whether or not an interval
            // table is present.
            comments.push_back(FileLine("intervals", *options.intervalsFile,
                                        "posterior intervals by depth, depths " + Range(intervals.front().depths)));
        }
        if (options.spreadFile) {
            comments.push_back(FileLine("spread", *options.spreadFile,
                                        "sensitivity to settings (min, median and max age over the unflagged "
                                        "settings of a sweep; not a confidence interval), depths " +
                                            Range(intervals.back().depths)));
        }
        comments.insert(comments.end(), settings.begin(), settings.end());

        // The interval sources are passed in input order, with the interval table before the
        // spread.
        table = ComputeAgesAtDepths(model.depths, model.ages, depths.depths, intervals);
        comments.push_back(kAgesMethod);
        for (const std::string& n : OutsideNotes(table, model.depths, intervals, depths.depths.size())) {
            notes.push_back(n);
        }
    } catch (const InputError& e) {
        return Refuse(e.what());
    }
    // Notes are printed only after every step has succeeded, so a refused input prints none of
    // them.
    for (const std::string& n : notes) {
        comments.push_back("note: " + n);
        std::cerr << "Ages: " << n << '\n';
    }
    // Without -o the CSV goes to standard output. The confirmation goes to standard error, which
    // keeps standard output holding only the table.
    WriteTextOutput(options.outputFile, FormatAgesCsv(comments, table));
    if (options.outputFile) std::cerr << "Ages written to " << AbsoluteName(*options.outputFile) << '\n';
    return 0;
}

}  // namespace lumbo::cli
