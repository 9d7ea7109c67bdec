#pragma once
// "lumbo-cli sweep": the whole model aligned with every setting of a grid,
// each judged by the leave-one-out check, and a recommendation.
#include <optional>
#include <string>
#include <vector>

#include "app/cli/quality_inputs.h"

namespace lumbo::cli {

struct SweepOptions {
    ModelInputs inputs;
    std::optional<std::string> grid;  // the default grid without one
    std::optional<std::string> resultFile, tableFile, spreadFile;
};

// Parses the words after "sweep"; throws UsageError on a bad command line
// (a grid that cannot be read among them).
SweepOptions ParseSweepOptions(const std::vector<std::string>& args);

// Runs the sweep, prints the table and the recommendation, writes the files;
// returns the exit status.
int RunSweepCommand(const SweepOptions& options);

}  // namespace lumbo::cli
