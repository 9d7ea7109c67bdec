#pragma once
// "lumbo-cli check": the leave-one-out check of one set of settings.
#include <cstdint>
#include <string>
#include <vector>

#include "app/cli/quality_inputs.h"

namespace lumbo::cli {

struct CheckOptions {
    ModelInputs inputs;  // the settings options among them
    // --posterior: the check of the age posterior, with its paths and seed.
    bool posterior = false;
    int32_t samples = 1000;
    uint64_t seed = 1;
};

// Parses the words after "check"; throws UsageError on a bad command line.
CheckOptions ParseCheckOptions(const std::vector<std::string>& args);

// Runs the check and prints one row per fold and the closing line; returns
// the exit status (1 when no fold could be aligned).
int RunCheck(const CheckOptions& options);

}  // namespace lumbo::cli
