#pragma once
// Plain C++ values as R objects, and the boundary every call from R goes
// through: no C++ exception ever reaches R. A failure comes back as a
// "lumbo_failure" list that the R side turns into a condition of class
// lumbo_<kind>; an interrupt is raised in R once the engine has returned.
// Include after the engine's headers.
#include <Rcpp.h>

#include <new>
#include <string>
#include <utility>
#include <vector>

#include "session.h"

namespace lumbo::r {

// A named list from (name, value) pairs, in order.
class NamedList {
public:
    template <class T>
    NamedList& Add(const char* name, const T& value) {
        names_.push_back(name);
        values_.push_back(Rcpp::wrap(value));
        return *this;
    }
    NamedList& AddNull(const char* name) {
        names_.push_back(name);
        values_.push_back(R_NilValue);
        return *this;
    }
    Rcpp::List List() const {
        Rcpp::List list(values_.size());
        for (size_t i = 0; i < values_.size(); ++i) list[i] = values_[i];
        list.names() = Rcpp::wrap(names_);
        return list;
    }

private:
    std::vector<std::string> names_;
    std::vector<Rcpp::RObject> values_;
};

inline Rcpp::List RefusalList(const std::vector<PartRefusal>& parts) {
    std::vector<int> part;
    std::vector<std::string> message, advice;
    for (const PartRefusal& r : parts) {
        part.push_back(r.part);
        message.push_back(r.message);
        advice.push_back(r.advice);
    }
    return NamedList().Add("part", part).Add("message", message).Add("advice", advice).List();
}

inline SEXP FailureObject(const std::string& kind, const std::string& message, const std::string& advice = {},
                          const std::vector<PartRefusal>& parts = {}) {
    Rcpp::List failure = NamedList()
                             .Add("kind", kind)
                             .Add("message", message)
                             .Add("advice", advice)
                             .Add("refusals", RefusalList(parts))
                             .List();
    failure.attr("class") = "lumbo_failure";
    return failure;
}

// Raises R's interrupt once the engine has returned (Rcpp turns this into
// the interrupt condition R would have signalled).
inline void RaiseInterruptIf(const InterruptCheck& check) {
    if (check.Interrupted()) throw Rcpp::internal::InterruptedException();
}

template <class Body>
SEXP Guarded(Body body) {
    try {
        return body();
    } catch (const Rcpp::internal::InterruptedException&) {
        throw;
    } catch (const Failure& e) {
        return FailureObject(e.Kind(), e.what(), e.Advice(), e.Parts());
    } catch (const InputError& e) {
        return FailureObject("input_error", e.what());
    } catch (const FileError& e) {
        return FailureObject("file_error", e.what());
    } catch (const LumboError& e) {
        return FailureObject("error", e.what());
    } catch (const std::bad_alloc&) {
        return FailureObject("memory_error", "Out of memory: the command needs more memory than the system gave");
    } catch (const Rcpp::not_compatible& e) {
        return FailureObject("usage_error", e.what());
    } catch (const std::exception& e) {
        return FailureObject("error", e.what());
    } catch (...) {
        return FailureObject("error", "The command failed");
    }
}

}  // namespace lumbo::r
