#pragma once
// A completed run's diagnostics as Python sees them: lumbo.Diagnostics, the
// figures of RunDiagnostics, the line and the warnings in the words
// lumbo-cli prints, and the settings record the run stored.
#include <pybind11/pybind11.h>

#include "core/working_state.h"

namespace lumbo::python {

// A settings record as a dict: min_rate, max_rate, window, method
// ("euclide" or "correlation"), elasticity, hiatuses.
pybind11::dict SettingsRecordDict(const SubModelSettings& record);

void BindDiagnostics(pybind11::module_& m);

}  // namespace lumbo::python
