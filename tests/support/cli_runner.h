#pragma once
// Runs lumbo-cli as a script would, from a test's folder.
#include <string>

#include "support/temp_dir.h"

namespace lumbo::testing {

struct CliResult {
    int status;
    std::string out, err;
};

// Runs lumbo-cli with the words given (already quoted where needed) from the
// folder given, capturing both output streams.
CliResult RunCli(const TempDir& dir, const std::string& arguments);

// The same with standard output sent to the file given (its `out` is empty).
CliResult RunCliWithOutput(const TempDir& dir, const std::string& arguments, const std::string& output);

// The same under an address-space limit (ulimit -v) of the megabytes given.
CliResult RunCliLimited(const TempDir& dir, const std::string& arguments, long megabytes);

}  // namespace lumbo::testing
