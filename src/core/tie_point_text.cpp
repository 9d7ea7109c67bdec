#include "core/tie_point_text.h"

#include <cmath>

#include "core/errors.h"
#include "core/numbers.h"
#include "core/series_file.h"

namespace lumbo {
namespace {

bool IsSeparator(char c) { return c == ' ' || c == '\t' || c == ',' || c == ':' || c == ';'; }

std::string NextField(const std::string& line, size_t& pos) {
    while (pos < line.size() && IsSeparator(line[pos])) ++pos;
    const size_t start = pos;
    while (pos < line.size() && !IsSeparator(line[pos])) ++pos;
    return line.substr(start, pos - start);
}

std::string Shown(const std::string& text) {
    std::string shown = text.size() > 60 ? text.substr(0, 60) + "..." : text;
    for (char& c : shown) {
        if (static_cast<unsigned char>(c) < 32) c = '?';
    }
    return "\"" + shown + "\"";
}

}  // namespace

TiePoints ParseTiePoints(const std::string& text) {
    TiePoints points;
    const std::vector<std::string> lines = SplitRecords(text);
    for (size_t k = 0; k < lines.size(); ++k) {
        const std::string& line = lines[k];
        size_t pos = 0;
        const std::string depth = NextField(line, pos);
        if (depth.empty()) continue;
        const std::string age = NextField(line, pos);
        const auto d = ParseDecimal(depth);
        const auto a = ParseDecimal(age);
        const bool finite = d && a && std::isfinite(static_cast<double>(*d)) && std::isfinite(static_cast<double>(*a));
        if (!finite) {
            throw InputError("Pasted line " + std::to_string(k + 1) + ", " + Shown(line) +
                             ": a tie point needs two numbers, its depth and its age");
        }
        points.depths.push_back(static_cast<double>(*d));
        points.ages.push_back(static_cast<double>(*a));
    }
    if (points.Count() == 0) throw InputError("The pasted text holds no tie point");
    return points;
}

}  // namespace lumbo
