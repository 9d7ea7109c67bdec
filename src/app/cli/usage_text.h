#pragma once
// lumbo-cli's help: the whole text ("lumbo-cli --help") and each command's
// part of it ("lumbo-cli sweep --help").
#include <optional>
#include <string>

namespace lumbo::cli {

// Every command, its options, and the exit status.
std::string UsageText();

// The usage lines, the description and options of one command (align, prep,
// check, sweep, posterior, import, ages) and the exit status; nothing for another word.
std::optional<std::string> CommandUsageText(const std::string& command);

}  // namespace lumbo::cli
