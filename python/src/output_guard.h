#pragma once
// No output of a command called from Python may overwrite one of the files
// it read: the same check, by the same rules and words, as lumbo-cli's
// (io/output_over_input.h). The results keep the files their command read,
// so that a later result.write_...(file) is checked too.
#include <string>
#include <vector>

#include <pybind11/pybind11.h>

#include "io/output_over_input.h"

namespace lumbo::python {

// The files named in the Python side's inputs {"data", "target", "tmodel",
// "project", "params"}, in the roles lumbo-cli gives them ("data file",
// "target file", "time model", "project", "parameter file").
std::vector<FileUse> ModelInputFiles(const pybind11::dict& inputs);

// Throws lumbo.UsageError with lumbo-cli's refusal when an output is one of
// the inputs in another role.
void RefuseOutputOverInput(const std::vector<FileUse>& inputs, const std::vector<FileUse>& outputs);

// lumbo._lumbo.model_input_files and refuse_output_over_input, for the
// checks the Python side makes before a command runs.
void BindOutputGuard(pybind11::module_& m);

}  // namespace lumbo::python
