#pragma once
// Every save of the windows is checked against the files they have loaded:
// a result, chart or table saved over the data, the target, the time model
// or the project would destroy that input (io/output_over_input.h). Only a
// project saved over the project opened, or tie points over the time model
// loaded, write a file back in its own role.
#include <QString>
#include <string>

namespace lumbo {

struct LoadedSources;

namespace SaveGuard {

// The loaded files the checks read (the main window's, for its lifetime;
// null: none).
void Watch(const LoadedSources* sources);

// Why `file` may not be saved as `role` ("result file", "project", "time
// model", "chart", "sweep table", "spread file"); empty when it may.
QString Refusal(const QString& file, const std::string& role);

}  // namespace SaveGuard
}  // namespace lumbo
