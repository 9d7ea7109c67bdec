/*
 * Gathers the files a model command reads from the Python inputs dictionary and refuses any output
 * path that would replace one of them. ModelInputFiles takes the three series entries only when
 * their tuple starts with "file", then the plain path entries project and params.
 * RefuseOutputOverInput turns a non-empty text from OutputOverInput into UsageError. The bindings
 * convert between FileUse and (path, role) pairs both ways, so Python only handles plain tuples.
 */
#include "output_guard.h"

#include <pybind11/stl.h>

#include "binding_errors.h"

namespace lumbo::python {

namespace py = pybind11;

std::vector<FileUse> ModelInputFiles(const py::dict& inputs) {
    std::vector<FileUse> files;
    const std::pair<const char*, const char*> series[] = {
        {"data", "data file"}, {"target", "target file"}, {"tmodel", "time model"}};
    for (const auto& [key, role] : series) {
        // A missing key and a None value both mean the series was not given; an array input names
        // no file, so the check below skips it.
        if (!inputs.contains(key) || inputs[key].is_none()) continue;
        const py::tuple input = py::cast<py::tuple>(inputs[key]);
        if (py::cast<std::string>(input[0]) == "file") files.push_back({py::cast<std::string>(input[1]), role});
    }
    for (const auto& [key, role] : {std::pair{"project", "project"}, std::pair{"params", "parameter file"}}) {
        if (inputs.contains(key) && !inputs[key].is_none()) files.push_back({py::cast<std::string>(inputs[key]), role});
    }
    return files;
}

void RefuseOutputOverInput(const std::vector<FileUse>& inputs, const std::vector<FileUse>& outputs) {
    const std::string refusal = OutputOverInput(inputs, outputs);
    // An empty text means no output collides with an input.
    if (!refusal.empty()) throw UsageError(refusal);
}

namespace {

std::vector<FileUse> FileUses(const std::vector<std::pair<std::string, std::string>>& pairs) {
    std::vector<FileUse> uses;
    for (const auto& [path, role] : pairs) uses.push_back({path, role});
    return uses;
}

}  // namespace

void BindOutputGuard(py::module_& m) {
    m.def("model_input_files", [](const py::dict& inputs) {
        std::vector<std::pair<std::string, std::string>> pairs;
        for (const FileUse& f : ModelInputFiles(inputs)) pairs.emplace_back(f.path, f.role);
        return pairs;
    }, py::arg("inputs"));
    m.def("refuse_output_over_input",
          [](const std::vector<std::pair<std::string, std::string>>& inputs,
             const std::vector<std::pair<std::string, std::string>>& outputs) {
              RefuseOutputOverInput(FileUses(inputs), FileUses(outputs));
          },
          py::arg("inputs"), py::arg("outputs"));
}

}  // namespace lumbo::python
