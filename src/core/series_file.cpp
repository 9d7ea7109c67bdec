#include "core/series_file.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/errors.h"
#include "core/numbers.h"

namespace lumbo {
namespace {

bool IsSeparator(char c) { return c == ' ' || c == '\t' || c == ',' || c == ':' || c == ';'; }

// Next field of a line, skipping the separators before it; empty at the end.
std::string NextField(const std::string& line, size_t& pos) {
    while (pos < line.size() && IsSeparator(line[pos])) ++pos;
    const size_t start = pos;
    while (pos < line.size() && !IsSeparator(line[pos])) ++pos;
    return line.substr(start, pos - start);
}

std::string Quote(const std::string& text) {
    std::string shown = text.size() > 60 ? text.substr(0, 60) + "..." : text;
    for (char& c : shown) {
        if (static_cast<unsigned char>(c) < 32) c = '?';
    }
    return "\"" + shown + "\"";
}

double ConvertField(const std::string& fileName, size_t lineNo, const std::string& line,
                    const std::string& field, const char* what) {
    const std::string where = "File \"" + fileName + "\", line " + std::to_string(lineNo) + ": ";
    if (field.empty()) {
        throw InputError(where + "the " + what + " is missing in " + Quote(line) +
                         " (two numbers are expected: position and value)");
    }
    const auto value = ParseDecimal(field);
    if (!value) throw InputError(where + Quote(field) + " is not a number");
    const double d = static_cast<double>(*value);
    if (!std::isfinite(d)) throw InputError(where + Quote(field) + " is beyond the range of numbers");
    return d;
}

}  // namespace

std::vector<std::string> SplitRecords(const std::string& text) {
    std::vector<std::string> records;
    size_t start = 0;
    size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '\n' || c == '\r') {
            records.push_back(text.substr(start, i - start));
            i += (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ? 2 : 1;
            start = i;
        } else {
            ++i;
        }
    }
    if (start < text.size()) records.push_back(text.substr(start));
    return records;
}

SeriesFile ReadSeriesFile(const std::string& fileName) {
    if (fileName.empty()) throw FileError("no file name was given");
    std::error_code ec;
    if (std::filesystem::is_directory(fileName, ec)) throw FileError("\"" + fileName + "\" is a folder, not a file");
    std::ifstream in(fileName, std::ios::binary);
    if (!in) throw FileError("cannot open \"" + fileName + "\": " + std::strerror(errno));
    std::ostringstream buffer;
    buffer << in.rdbuf();
    if (in.bad()) throw FileError("cannot read \"" + fileName + "\"");
    const std::vector<std::string> records = SplitRecords(buffer.str());

    SeriesFile file;
    file.positions.resize(records.size());
    file.values.resize(records.size());
    for (size_t k = 0; k < records.size(); ++k) {
        const std::string& line = records[k];
        size_t pos = 0;
        const std::string first = NextField(line, pos);
        const std::string second = NextField(line, pos);
        file.positions[k] = ConvertField(fileName, k + 1, line, first, "position");
        file.values[k] = ConvertField(fileName, k + 1, line, second, "second column");
    }
    return file;
}

}  // namespace lumbo
