/*
 * Writes Result as the text result file. Each value is built from to_chars digits in a fixed
 * width, so the output does not depend on the locale.
 */
#include "io/result_file.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "io/atomic_file.h"

namespace lumbo {

std::string FormatResultNumber(double value) {
    if (std::isnan(value)) return std::string(21, ' ') + "Nan";
    if (std::isinf(value)) return std::string(20, ' ') + (value > 0 ? "+Inf" : "-Inf");

    // to_chars gives the exactly rounded digits (ties to even) without regard
    // to the locale: "d.dddddddddddddddde+XX", two or three exponent digits.
    char buf[40];
    // fabs turns -0.0 into zero with a blank sign. The sign is added by hand from value < 0, which
    // is false for -0.0.
    const auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific, 16);
    const std::string text(buf, res.ptr);
    const size_t e = text.find('e');
    const int exponent = std::atoi(text.c_str() + e + 1);
    const int magnitude = std::abs(exponent);

    std::string out;
    out.reserve(24);
    out += (value < 0) ? '-' : ' ';
    out.append(text, 0, e);
    out += 'E';
    out += exponent < 0 ? '-' : '+';
    // The exponent is padded to three digits: to_chars gives e+05 for 1e5, written here as E+005.
    out += static_cast<char>('0' + magnitude / 100);
    out += static_cast<char>('0' + magnitude / 10 % 10);
    out += static_cast<char>('0' + magnitude % 10);
    return out;
}

std::string ResultText(const WorkingState& state) {
    // Fewer than 4 columns gives no rows. Otherwise output stops at dataCount or Result's row
    // count, whichever is smaller, and a negative dataCount gives none.
    const int32_t rows = state.result.Cols() >= 4 ? std::min(state.dataCount, state.result.Rows()) : 0;
    std::string text = kResultHeader;
    text += '\n';
    text.reserve(text.size() + static_cast<size_t>(std::max(rows, 0)) * 100);
    for (int32_t k = 0; k < rows; ++k) {
        const double* row = state.result[k];
        for (int c = 0; c < 4; ++c) {
            if (c > 0) text += ' ';
            text += FormatResultNumber(row[c]);
        }
        text += '\n';
    }
    return text;
}

void SaveResult(const WorkingState& state, const std::string& fileName) { WriteFileAtomically(fileName, ResultText(state)); }

}  // namespace lumbo
