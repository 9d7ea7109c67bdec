/*
 * Parses and runs the import command. It reads one table file through ImportSeries with the chosen
 * columns and delimiter and writes the two-column series to a file or to standard output. Other
 * commands' column options reuse the helpers TakeColumnPair and TakeDelimiter. Parsing refuses
 * repeated options and needs exactly one table file. Running reports the import's notes on
 * standard error and returns 2 for a table that cannot be taken.
 */
#include "app/cli/import_command.h"

#include <iostream>

#include "app/cli/align_command.h"
#include "app/cli/arguments.h"
#include "app/cli/prep_command.h"
#include "app/cli/text_output.h"
#include "core/errors.h"
#include "core/series_checks.h"

namespace lumbo::cli {

void TakeColumnPair(const std::vector<std::string>& args, size_t& i, SeriesImportRequest& request) {
    const std::string option = args[i];
    const std::string text = TakeValue(args, i);
    if (!ParseColumnPair(text, request)) {
        // The message quotes the option's own name, so the same helper serves each column option.
        throw UsageError(option + " needs two columns X,Y (numbers from 1, or names), not \"" + text + "\"");
    }
}

void TakeDelimiter(const std::vector<std::string>& args, size_t& i, TableDelimiter& delimiter) {
    const std::string text = TakeValue(args, i);
    if (!DelimiterFromWord(text, delimiter)) {
        throw UsageError("--delimiter needs tab, comma, semicolon, blanks or detect, not \"" + text + "\"");
    }
}

ImportOptions ParseImportOptions(const std::vector<std::string>& args) {
    ImportOptions options;
    std::vector<std::string> positional;
    bool columns = false, delimiter = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--columns") {
            // Every option may appear once; a second one is refused rather than replacing the
            // first.
            if (columns) throw UsageError("--columns given twice");
            columns = true;
            TakeColumnPair(args, i, options.request);
        } else if (a == "--delimiter") {
            if (delimiter) throw UsageError("--delimiter given twice");
            delimiter = true;
            TakeDelimiter(args, i, options.request.delimiter);
        } else if (a == "-o" || a == "--output") {
            // The optional output name doubles as the flag that -o or --output was already seen.
            if (options.outputFile) throw UsageError(a + " given twice");
            options.outputFile = TakeValue(args, i);
        } else if (a.size() > 1 && a[0] == '-') {
            throw UsageError("unknown option " + a);
        } else {
            positional.push_back(a);
        }
    }
    if (positional.size() != 1) {
        // Zero files and two or more files are both refused, with the count given.
        throw UsageError("import takes one table file (" + std::to_string(positional.size()) + " given)");
    }
    options.inputFile = positional[0];
    return options;
}

void PrintImportNotes(const std::string& fileName, const std::vector<std::string>& notes) {
    for (const std::string& note : notes) std::cerr << "Import \"" << fileName << "\": " << note << '\n';
}

int RunImport(const ImportOptions& options) {
    // CheckOutputs gets the input and output names before anything is read.
    CheckOutputs({{options.inputFile, "table"}}, {{options.outputFile.value_or(""), "output"}});
    ImportedSeries imported;
    try {
        imported = ImportSeries(options.inputFile, options.request);
    } catch (const InputError& e) {
        std::cerr << "Error: " << e.what() << '\n';
        return 2;
    }
    PrintImportNotes(options.inputFile, imported.notes);
    // TooFewSamples returns empty text when enough rows remain, and otherwise the words that
    // follow "keeps".
    const std::string few = TooFewSamples(imported.series.Count(), "row");
    if (!few.empty()) {
        std::cerr << "Error: File \"" << options.inputFile << "\" keeps " << few << '\n';
        return 2;
    }
    WriteTextOutput(options.outputFile, FormatSeries(imported.series.positions, imported.series.values));
    // The confirmation appears only for a file, because without -o the series itself is standard
    // output.
    if (options.outputFile) std::cout << "Series written to " << AbsoluteName(*options.outputFile) << '\n';
    return 0;
}

}  // namespace lumbo::cli
