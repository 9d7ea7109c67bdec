/*
 * Turns the library's C++ errors into lumbo.errors exceptions for Python and builds the combined
 * message for a refusal of every part. The translator rethrows the pending exception and tries
 * catch clauses in order, so each error meets the first clause whose type it matches and
 * LumboError only catches what the others did not. Raise and RaiseFileError create the Python
 * instance and leave it set as the pending error. An exception that no clause catches leaves the
 * translator and goes on to pybind11's other translators.
 */
#include "binding_errors.h"

#include <algorithm>
#include <cctype>

namespace lumbo::python {

namespace py = pybind11;

namespace {

// Raises lumbo.errors.<name>(message, advice, **attributes).
void Raise(const char* name, const std::string& message, const std::string& advice, py::dict attributes = {}) {
    // The exception class is looked up in the Python module at raise time, so the Python class
    // hierarchy decides what callers can catch.
    py::object type = py::module_::import("lumbo.errors").attr(name);
    py::object error = type(message, advice, **attributes);
    // Passing both the class and a built instance sets that exact object, with its attributes, as
    // the pending error.
    PyErr_SetObject(type.ptr(), error.ptr());
}

// Raises the lumbo.errors.FileError (MissingFileError for a file that does
// not exist) that names the file of the message.
void RaiseFileError(const std::string& message) {
    // The helper chooses the subclass from the message, so the type is taken from the instance it
    // returns instead of being fixed here.
    py::object error = py::module_::import("lumbo.errors").attr("_file_error")(message);
    PyErr_SetObject(reinterpret_cast<PyObject*>(Py_TYPE(error.ptr())), error.ptr());
}

}  // namespace

std::string AllPartsRefused::WithReasons() const {
    // The parts of each reason in the order first met, runs of numbers as a-b.
    std::vector<std::pair<std::string, std::vector<int32_t>>> reasons;
    for (const PartRefusal& r : parts_) {
        // Message and advice together form the key, so equal messages with different advice stay
        // separate reasons.
        const std::string reason = r.message + (r.advice.empty() ? "" : " (" + r.advice + ")");
        auto same = std::find_if(reasons.begin(), reasons.end(), [&](const auto& x) { return x.first == reason; });
        if (same == reasons.end()) reasons.push_back({reason, {r.part}});
        else same->second.push_back(r.part);
    }
    std::string text = what();
    // With no parts the message is returned as it is, with no period added.
    if (reasons.empty()) return text;
    if (!text.empty() && text.back() != '.') text += '.';
    for (size_t i = 0; i < reasons.size(); ++i) {
        const std::vector<int32_t>& parts = reasons[i].second;
        std::string names = parts.size() == 1 ? part_ : part_ + "s";
        // Only the first group is capitalised, since later groups follow "; ".
        if (i == 0) names[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(names[0])));
        std::string list;
        for (size_t a = 0; a < parts.size();) {
            size_t b = a;
            while (b + 1 < parts.size() && parts[b + 1] == parts[b] + 1) ++b;
            list += (list.empty() ? "" : ", ") + std::to_string(parts[a]);
            // Runs of consecutive parts shrink: 1,2,3,5 gives "1-3, 5"; a run of two is written
            // "1, 2".
            if (b > a) list += (b == a + 1 ? ", " : "-") + std::to_string(parts[b]);
            a = b + 1;
        }
        // With part_ set to "sub-model", parts 1-3 refused for A and 5 for B give "No sub-model
        // was aligned. Sub-models 1-3: A; sub-model 5: B".
        text += (i == 0 ? " " : "; ") + names + " " + list + ": " + reasons[i].first;
    }
    return text;
}

void RegisterErrorTranslation() {
    py::register_exception_translator([](std::exception_ptr p) {
        if (!p) return;
        try {
            std::rethrow_exception(p);
        } catch (const AdvisedError& e) {
            py::dict attributes;
            if (e.GetKind() == AdvisedError::Kind::Refused) {
                // A sub-model of 0 or below becomes None on the Python side.
                attributes["sub_model"] = e.SubModel() > 0 ? py::object(py::int_(e.SubModel())) : py::none();
                Raise("Refused", e.what(), e.Advice(), attributes);
            } else {
                Raise("InputError", e.what(), e.Advice());
            }
        } catch (const AllPartsRefused& e) {
            py::list parts;
            // Each refusal is kept as a (part, message, advice) tuple beside the combined message.
            for (const PartRefusal& r : e.Parts()) parts.append(py::make_tuple(r.part, r.message, r.advice));
            py::dict attributes;
            attributes["refusals"] = parts;
            Raise("Refused", e.WithReasons(), "", attributes);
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
