#pragma once
// Where a time model's ages go backwards down-core. Such a model loads as it
// is (a user may be in the middle of editing it), but no sub-model between
// two such tie points can be aligned: the user is told where at load time,
// and first in the advice of a refused run.
#include <optional>
#include <string>
#include <vector>

namespace lumbo {

// The first pair of neighbouring tie points (1-based k, k+1) whose age
// decreases from k to k+1, or nothing.
std::optional<int> FirstDecreasingAge(const std::vector<double>& ages);

// "The ages decrease between tie points k and k+1 (age a at depth d, age b at
// depth e)", and how many more such pairs there are; empty when the ages
// never decrease.
std::string DecreasingAgesWarning(const std::vector<double>& depths, const std::vector<double>& ages);

}  // namespace lumbo
