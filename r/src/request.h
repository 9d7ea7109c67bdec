#pragma once
// The arguments of the R functions, taken into the engine's typed settings
// with the command line's rules. Include after the engine's headers.
#include <Rcpp.h>

#include <string>

#include "session.h"

namespace lumbo::r {

// A number as the text a user would type for it: a character string as it
// stands, a double as its shortest text that reads back as the same double
// (0.1 is "0.1"), so a setting gives the same bits as the option of
// lumbo-cli. `name` names the argument in the usage error for anything else.
std::string NumberText(SEXP value, const std::string& name);
// Element i of a vector of numbers or texts, likewise.
std::string NumberTextAt(SEXP value, R_xlen_t i, const std::string& name);

// inputs: list(data, target, tmodel, project, params), each series either
// list(file = , columns = ) or list(positions = , values = , source = ).
// settings: list(interval, min_rate, max_rate, rate_band, window, method,
// elasticity, hiatuses, matrices, invert, detrend, taner), NULL for unset.
ModelRequest TakeModelRequest(const Rcpp::List& inputs, const Rcpp::List& settings);

// The named element, or R's NULL when the list has none.
SEXP Element(const Rcpp::List& list, const char* name);

}  // namespace lumbo::r
