#pragma once
// The lines that head a file Lumbo writes for others to use, so that a
// figure made from it can be traced to what made it: Lumbo's version, the
// command, every input file with its size and SHA-256, and the settings of
// every sub-model when they are known.
#include <string>
#include <vector>

#include "core/working_state.h"

namespace lumbo {

// "Lumbo", the version (kLumboVersion), ": " and what the file is.
std::string VersionLine(const std::string& what);

// `result "r.txt": 12345 bytes, SHA-256 0a1b...` and, after a semicolon,
// the detail when there is one. Throws FileError when the file cannot be read.
std::string FileLine(const std::string& role, const std::string& fileName, const std::string& detail = {});

// One line per sub-model: its number, its tie points when they are given
// (depth and age at both ends), Min and Max Sed. Rate, Window length, Cost
// method, Elasticity (dv/dt), Allow Hiatuses.
std::vector<std::string> SettingsLines(const std::vector<SubModelSettings>& settings,
                                       const std::vector<double>& tieDepths, const std::vector<double>& tieTimes);

// The words of a command line as a shell would take them back: each word
// that holds anything but letters, digits and -_./=,:+@% in single quotes
// (control characters, which would break the line, shown as "?").
std::string ShellQuoted(const std::vector<std::string>& words);

}  // namespace lumbo
