#pragma once
// The run diagnostics on the command line: a line of figures and the
// warnings of every run on standard error, and the CSV report file.
#include <ostream>
#include <string>
#include <vector>

#include "core/working_state.h"
#include "quality/run_diagnostics.h"

namespace lumbo::cli {

// The figures, then one "Warning: ..." line per warning.
void PrintDiagnostics(const RunDiagnostics& diagnostics, std::ostream& out);

// The report's text: the header and one row per run.
std::string DiagnosticsReportText(const std::vector<RunDiagnostics>& runs);

// The whole model's advice (quality/model_diagnostics.h) as one
// "Warning: the whole model: ..." line, once; true when there was one.
bool PrintModelWarning(const WorkingState& state, std::ostream& out);

// The exit status that --strict adds: 3 (with a line saying so) when a
// completed run or the whole model warned, 0 otherwise or without --strict.
int StrictStatus(bool strict, const std::vector<RunDiagnostics>& runs, bool modelWarned = false);

}  // namespace lumbo::cli
