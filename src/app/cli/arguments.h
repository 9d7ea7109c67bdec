#pragma once
// Taking option values from the words of a command line.
#include <cstddef>
#include <string>
#include <vector>

namespace lumbo::cli {

// A word that is an option rather than a value: "-" followed by something
// that is not a number ("-o", "--all"; not "-0.5" nor "-").
bool LooksLikeOption(const std::string& word);

// The value after the option at args[i], advancing i onto it. Throws
// UsageError when it is missing or is itself an option: a forgotten value
// must not swallow the next option.
std::string TakeValue(const std::vector<std::string>& args, size_t& i);

// The `count` values after the option at args[i] (named `option` in the
// message, with what they are: "LF HF ROLL"), advancing i onto the last.
std::vector<std::string> TakeValues(const std::vector<std::string>& args, size_t& i, size_t count,
                                    const std::string& option, const std::string& names);

}  // namespace lumbo::cli
