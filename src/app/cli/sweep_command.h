#pragma once
// "lumbo-cli sweep": the whole model aligned with every setting of a grid,
// each judged by the leave-one-out check, and a recommendation.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/cli/quality_inputs.h"
#include "quality/sweep_grid.h"

namespace lumbo::cli {

struct SweepOptions {
    ModelInputs inputs;
    std::optional<std::string> grid;  // the default grid without one
    std::optional<std::string> resultFile, tableFile, spreadFile;
    uint64_t maxSettings = kDefaultMaxSettings;  // --max-settings: a larger grid is refused
};

// Parses the words after "sweep"; throws UsageError on a bad command line
// (a grid that cannot be read, or one with more settings than allowed,
// among them).
SweepOptions ParseSweepOptions(const std::vector<std::string>& args);

// Runs the sweep, prints the table and the recommendation, writes the files;
// returns the exit status: 1, with nothing written, when the grid gives no
// setting or no setting could align anything.
int RunSweepCommand(const SweepOptions& options);

}  // namespace lumbo::cli
