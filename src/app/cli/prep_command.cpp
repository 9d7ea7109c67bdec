/*
 * Implements the prep command. It parses the words into PrepOptions and reads one series file,
 * checking and standardising it. Then it optionally removes the linear trend and applies the Taner
 * filter, standardises the result again, and writes two columns either atomically to a file or to
 * standard output. ReadSeries prints a message and returns false for file-handling and sampling
 * errors, which RunPrep turns into exit status 1. Too few lines or constant values are thrown as
 * InputError for main to report. The mean sampling step that the filter receives is taken from the
 * positions before any processing.
 */
#include "app/cli/prep_command.h"

#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <limits>

#include "app/cli/align_command.h"
#include "app/cli/arguments.h"
#include "app/cli/text_output.h"
#include "core/controls.h"
#include "core/errors.h"
#include "core/numbers.h"
#include "core/series_checks.h"
#include "core/series_file.h"
#include "core/series_readers.h"
#include "core/standardise.h"
#include "io/atomic_file.h"
#include "prep/preprocessing.h"

namespace lumbo::cli {
namespace {

// The series as the data reader takes it: at least two lines, strictly
// increasing positions, values with a spread, standardised.
bool ReadSeries(const std::string& fileName, SeriesFile& file) {
    // Only the file read is guarded: a FileError becomes a printed file-handling line and false,
    // while any other exception passes on to the caller.
    try {
        file = ReadSeriesFile(fileName);
    } catch (const FileError& e) {
        std::cerr << FileHandlingErrorLine(e.what()) << '\n';
        return false;
    }
    const size_t n = file.Count();
    // Besides the message, this guarantees that RunPrep can read positions[n - 1] and divide by n
    // - 1 without dividing by zero. A one-line file reads "holds 1 line".
    if (n < 2) {
        throw InputError("File \"" + fileName + "\" holds " + std::to_string(n) + (n == 1 ? " line" : " lines") +
                         ": a series needs at least two samples");
    }
    const std::string outOfOrder = PositionsOutOfOrder(file.positions);
    // A non-empty report from the position check is shown under the sampling warning, and the read
    // ends with false rather than an exception.
    if (!outOfOrder.empty()) {
        std::cerr << "Wrong data sampling!\n" << outOfOrder << '\n';
        return false;
    }
    const SeriesStatistics stats = MeasureSeries(file.values);
    // Identical values leave no spread to divide by, so standardising is refused here, before any
    // processing runs.
    if (!CanStandardise(stats)) {
        throw InputError("File \"" + fileName + "\": all values are equal, so the series cannot be standardised");
    }
    // The values are standardised in place before trend removal and filtering, which then work on
    // the standardised series.
    ApplyStandardisation(file.values, stats);
    return true;
}

// Seventeen significant digits in general format are enough to read the same double back, and the
// buffer holds the longest such text. to_chars writes no terminating character, so only the bytes
// up to result.ptr are appended.
void AppendNumber(std::string& out, double value) {
    char buffer[40];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 17);
    out.append(buffer, result.ptr);
}

}  // namespace

// Pairs are written up to the shorter of the two vectors, and empty input gives empty text. The
// reserve is only a capacity estimate.
std::string FormatSeries(const std::vector<double>& positions, const std::vector<double>& values) {
    std::string text;
    text.reserve(positions.size() * 48);
    for (size_t i = 0; i < positions.size() && i < values.size(); ++i) {
        AppendNumber(text, positions[i]);
        text += ' ';
        AppendNumber(text, values[i]);
        text += '\n';
    }
    return text;
}

// Options that take values advance i through TakeValue or TakeValues, so the loop's ++i lands on
// the next word. Unlike the shared "--taner SERIES" form, prep's --taner takes LF HF ROLL
// directly. A repeated option overwrites the earlier one, and a lone "-" counts as a file name.
PrepOptions ParsePrepOptions(const std::vector<std::string>& args) {
    PrepOptions options;
    std::vector<std::string> positional;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--detrend") {
            options.detrend = true;
        } else if (a == "--taner") {
            const std::vector<std::string> band = TakeValues(args, i, 3, "--taner", "LF HF ROLL");
            options.taner = true;
            options.lf = band[0];
            options.hf = band[1];
            options.roll = band[2];
        } else if (a == "-o" || a == "--output") {
            options.outputFile = TakeValue(args, i);
        } else if (a.size() > 1 && a[0] == '-') {
            throw UsageError("unknown option " + a);
        } else {
            positional.push_back(a);
        }
    }
    // Exactly one file name is accepted; zero or two or more name the count given.
    if (positional.size() != 1) {
        throw UsageError("prep takes one series file (" + std::to_string(positional.size()) + " given)");
    }
    options.inputFile = positional[0];
    return options;
}

int RunPrep(const PrepOptions& options) {
    CheckOutputs({{options.inputFile, "series file"}},
                          {{options.outputFile.value_or(""), "prepared series"}});
    SeriesFile series;
    // False means the message is already printed, so only the status is returned.
    if (!ReadSeries(options.inputFile, series)) return 1;
    const size_t n = series.Count();
    // The mean spacing comes from the first and last positions, for example 0, 2 and 6 give (6 -
    // 0) / 2 = 3. ReadSeries guarantees n >= 2.
    const double meanStep = (series.positions[n - 1] - series.positions[0]) / static_cast<double>(n - 1);

    // Trend removal runs before the filter, so the filter works on the detrended values.
    if (options.detrend) RemoveLinearTrend(series.positions, series.values);
    if (options.taner) {
        // LF and HF are read outside the try, so a bad number there reaches main. A bad Roll or a
        // filter refusal is printed with a hint and ends with status 1.
        const auto fl = static_cast<double>(ReadNumberText("LF", options.lf));
        const auto fh = static_cast<double>(ReadNumberText("HF", options.hf));
        try {
            const long double rollExponent = ReadNumberText("Roll", options.roll);
            series.values = FilterSeries(series.values, meanStep, fl, fh, rollExponent);
        } catch (const LumboError& e) {
            std::cerr << e.what() << ". Change filter parameters...\n";
            return 1;
        }
    }
    // Detrending and filtering change the spread, so the values are standardised once more. The
    // text names the input file for the error message.
    StandardiseSeries(series.values, "The series of \"" + options.inputFile + "\"");

    const std::string text = FormatSeries(series.positions, series.values);
    // With -o, the text is written atomically, and the confirmation on standard output shows the
    // normalised absolute path. If absolute() fails, it shows the name as typed.
    if (options.outputFile) {
        WriteFileAtomically(*options.outputFile, text);
        std::error_code ec;
        const auto absolute = std::filesystem::absolute(*options.outputFile, ec);
        std::cout << "Series written to "
                  << (ec ? *options.outputFile : absolute.lexically_normal().string()) << '\n';
    } else {
        // Without -o, the two columns themselves are the standard output.
        WriteStandardOutput(text);
    }
    return 0;
}

}  // namespace lumbo::cli
