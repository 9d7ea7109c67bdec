#pragma once
// The lines that name a parameter file or a project and the settings of
// every sub-model it stores, for the header of a file made from a result
// that those settings produced ("ages at depths").
#include <optional>
#include <string>
#include <vector>

namespace lumbo {

// The parameter file's line and its sub-models' settings, then the
// project's line and its sub-models' settings with their tie points; none
// for a file not given. Throws what reading them throws.
std::vector<std::string> StoredSettingsLines(const std::optional<std::string>& paramsFile,
                                             const std::optional<std::string>& projectFile);

}  // namespace lumbo
