#include "binding_errors.h"

namespace lumbo::python {

namespace py = pybind11;

namespace {

// Raises lumbo.errors.<name>(message, advice, **attributes).
void Raise(const char* name, const std::string& message, const std::string& advice, py::dict attributes = {}) {
    py::object type = py::module_::import("lumbo.errors").attr(name);
    py::object error = type(message, advice, **attributes);
    PyErr_SetObject(type.ptr(), error.ptr());
}

// Raises the lumbo.errors.FileError (MissingFileError for a file that does
// not exist) that names the file of the message.
void RaiseFileError(const std::string& message) {
    py::object error = py::module_::import("lumbo.errors").attr("_file_error")(message);
    PyErr_SetObject(reinterpret_cast<PyObject*>(Py_TYPE(error.ptr())), error.ptr());
}

}  // namespace

void RegisterErrorTranslation() {
    py::register_exception_translator([](std::exception_ptr p) {
        if (!p) return;
        try {
            std::rethrow_exception(p);
        } catch (const AdvisedError& e) {
            py::dict attributes;
            if (e.GetKind() == AdvisedError::Kind::Refused) {
                attributes["sub_model"] = e.SubModel() > 0 ? py::object(py::int_(e.SubModel())) : py::none();
                Raise("Refused", e.what(), e.Advice(), attributes);
            } else {
                Raise("InputError", e.what(), e.Advice());
            }
        } catch (const AllPartsRefused& e) {
            py::list parts;
            for (const PartRefusal& r : e.Parts()) parts.append(py::make_tuple(r.part, r.message, r.advice));
            py::dict attributes;
            attributes["refusals"] = parts;
            Raise("Refused", e.what(), "", attributes);
        } catch (const UsageError& e) {
            Raise("UsageError", e.what(), "");
        } catch (const InputError& e) {
            Raise("InputError", e.what(), "");
        } catch (const FileError& e) {
            RaiseFileError(e.what());
        } catch (const LumboError& e) {
            Raise("Error", e.what(), "");
        }
    });
}

}  // namespace lumbo::python
