/*
 * Parses and formats numbers without depending on the process locale. Text is trimmed of spaces,
 * tabs, CR and LF and checked against a strict decimal grammar; only then is it passed to
 * strtold_l under a "C" numeric locale. Formatting uses snprintf's exponent form to get 15
 * correctly rounded significant digits, then lays them out in plain or scientific form. The
 * truncations clamp before they cast, because converting an out-of-range floating value to an
 * integer is undefined.
 */
#include "core/numbers.h"

#include <cerrno>
#include <cfenv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <locale.h>

namespace lumbo {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

// The "C" numeric locale, so that strtold reads "." whatever the process locale.
locale_t CLocale() {
    // Created once and kept for the life of the process.
    static locale_t loc = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(nullptr));
    return loc;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Checks the decimal grammar: [sign] digits [. digits] [(e|E) [sign] digits],
// with at least one digit in the mantissa.
bool IsDecimalText(std::string_view t) {
    size_t i = 0;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    size_t mantissaDigits = 0;
    while (i < t.size() && IsDigit(t[i])) { ++i; ++mantissaDigits; }
    if (i < t.size() && t[i] == '.') {
        ++i;
        while (i < t.size() && IsDigit(t[i])) { ++i; ++mantissaDigits; }
    }
    if (mantissaDigits == 0) return false;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
        size_t expDigits = 0;
        while (i < t.size() && IsDigit(t[i])) { ++i; ++expDigits; }
        if (expDigits == 0) return false;
    }
    return i == t.size();
}

}  // namespace

std::optional<long double> ParseDecimal(std::string_view text) {
    std::string_view t = Trim(text);
    if (!IsDecimalText(t)) return std::nullopt;
    std::string s(t);
    const long double value = strtold_l(s.c_str(), nullptr, CLocale());
    // A number beyond the extended range is refused rather than taken as infinite.
    if (!std::isfinite(value)) return std::nullopt;
    return value;
}

bool IsDecimalNumberText(std::string_view text) { return IsDecimalText(Trim(text)); }

std::optional<int32_t> ParseInt32(std::string_view text) {
    std::string_view t = Trim(text);
    size_t i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) negative = t[i++] == '-';
    if (i == t.size()) return std::nullopt;
    int64_t value = 0;
    for (; i < t.size(); ++i) {
        if (!IsDigit(t[i])) return std::nullopt;
        value = value * 10 + (t[i] - '0');
        // Stops just past 2^31, one more than INT32_MAX, so "-2147483648" still fits and the int64
        // total cannot overflow.
        if (value > int64_t(INT32_MAX) + 1) return std::nullopt;
    }
    if (negative) value = -value;
    if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
    return static_cast<int32_t>(value);
}

std::string FormatGeneral(long double value) {
    if (std::isnan(value)) return "Nan";
    if (std::isinf(value)) return value > 0 ? "+Inf" : "-Inf";
    // Negative zero also reads "0".
    if (value == 0) return "0";
    // 15 significant digits, correctly rounded, as d.dddddddddddddde±x.
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.14Le", value);
    std::string s(buf);
    const bool negative = s[0] == '-';
    if (negative) s.erase(0, 1);
    const size_t ePos = s.find('e');
    const int exponent = std::atoi(s.c_str() + ePos + 1);
    // Example: 1234.5 prints as "1.23450000000000e+03", which gives the digits 123450000000000,
    // trimmed to 12345, and exponent 3.
    std::string digits = s.substr(0, 1) + s.substr(2, ePos - 2);  // 15 digits
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

    std::string out;
    if (exponent >= 15 || exponent < -5) {
        out = digits.substr(0, 1);
        if (digits.size() > 1) out += "." + digits.substr(1);
        out += "E" + std::to_string(exponent);
    } else if (exponent < 0) {
        out = "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
    } else {
        // With exponent 3, the first four digits form the integer part, giving "1234.5". With
        // exponent -4, the digits 15 become "0.00015". At exponent -7, below -5, 1.5e-7 becomes
        // "1.5E-7".
        const size_t intDigits = static_cast<size_t>(exponent) + 1;
        if (digits.size() <= intDigits) {
            out = digits + std::string(intDigits - digits.size(), '0');
        } else {
            out = digits.substr(0, intDigits) + "." + digits.substr(intDigits);
        }
    }
    return negative ? "-" + out : out;
}

long double RoundTo4(long double value) {
    return std::nearbyintl(value / 0.0001L) * 0.0001L;
}

double RoundTo4(double value) {
    return std::nearbyint(value / 0.0001) * 0.0001;
}

int64_t TruncToInt64(long double value) {
    if (std::isnan(value)) return 0;
    if (value >= 9223372036854775807.0L) return INT64_MAX;
    if (value <= -9223372036854775808.0L) return INT64_MIN;
    return static_cast<int64_t>(value);
}

int32_t TruncToInt32(long double value) {
    if (std::isnan(value)) return 0;
    if (value >= 2147483647.0L) return INT32_MAX;
    if (value <= -2147483648.0L) return INT32_MIN;
    return static_cast<int32_t>(value);
}

}  // namespace lumbo
