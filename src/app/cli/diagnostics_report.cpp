#include "app/cli/diagnostics_report.h"

#include <iostream>

#include "io/atomic_file.h"

namespace lumbo::cli {

void PrintDiagnostics(const RunDiagnostics& diagnostics, std::ostream& out) {
    out << FormatDiagnostics(diagnostics) << '\n';
    for (const std::string& line : FormatWarnings(diagnostics)) out << "Warning: " << line << '\n';
}

void WriteDiagnosticsReport(const std::string& fileName, const std::vector<RunDiagnostics>& runs) {
    std::string text = DiagnosticsCsvHeader() + "\n";
    for (const RunDiagnostics& d : runs) text += DiagnosticsCsvRow(d) + "\n";
    WriteFileAtomically(fileName, text);
}

int StrictStatus(bool strict, const std::vector<RunDiagnostics>& runs) {
    if (!strict) return 0;
    for (const RunDiagnostics& d : runs) {
        if (d.Warned()) {
            std::cerr << "Warnings with --strict: exit status 3.\n";
            return 3;
        }
    }
    return 0;
}

}  // namespace lumbo::cli
