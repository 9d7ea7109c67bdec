/*
 * Splits one line of a table into cells and classifies what each cell holds. SplitCells handles a
 * known delimiter, SplitAnyDelimiter splits at every candidate mark for guessing before the
 * delimiter is known, and both hand quoted cells to TakeQuoted. ReadCell trims a cell and sorts it
 * into Number, Missing, Text or OutOfRange, using AsDouble for the numeric test and the file's
 * declared markers. The delimiter word and description functions map the enum to text, and
 * DelimiterFromWord maps text back.
 */
#include "io/table_cells.h"

#include <cctype>
#include <cmath>
#include <optional>

#include "core/numbers.h"

namespace lumbo {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Reads a quoted cell from pos (on the opening quote) to its closing quote;
// pos ends after it. An unclosed quote runs to the end of the line.
std::string TakeQuoted(const std::string& line, size_t& pos) {
    std::string cell;
    // Steps past the opening quote. Inside, a pair of quotes adds one quote and reading goes on,
    // so "a""b" yields a"b.
    ++pos;
    while (pos < line.size()) {
        if (line[pos] == '"') {
            if (pos + 1 < line.size() && line[pos + 1] == '"') {
                cell += '"';
                pos += 2;
                continue;
            }
            ++pos;
            return cell;
        }
        cell += line[pos++];
    }
    return cell;
}

char DelimiterChar(TableDelimiter delimiter) {
    switch (delimiter) {
        case TableDelimiter::Tab: return '\t';
        case TableDelimiter::Comma: return ',';
        case TableDelimiter::Semicolon: return ';';
        // Blanks and Detect have no single separator character; SplitCells handles them before it
        // asks for one.
        default: return '\0';
    }
}

// Only text accepted by IsDecimalNumberText can yield a value. When ParseDecimal gives nothing, or
// the double is not finite, the text counts as out of range rather than as text.
std::optional<double> AsDouble(const std::string& text, bool& outOfRange) {
    outOfRange = false;
    if (!IsDecimalNumberText(text)) return std::nullopt;
    const auto value = ParseDecimal(text);
    const double d = value ? static_cast<double>(*value) : HUGE_VAL;
    if (!std::isfinite(d)) {
        outOfRange = true;
        return std::nullopt;
    }
    return d;
}

// Exact comparison: "-999.0" counts as missing, but -999.5 does not.
bool IsMissingNumber(double value) { return value == -999 || value == -9999 || value == -99999; }

}  // namespace

// Only spaces and tabs are trimmed; other whitespace such as a carriage return stays.
std::string TrimBlanks(const std::string& text) {
    size_t begin = 0, end = text.size();
    while (begin < end && IsBlank(text[begin])) ++begin;
    while (end > begin && IsBlank(text[end - 1])) --end;
    return text.substr(begin, end - begin);
}

std::string LowerCase(std::string text) {
    // The cast to unsigned char keeps bytes above 127 out of tolower's undefined negative range.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string DelimiterWord(TableDelimiter delimiter) {
    switch (delimiter) {
        case TableDelimiter::Tab: return "tab";
        case TableDelimiter::Comma: return "comma";
        case TableDelimiter::Semicolon: return "semicolon";
        case TableDelimiter::Blanks: return "blanks";
        default: return "detect";
    }
}

std::string DelimiterDescription(TableDelimiter delimiter) {
    switch (delimiter) {
        case TableDelimiter::Tab: return "tab-separated";
        case TableDelimiter::Comma: return "comma-separated";
        case TableDelimiter::Semicolon: return "semicolon-separated";
        case TableDelimiter::Blanks: return "blank-separated";
        default: return "of a delimiter to be detected";
    }
}

// The match ignores case, and the delimiter is left unchanged when false is returned.
bool DelimiterFromWord(const std::string& word, TableDelimiter& delimiter) {
    const std::string w = LowerCase(word);
    if (w == "tab") delimiter = TableDelimiter::Tab;
    else if (w == "comma") delimiter = TableDelimiter::Comma;
    else if (w == "semicolon") delimiter = TableDelimiter::Semicolon;
    else if (w == "blanks" || w == "blank") delimiter = TableDelimiter::Blanks;
    else if (w == "detect") delimiter = TableDelimiter::Detect;
    else return false;
    return true;
}

