// _lumbo: Lumbo's engine for Python, the compiled half of the package lumbo
// (lumbo/__init__.py is what users import).
#include <pybind11/pybind11.h>

#include "binding_errors.h"
#include "bindings.h"
#include "core/lumbo_version.h"

PYBIND11_MODULE(_lumbo, m) {
    m.doc() = "Lumbo's alignment engine (use the package lumbo)";
    m.attr("__version__") = lumbo::kLumboVersion;
    lumbo::python::RegisterErrorTranslation();
    lumbo::python::BindDiagnostics(m);
    lumbo::python::BindAlign(m);
    lumbo::python::BindCheck(m);
    lumbo::python::BindSweep(m);
    lumbo::python::BindFiles(m);
    lumbo::python::BindPosterior(m);
    lumbo::python::BindImport(m);
    lumbo::python::BindOutputGuard(m);
}
