#pragma once
// The text result file: a header line, then depth, time, data value and
// target value of every data sample in a fixed 24-character scientific form.
#include <string>

#include "core/working_state.h"

namespace lumbo {

// The header line, without its line feed.
inline constexpr const char* kResultHeader = "Depth   Time   Data_Value   Target_value ";

// 24 characters: a blank or "-", 17 significant digits rounded to nearest
// with ties to even as d.dddddddddddddddd, "E", the exponent's sign and three
// exponent digits. Not-a-number is 21 blanks and "Nan", an infinity 20 blanks
// and "+Inf" or "-Inf"; negative zero is written as zero.
std::string FormatResultNumber(double value);

// The result file's text: the header, then one line per row of Result, for
// the first dataCount rows it has.
std::string ResultText(const WorkingState& state);

// Writes the result file (an existing file is replaced whole).
void SaveResult(const WorkingState& state, const std::string& fileName);

}  // namespace lumbo
