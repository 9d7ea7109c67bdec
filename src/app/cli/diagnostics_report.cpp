/*
 * Formats run diagnostics for the command line: a figures line with its warnings on a stream, a
 * CSV text of all runs, the whole model's single warning, and the exit status that --strict adds.
 */
#include "app/cli/diagnostics_report.h"

#include <iostream>

#include "io/atomic_file.h"
#include "quality/model_diagnostics.h"

namespace lumbo::cli {

void PrintDiagnostics(const RunDiagnostics& diagnostics, std::ostream& out) {
    out << FormatDiagnostics(diagnostics) << '\n';
    for (const std::string& line : FormatWarnings(diagnostics)) out << "Warning: " << line << '\n';
}

std::string DiagnosticsReportText(const std::vector<RunDiagnostics>& runs) {
    std::string text = DiagnosticsCsvHeader() + "\n";
    for (const RunDiagnostics& d : runs) text += DiagnosticsCsvRow(d) + "\n";
    return text;
}

bool PrintModelWarning(const WorkingState& state, std::ostream& out) {
    const std::string advice = FormatModelWarning(DiagnoseModel(state));
    // Empty advice means no warning, so nothing is printed and false is returned.
    if (!advice.empty()) out << "Warning: the whole model: " << advice << '\n';
    return !advice.empty();
}

int StrictStatus(bool strict, const std::vector<RunDiagnostics>& runs, bool modelWarned) {
    if (!strict) return 0;
    bool warned = modelWarned;
    // warned starts from the model's warning and takes in every run, so a single warning anywhere
    // gives status 3.
    for (const RunDiagnostics& d : runs) warned = warned || d.Warned();
    if (warned) std::cerr << "Warnings with --strict: exit status 3.\n";
    return warned ? 3 : 0;
}

}  // namespace lumbo::cli
