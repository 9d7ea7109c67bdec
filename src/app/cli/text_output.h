#pragma once
// Writing a command's text to a file or to standard output, all or nothing.
#include <optional>
#include <string>

namespace lumbo::cli {

// Writes the text to standard output at once; a write that fails (a full
// disk, a closed pipe) throws FileError with the reason.
void WriteStandardOutput(const std::string& text);

// Writes the text to the file through the atomic writer (nothing half
// written), or to standard output without one.
void WriteTextOutput(const std::optional<std::string>& fileName, const std::string& text);

// The file's absolute, normalised name (the name as given when that fails).
std::string AbsoluteName(const std::string& fileName);

}  // namespace lumbo::cli
