#include "core/exact_text.h"

#include <charconv>

#include "core/numbers.h"

namespace lumbo {
namespace {

// What the readers make of a text: extended precision, then double.
bool ReadsBackAs(const std::string& text, double value) {
    const auto parsed = ParseDecimal(text);
    return parsed && static_cast<double>(*parsed) == value;
}

}  // namespace

std::string ExactText(double value) {
    char buffer[64];
    // The shortest form is correctly rounded to double; going through the
    // extended format first can, rarely, round it the other way.
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    std::string text(buffer, result.ptr);
    if (ReadsBackAs(text, value)) return text;
    result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 17);
    return std::string(buffer, result.ptr);
}

}  // namespace lumbo
