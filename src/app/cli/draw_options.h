#pragma once
// The options of the commands that draw sampled paths: "--samples M" and
// "--seed S" (posterior, check --posterior), and whole numbers in a range.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace lumbo::cli {

// The whole number after the option at args[i], from 1 to `most`;
// UsageError otherwise.
int32_t TakeCount(const std::vector<std::string>& args, size_t& i, int32_t most);

// "--samples M": 1 to 1,000,000 paths.
inline int32_t TakePathCount(const std::vector<std::string>& args, size_t& i) { return TakeCount(args, i, 1000000); }

// "--seed S": a whole number from 0 to 2^64 - 1.
uint64_t TakeSeed(const std::vector<std::string>& args, size_t& i);

}  // namespace lumbo::cli
