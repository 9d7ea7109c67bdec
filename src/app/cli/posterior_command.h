#pragma once
// "lumbo-cli posterior": the age posterior of one sub-model or of all of
// them, its intervals, ensemble and median ages.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/cli/quality_inputs.h"

namespace lumbo::cli {

struct PosteriorOptions {
    ModelInputs inputs;  // files (or the project), settings, conditioning, --unit, --workers
    std::optional<std::string> projectFile;
    std::optional<std::string> paramsFile;
    bool all = false;
    std::optional<int32_t> subModel;
    int32_t samples = 1000;
    uint64_t seed = 1;
    std::optional<int32_t> members;  // --paths: ensemble members written
    std::optional<std::string> resultFile, intervalsFile, ensembleFile;
};

// Parses the words after "posterior"; throws UsageError on a bad command line.
PosteriorOptions ParsePosteriorOptions(const std::vector<std::string>& args);

// Runs it; returns the exit status.
int RunPosteriorCommand(const PosteriorOptions& options);

}  // namespace lumbo::cli
