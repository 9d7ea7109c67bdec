#pragma once
// The parts of the compiled module _lumbo, each registered by its own file.
#include <pybind11/pybind11.h>

namespace lumbo::python {

void BindAlign(pybind11::module_& m);
void BindCheck(pybind11::module_& m);
void BindSweep(pybind11::module_& m);
void BindFiles(pybind11::module_& m);
void BindPosterior(pybind11::module_& m);
void BindImport(pybind11::module_& m);
void BindDiagnostics(pybind11::module_& m);
void BindOutputGuard(pybind11::module_& m);

}  // namespace lumbo::python