std::vector<std::string> SplitCells(const std::string& line, TableDelimiter delimiter) {
    std::vector<std::string> cells;
    size_t pos = 0;
    // Blanks and Detect both split at runs of blanks, so no cell is ever empty.
    if (delimiter == TableDelimiter::Blanks || delimiter == TableDelimiter::Detect) {
        for (;;) {
            while (pos < line.size() && IsBlank(line[pos])) ++pos;
            // A line of nothing but blanks gives no cells.
            if (pos == line.size()) return cells;
            if (line[pos] == '"') {
                cells.push_back(TakeQuoted(line, pos));
                // Scanning resumes right after the closing quote, so text glued to it becomes a
                // cell of its own: "a"b gives a and b.
                continue;
            }
            const size_t start = pos;
            while (pos < line.size() && !IsBlank(line[pos])) ++pos;
            cells.push_back(line.substr(start, pos - start));
        }
    }
    const char separator = DelimiterChar(delimiter);
    for (;;) {
        while (pos < line.size() && IsBlank(line[pos]) && line[pos] != separator) ++pos;
        std::string cell;
        if (pos < line.size() && line[pos] == '"') {
            cell = TakeQuoted(line, pos);
            // Anything between the closing quote and the delimiter stays with the cell.
            const size_t start = pos;
            while (pos < line.size() && line[pos] != separator) ++pos;
            // With comma as the delimiter, the text "1,5" x,2 gives the cells 1,5x and 2.
            cell += TrimBlanks(line.substr(start, pos - start));
        } else {
            const size_t start = pos;
            while (pos < line.size() && line[pos] != separator) ++pos;
            cell = TrimBlanks(line.substr(start, pos - start));
        }
        cells.push_back(cell);
        // An empty line gives one empty cell, and a trailing separator adds one more empty cell.
        if (pos == line.size()) return cells;
        ++pos;  // past the delimiter: a cell follows, empty at the end of the line
    }
}

std::vector<std::string> SplitAnyDelimiter(const std::string& line) {
    std::vector<std::string> cells;
    size_t pos = 0;
    // Runs of mixed marks count as one gap, so "1, 2;;3" gives three cells; a quoted cell still
    // keeps its marks.
    const auto separator = [](char c) { return c == ' ' || c == '\t' || c == ',' || c == ';'; };
    for (;;) {
        while (pos < line.size() && separator(line[pos])) ++pos;
        if (pos == line.size()) return cells;
        if (line[pos] == '"') {
            cells.push_back(TakeQuoted(line, pos));
            continue;
        }
        const size_t start = pos;
        while (pos < line.size() && !separator(line[pos])) ++pos;
        cells.push_back(line.substr(start, pos - start));
    }
}

CellReading ReadCell(const std::string& cell, bool decimalComma, const std::vector<std::string>& fileMarkers) {
    CellReading r;
    const std::string text = TrimBlanks(cell);
    if (text.empty()) {
        r.kind = CellReading::Missing;
        return r;
    }
    // Matches the cell's text against a marker, ignoring case, or the cell's number against a
    // marker that itself reads as a number. When called with nullopt, only the text comparison can
    // succeed.
    const auto fileMarker = [&](const std::optional<double>& number) {
        for (const std::string& marker : fileMarkers) {
            if (LowerCase(text) == LowerCase(marker)) return true;
            bool markerOutOfRange = false;
            const std::optional<double> m = AsDouble(marker, markerOutOfRange);
            if (number && m && *m == *number) return true;
        }
        return false;
    };
    bool outOfRange = false;
    std::optional<double> number = AsDouble(text, outOfRange);
    // Only text that is not a decimal number at all goes on to the missing words and the
    // decimal-comma retry; out-of-range numbers skip both.
    if (!number && !outOfRange) {
        const std::string lower = LowerCase(text);
        if (lower == "nan" || lower == "+nan" || lower == "-nan" || lower == "na" || lower == "n/a" ||
            lower == "#n/a" || lower == "null" || fileMarker(std::nullopt)) {
            r.kind = CellReading::Missing;
            return r;
        }
        const size_t comma = text.find(',');
        // Requires exactly one comma and no point, so "2,5" reads as 2.5, while "1,234,5" and
        // "1.2,3" stay text.
        if (decimalComma && comma != std::string::npos && text.find(',', comma + 1) == std::string::npos &&
            text.find('.') == std::string::npos) {
            std::string withPoint = text;
            withPoint[comma] = '.';
            number = AsDouble(withPoint, outOfRange);
            // The flag is also set when the comma reading is out of range, and that case then
            // returns OutOfRange below.
            r.decimalComma = number.has_value() || outOfRange;
        }
    }
    if (outOfRange) {
        r.kind = CellReading::OutOfRange;
        return r;
    }
    if (!number) {
        r.kind = CellReading::Text;
        return r;
    }
    r.value = *number;
    // The numeric marker test runs only when the file declared markers; with the marker "0", a
    // cell "0.0" reads as Missing.
    r.kind = IsMissingNumber(*number) || (!fileMarkers.empty() && fileMarker(number)) ? CellReading::Missing
                                                                                     : CellReading::Number;
    return r;
}

}  // namespace lumbo
