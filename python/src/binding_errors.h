#pragma once
// Lumbo's errors as Python exceptions (the classes of lumbo/errors.py): a
// file whose content cannot be taken is lumbo.InputError, a file that cannot
// be opened or written lumbo.FileError, a refused run or step lumbo.Refused,
// any other failure that ends a command lumbo.Error. Each carries Lumbo's
// message word for word and, where there is one, its line of advice.
#include <cstdint>
#include <string>
#include <vector>

#include <pybind11/pybind11.h>

#include "core/errors.h"

namespace lumbo::python {

// A message shown with its line of advice: "Wrong data sampling!" (Input),
// a run's refusal (Refused).
class AdvisedError : public LumboError {
public:
    enum class Kind { Input, Refused };
    AdvisedError(Kind kind, const std::string& message, std::string advice, int32_t subModel = 0)
        : LumboError(message), kind_(kind), advice_(std::move(advice)), subModel_(subModel) {}

    Kind GetKind() const { return kind_; }
    const std::string& Advice() const { return advice_; }
    int32_t SubModel() const { return subModel_; }

private:
    Kind kind_;
    std::string advice_;
    int32_t subModel_;
};

// A refusal of the whole command after each part was refused ("No sub-model
// was aligned", "No fold could be aligned"): lumbo.Refused with the parts'
// refusals as (sub-model or tie point, message, advice), and their reasons
// in the message itself ("No sub-model was sampled. Sub-models 1-3: ..."),
// so that whoever sees only the text (a batch's record) knows why.
struct PartRefusal {
    int32_t part = 0;
    std::string message, advice;
};
class AllPartsRefused : public LumboError {
public:
    // `part` names one part in the reasons: "sub-model", "tie point".
    AllPartsRefused(const std::string& message, std::vector<PartRefusal> parts, std::string part = "sub-model")
        : LumboError(message), parts_(std::move(parts)), part_(std::move(part)) {}
    const std::vector<PartRefusal>& Parts() const { return parts_; }
    // The message, then each reason after the parts it refused.
    std::string WithReasons() const;

private:
    std::vector<PartRefusal> parts_;
    std::string part_;
};

// Arguments that contradict each other or name nothing Lumbo knows: what
// the command line refuses with exit status 2 (lumbo.UsageError).
class UsageError : public LumboError {
public:
    using LumboError::LumboError;
};

// Registers the translation of the engine's exceptions.
void RegisterErrorTranslation();

}  // namespace lumbo::python
