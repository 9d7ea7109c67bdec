#pragma once
// Numbers written so that the readers take them back bit for bit.
#include <string>

namespace lumbo {

// The shortest decimal text ("." as decimal point, whatever the locale) that
// the two-column readers turn back into exactly `value`; 17 significant
// digits where the shortest form would not survive their extended-precision
// conversion. `value` must be finite.
std::string ExactText(double value);

}  // namespace lumbo
