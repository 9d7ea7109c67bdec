#pragma once
// Text <-> number rules shared by every reader and every control: "." is the
// decimal point whatever the locale, numbers are shown in general form with
// at most 15 significant digits.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lumbo {

static_assert(sizeof(long double) >= 10, "long double must be the x87 extended format");

// Decimal text (optional sign, digits, optional "." fraction, optional
// exponent) to extended precision, correctly rounded. Surrounding blanks are
// allowed. Returns nothing when the text is not such a number or lies beyond
// the extended range.
std::optional<long double> ParseDecimal(std::string_view text);

// True when the text (surrounding blanks allowed) has the form ParseDecimal
// reads, whatever the size of the number it names.
bool IsDecimalNumberText(std::string_view text);

// Whole decimal number (optional sign) that fits 32 bits.
std::optional<int32_t> ParseInt32(std::string_view text);

// General decimal form, at most 15 significant digits, no trailing zeros,
// scientific notation ("1.5E-7", "2E20") only outside 1E-5 .. 1E15.
std::string FormatGeneral(long double value);

// Round to four decimal places: divide by 0.0001, round half to even, multiply
// by 0.0001; once in extended and once in double precision.
long double RoundTo4(long double value);
double RoundTo4(double value);

// Integer part toward zero as a 64-bit integer; saturates beyond the 64-bit
// range and gives 0 for not-a-number.
int64_t TruncToInt64(long double value);

// Integer part toward zero as a 32-bit count; saturates and gives 0 for NaN.
int32_t TruncToInt32(long double value);

}  // namespace lumbo
