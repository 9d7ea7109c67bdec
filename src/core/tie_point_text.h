#pragma once
// Tie points from pasted text, such as a spreadsheet or a time-model file
// gives them.
#include <string>

#include "core/tie_point_edit.h"

namespace lumbo {

// One tie point per line (LF, CR or CRLF): the depth and the age are the
// first two fields, separated by runs of blanks, tabs, commas, colons or
// semicolons, further fields ignored, "." as decimal point, as in a
// time-model file; empty lines are skipped. The tie points come in the order
// of the lines. Throws InputError naming the line and its text when a line
// does not start with two numbers, or when the text holds no tie point.
TiePoints ParseTiePoints(const std::string& text);

}  // namespace lumbo
