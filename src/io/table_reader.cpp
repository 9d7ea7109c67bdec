#include "io/table_reader.h"

#include <algorithm>
#include <cctype>
#include <deque>
#include <optional>
#include <utility>

#include "core/errors.h"
#include "core/file_source.h"
#include "core/numbers.h"
#include "core/record_reader.h"
#include "core/series_file.h"
#include "io/table_cells.h"

namespace lumbo {
namespace {

// Lines of numbers in a row that mark the start of the table.
constexpr size_t kRunLength = 4;
// The text kept while looking for the table (metadata lines are counted,
// not kept): a file with no table in its first 16 MiB has none worth reading.
constexpr size_t kMaxHeadBytes = size_t{16} << 20;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string Where(const std::string& fileName, size_t line) {
    return "File \"" + fileName + "\", line " + std::to_string(line);
}

// How a line before the table's start looks: numbers (at least one
// number, and numbers or missing values in at least half of its cells,
// whatever separates them); words only; or neither (a label beside an
// empty cell, say), which a table may hold but does not start with.
enum class LineLook { Numbers, Words, Mixed };

// Splits at every delimiter at once, so it works before the delimiter is known.
LineLook Look(const std::string& line, const std::vector<std::string>& markers) {
    const std::vector<std::string> cells = SplitAnyDelimiter(line);
    size_t numbers = 0, missing = 0;
    for (const std::string& cell : cells) {
        const CellReading r = ReadCell(cell, false, markers);
        if (r.kind == CellReading::Number) ++numbers;
        else if (r.kind == CellReading::Missing) ++missing;
    }
    // "1.5,NaN,x" has one number and one missing value among 3 cells: 2 × 2 ≥ 3, so it reads as
    // Numbers; "1,a,b,c" does not, since 2 × 1 < 4.
    if (numbers >= 1 && 2 * (numbers + missing) >= cells.size()) return LineLook::Numbers;
    // A missing marker with too few numbers beside it, such as "NaN label".
    if (missing > 0) return LineLook::Mixed;
    // An empty cell between two delimiters, or at the end after one.
    for (const TableDelimiter d : {TableDelimiter::Tab, TableDelimiter::Semicolon, TableDelimiter::Comma}) {
        for (const std::string& cell : SplitCells(line, d)) {
            if (cell.empty()) return LineLook::Mixed;
        }
    }
    return LineLook::Words;
}

bool LooksLikeData(const std::string& line, const std::vector<std::string>& markers) {
    return Look(line, markers) == LineLook::Numbers;
}

// "# Missing_Values: -999", "# Missing Value = nan" (NOAA's template):
// the marker, or an empty text.
std::string DeclaredMarker(const std::string& hashLine) {
    // Skips the leading "#" signs and blanks, then looks for a key in lower case. "missing_values"
    // is tried before "missing_value" because the shorter key would match first and then fail on
    // the "s". The marker is cut from the original text, which keeps its case, at the same offset,
    // since lowering does not change the length. The first key that matches decides: a key not
    // followed by ":" or "=" gives an empty text.
    size_t pos = 0;
    while (pos < hashLine.size() && (hashLine[pos] == '#' || IsBlank(hashLine[pos]))) ++pos;
    const std::string rest = LowerCase(hashLine.substr(pos));
    for (const char* key : {"missing_values", "missing values", "missing_value", "missing value"}) {
        const std::string k = key;
        if (rest.compare(0, k.size(), k) != 0) continue;
        size_t p = k.size();
        while (p < rest.size() && IsBlank(rest[p])) ++p;
        if (p >= rest.size() || (rest[p] != ':' && rest[p] != '=')) return {};
        return TrimBlanks(hashLine.substr(pos + p + 1));
    }
    return {};
}

// A line kept while the table is being looked for; a hashNumber of 0 means no "#" line came right
// before it.
struct HeadLine {
    size_t number = 0;
    std::string text;
    size_t hashNumber = 0;  // a "#" line right before this one (empty lines aside)
    std::string hashText;
};

// The file's lines, the layout found before the data, then the data lines.
class TableScanner {
public:
    // The reader pulls bytes from source_ through the lambda, so source_ must be constructed
    // first, as the member order ensures. ReadHead runs here, so the layout is ready once the
    // scanner exists, and the constructor throws the head's errors.
    TableScanner(const std::string& fileName, TableDelimiter delimiter)
        : fileName_(fileName),
          source_(fileName),
          reader_([this](char* buffer, size_t size) { return source_.Read(buffer, size); }, kMaxLineLength) {
        ReadHead(delimiter);
    }

    const TableLayout& Layout() const { return layout_; }

    // The next data line; false at the end of the file. Empty lines and "#"
    // lines are skipped and listed.
    bool Next(size_t& lineNo, std::string& text) {
        // The lines kept by ReadHead are replayed first, in file order.
        if (!pending_.empty()) {
            lineNo = pending_.front().number;
            text = std::move(pending_.front().text);
            pending_.pop_front();
            TakeSkipped(lineNo);
            return true;
        }
        while (ReadLine(lineNo, text)) {
            const std::string trimmed = TrimBlanks(text);
            // Skipped lines wait in pendingSkipped_ and count as lying among the data only when a
            // later data line is handed out, so trailing ones are never added.
            if (trimmed.empty() || trimmed[0] == '#') {
                pendingSkipped_.Add(lineNo);
                continue;
            }
            TakeSkipped(lineNo);
            return true;
        }
        return false;
    }

    // Empty and "#" lines among the data (not those after the last data line).
    const LineTally& SkippedInData() const { return skipped_; }

private:
    // A data line at lineNo: the lines skipped before it lie among the data.
    void TakeSkipped(size_t lineNo) {
        // "#" and empty lines read ahead during ReadHead are moved in once a data line past them
        // is handed out, then the pending tally is merged.
        while (!headSkipped_.empty() && headSkipped_.front() < lineNo) {
            skipped_.Add(headSkipped_.front());
            headSkipped_.pop_front();
        }
        for (size_t line : pendingSkipped_.first) {
            // At most ten line numbers are listed, while count goes on counting every line.
            if (skipped_.first.size() < 10) skipped_.first.push_back(line);
        }
        skipped_.count += pendingSkipped_.count;
        pendingSkipped_ = LineTally();
    }

    bool ReadLine(size_t& lineNo, std::string& text) {
        if (!reader_.Next(text)) return false;
        // lineNo_ counts every line read, block and skipped lines included, starting from 1.
        lineNo = ++lineNo_;
        // An overlong line stops the whole read, wherever it lies in the file.
        if (reader_.TooLong()) {
            throw InputError(Where(fileName_, lineNo) + " is longer than " + std::to_string(kMaxLineLength) +
                             " characters: " + QuoteForMessage(text));
        }
        if (lineNo == 1 && text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
        return true;
    }

    // The loop stops as soon as a run reaches kRunLength lines, or at the end of the file, in
    // which case the longest run found is used. Every step afterwards works on the kept lines
    // only.
    void ReadHead(TableDelimiter requested) {
        std::vector<HeadLine> head;
        size_t headBytes = 0;
        bool inBlock = false;
        size_t blockStart = 0;
        size_t lastHash = 0;
        std::string lastHashText;
        size_t runStart = 0, run = 0, bestStart = 0, bestRun = 0;
        std::vector<std::pair<size_t, bool>> laterSkips;  // empty (false) and "#" (true) lines
        size_t lineNo = 0;
        std::string text;
        while (bestRun < kRunLength && ReadLine(lineNo, text)) {
            if (inBlock) {
                ++layout_.blockLines;
                if (text.find("*/") != std::string::npos) inBlock = false;
                continue;
            }
            const std::string trimmed = TrimBlanks(text);
            if (trimmed.empty()) {
                // Among the first lines of numbers it may lie in the data.
                if (run > 0) {
                    laterSkips.push_back({lineNo, false});
                    headBytes += 16;
                }
                continue;
            }
            if (trimmed.compare(0, 2, "/*") == 0) {
                ++layout_.blockLines;
                blockStart = lineNo;
                // A block that opens and closes on the same line takes up just that line.
                inBlock = trimmed.find("*/", 2) == std::string::npos;
                lastHash = 0;
                continue;
            }
            if (trimmed[0] == '#') {
                // Among the first lines of numbers it may lie in the data.
                if (run > 0) {
                    laterSkips.push_back({lineNo, true});
                    headBytes += 16;
                } else {
                    ++layout_.hashLines;
                }
                // Markers declared anywhere in the head are collected, even among the first
                // numbers; markerLine keeps the last declaring line.
                const std::string marker = DeclaredMarker(trimmed);
                if (!marker.empty()) {
                    layout_.fileMarkers.push_back(marker);
                    layout_.markerLine = lineNo;
                }
                lastHash = lineNo;
                lastHashText = trimmed;
                continue;
            }
            HeadLine line;
            line.number = lineNo;
            line.text = text;
            // The "#" line is remembered only when this line follows it directly; empty lines in
            // between do not clear lastHash, but a block does.
            if (lastHash != 0) {
                line.hashNumber = lastHash;
                line.hashText = lastHashText;
            }
            lastHash = 0;
            headBytes += text.size();
            // Only kept lines count toward the limit, so a long "#" or block header does not
            // trigger it.
            if (headBytes > kMaxHeadBytes) {
                throw InputError("File \"" + fileName_ + "\": no table of numbers in its first " +
                                 std::to_string(lineNo) + " lines");
            }
            // A run of lines starts with one of numbers; a line of words ends it.
            const LineLook look = Look(text, layout_.fileMarkers);
            // A Mixed line can extend a run but not start one, and a Words line ends it. For lines
            // Numbers, Numbers, Words, then four Numbers lines, the loop stops with bestRun 4 and
            // bestStart 3.
            if (look == LineLook::Words || (look == LineLook::Mixed && run == 0)) {
                run = 0;
            } else {
                // runStart is an index into head, not a line number.
                if (run == 0) runStart = head.size();
                if (++run > bestRun) {
                    bestRun = run;
                    bestStart = runStart;
                }
            }
            head.push_back(std::move(line));
        }
        // This can only happen when the file ended while a block was open.
        if (inBlock) {
            throw InputError(Where(fileName_, blockStart) + ": the block opened by \"/*\" is never closed by \"*/\"");
        }
        // Zero when no line read as Numbers, which includes an empty file.
        if (bestRun == 0) {
            throw InputError("File \"" + fileName_ + "\" holds no table of numbers (no line with a number in at least " +
                             "half of its cells)");
        }
        size_t start = bestStart;
        const size_t runEnd = bestStart + bestRun;
        // Only the run's own lines are scored when detecting the delimiter.
        layout_.delimiter = requested != TableDelimiter::Detect ? requested : ChooseDelimiter(head, start, runEnd);
        // A comma delimiter rules out decimal commas; with any other delimiter, a "2,5" cell reads
        // as 2.5.
        layout_.decimalComma = layout_.delimiter != TableDelimiter::Comma;
        while (start + 1 < runEnd && IsHeaderAbove(head, start, runEnd)) ++start;
        // A line above the numbers that looks like a row of them (as many
        // cells, the first a number) is data with a cell that is not a
        // number ("0.5,n.d.", "\"1,5\",2"), not the column names: read as
        // data, it is reported where it stands.
        const size_t runCells = SplitCells(head[start].text, layout_.delimiter).size();
        // First, header lines at the top of the run are stepped over while at least two lines
        // remain. Then the walk goes upward while the line above starts with a number and has as
        // many cells. It can reach back past the run's start, and each step moves firstDataLine
        // up.
        while (start > 0 && StartsWithNumber(head[start - 1].text) &&
               SplitCells(head[start - 1].text, layout_.delimiter).size() == runCells) {
            --start;
        }

        // Every later blank-separated line must have this many cells.
        layout_.firstDataLine = head[start].number;
        layout_.columnCount = SplitCells(head[start].text, layout_.delimiter).size();
        if (start > 0) {
            // Every kept line above the header line is listed as skipped text; the condition k + 1
            // < start leaves out the header at start - 1.
            for (size_t k = 0; k + 1 < start; ++k) layout_.otherSkipped.Add(head[k].number);
            layout_.headerLine = head[start - 1].number;
            // The line right above the first data line becomes the header, whatever it holds.
            layout_.columnNames = SplitCells(head[start - 1].text, layout_.delimiter);
            // With a real delimiter the names are used even when their count differs. With blanks,
            // a name like "Depth sed" splits in two, so only an exact count is trusted.
            layout_.namesUsable =
                layout_.delimiter != TableDelimiter::Blanks || layout_.columnNames.size() == layout_.columnCount;
        } else if (head[start].hashNumber != 0) {
            // numpy's savetxt: "# depth age" right above the numbers.
            std::string names = head[start].hashText;
            // Removes the leading "#" signs, blanks and tabs before splitting.
            names.erase(0, names.find_first_not_of("# \t"));
            std::vector<std::string> cells = SplitCells(names, layout_.delimiter);
            // The names are taken only when their count matches and the line does not itself read
            // as numbers; declared markers are ignored for this test.
            if (!names.empty() && cells.size() == layout_.columnCount && !LooksLikeData(names, {})) {
                layout_.headerLine = head[start].hashNumber;
                layout_.headerFromHashLine = true;
                layout_.columnNames = std::move(cells);
                layout_.namesUsable = true;
            }
        }
        // Lines past the first data line join the data's skipped lines. Earlier "#" lines count as
        // metadata, and earlier empty lines are dropped.
        for (const auto& [line, hash] : laterSkips) {
            if (line > layout_.firstDataLine) headSkipped_.push_back(line);
            else if (hash) ++layout_.hashLines;
        }
        // Every kept line from the first data line on is replayed as data, including lines after a
        // shorter best run at the end of the file.
        for (size_t k = start; k < head.size(); ++k) pending_.push_back(std::move(head[k]));
    }

    // The delimiter that reads the first lines of numbers best: most numbers
    // and fewest words; tab, semicolon, comma, blanks between equals.
    TableDelimiter ChooseDelimiter(const std::vector<HeadLine>& head, size_t begin, size_t end) const {
        // Each number scores +1, each text or out-of-range cell −1, and missing cells 0. A
        // candidate mark that does not appear in the run is not tried, except Blanks. The strict >
        // lets the earlier candidate win ties. For rows like "1,5;2,0", semicolon scores 2 per
        // line and comma 1, so semicolon wins.
        TableDelimiter best = TableDelimiter::Blanks;
        long bestScore = 0;
        bool any = false;
        const std::pair<TableDelimiter, char> candidates[] = {{TableDelimiter::Tab, '\t'},
                                                               {TableDelimiter::Semicolon, ';'},
                                                               {TableDelimiter::Comma, ','},
                                                               {TableDelimiter::Blanks, ' '}};
        for (const auto& [delimiter, mark] : candidates) {
            bool present = delimiter == TableDelimiter::Blanks;
            // Presence is checked on the run's lines only.
            for (size_t k = begin; k < end && !present; ++k) present = head[k].text.find(mark) != std::string::npos;
            if (!present) continue;
            long score = 0;
            for (size_t k = begin; k < end; ++k) {
                for (const std::string& cell : SplitCells(head[k].text, delimiter)) {
                    const CellReading r = ReadCell(cell, delimiter != TableDelimiter::Comma, layout_.fileMarkers);
                    if (r.kind == CellReading::Number) ++score;
                    else if (r.kind != CellReading::Missing) --score;
                }
            }
            if (!any || score > bestScore) {
                best = delimiter;
                bestScore = score;
                any = true;
            }
        }
        return best;
    }

    // The first cell reads as a number, with a decimal point or a decimal
    // comma: column names start with a word ("depth 2000 2001" are names),
    // a row of data with a position.
    bool StartsWithNumber(const std::string& text) const {
        const std::vector<std::string> cells = SplitCells(text, layout_.delimiter);
        if (cells.empty()) return false;
        // Both readings are tried because the layout's decimal comma may not be decided yet when
        // this is called.
        return ReadCell(cells[0], false, layout_.fileMarkers).kind == CellReading::Number ||
               ReadCell(cells[0], true, layout_.fileMarkers).kind == CellReading::Number;
    }

    // A line with a word in a column where every line under it (to the end
    // of the run) holds a number, and no number in its first cell: a header
    // line, not data.
    bool IsHeaderAbove(const std::vector<HeadLine>& head, size_t start, size_t end) const {
        // Depends on layout_.decimalComma, so it must run after the delimiter is chosen. For
        // "depth,age" above rows "1,2", column 0 holds a word over numbers, so the line is a
        // header.
        const bool comma = layout_.decimalComma;
        if (StartsWithNumber(head[start].text)) return false;
        const std::vector<std::string> top = SplitCells(head[start].text, layout_.delimiter);
        for (size_t c = 0; c < top.size(); ++c) {
            if (ReadCell(top[c], comma, layout_.fileMarkers).kind != CellReading::Text) continue;
            bool numbersBelow = true;
            for (size_t k = start + 1; k < end && numbersBelow; ++k) {
                const std::vector<std::string> cells = SplitCells(head[k].text, layout_.delimiter);
                // A shorter line below, lacking cell c, breaks that column's claim.
                numbersBelow = c < cells.size() && ReadCell(cells[c], comma, layout_.fileMarkers).kind == CellReading::Number;
            }
            if (numbersBelow) return true;
        }
        return false;
    }

    std::string fileName_;
    FileSource source_;
    RecordReader reader_;
    size_t lineNo_ = 0;
    TableLayout layout_;
    std::deque<HeadLine> pending_;
    std::deque<size_t> headSkipped_;  // "#" lines among the data lines read ahead
    LineTally pendingSkipped_;        // lines skipped since the last data line
    LineTally skipped_;
};

// Numbers the names from 1, as in 1 "depth", 2 "age".
std::string NameList(const TableLayout& layout) {
    std::string list;
    for (size_t k = 0; k < layout.columnNames.size(); ++k) {
        if (k > 0) list += ", ";
        list += std::to_string(k + 1) + " \"" + layout.columnNames[k] + "\"";
    }
    return list;
}

// A name without its unit: "Depth sed [m]" -> "Depth sed", "Age (ka)" -> "Age".
std::string WithoutUnit(const std::string& name) {
    std::string t = TrimBlanks(name);
    if (!t.empty() && (t.back() == ']' || t.back() == ')')) {
        const size_t open = t.rfind(t.back() == ']' ? '[' : '(');
        // open > 0 keeps a name that is nothing but "(ka)" whole; only a bracket at the very end
        // is cut off.
        if (open != std::string::npos && open > 0) t = TrimBlanks(t.substr(0, open));
    }
    return t;
}

}  // namespace

// A text of digits only selects a column by number. Anything else, such as "-1" or "1.0", goes by
// name, in three passes: exact, without unit, then prefix. Each pass ignores case and trailing
// blanks, and must match at most one column, so an exact "age" wins over the prefix of "age2".
size_t FindColumn(const std::string& fileName, const TableLayout& layout, const std::string& asked) {
    const std::string columnText = TrimBlanks(asked);
    // With usable names, more names than data cells widen the range of valid numbers.
    const size_t available = std::max(layout.columnCount, layout.namesUsable ? layout.columnNames.size() : 0);
    if (columnText.empty()) throw InputError("File \"" + fileName + "\": an empty column name was given");
    if (std::all_of(columnText.begin(), columnText.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        const auto n = ParseInt32(columnText);
        // Also rejects digits that ParseInt32 cannot read, and 0.
        if (!n || *n < 1 || static_cast<size_t>(*n) > available) {
            throw InputError(Where(fileName, layout.firstDataLine) + ": the table has " + std::to_string(available) +
                             (available == 1 ? " column" : " columns") + ", counted from 1; column " + columnText +
                             " is not one of them");
        }
        return static_cast<size_t>(*n) - 1;
    }
    // Names are unusable either because there is no header line or because a blank-separated
    // header does not line up.
    if (!layout.namesUsable) {
        if (layout.headerLine == 0) {
            throw InputError("File \"" + fileName + "\" has no line of column names: choose the column \"" + columnText +
                             "\" by its number (1 to " + std::to_string(available) + ")");
        }
        throw InputError(Where(fileName, layout.headerLine) + ": its " + std::to_string(layout.columnNames.size()) +
                         " names do not line up with the " + std::to_string(layout.columnCount) +
                         " blank-separated columns of line " + std::to_string(layout.firstDataLine) +
                         ": choose the column \"" + columnText + "\" by its number");
    }
    const std::string wanted = LowerCase(columnText);
    const std::vector<std::string>& names = layout.columnNames;
    // Collects every match, and throws instead of picking when a pass matches more than one; how
    // words the message.
    const auto match = [&](auto matches, const char* how) -> std::optional<size_t> {
        std::vector<size_t> found;
        for (size_t k = 0; k < names.size(); ++k) {
            if (matches(LowerCase(TrimBlanks(names[k])))) found.push_back(k);
        }
        if (found.empty()) return std::nullopt;
        if (found.size() > 1) {
            std::string list;
            for (size_t k : found) list += (list.empty() ? "" : ", ") + std::to_string(k + 1) + " \"" + names[k] + "\"";
            throw InputError(Where(fileName, layout.headerLine) + ": \"" + columnText + "\" " + how +
                             " several columns: " + list + "; give more of the name, or the column's number");
        }
        return found.front();
    };
    if (auto k = match([&](const std::string& n) { return n == wanted; }, "names")) return *k;
    // "age" finds "Age (ka)" here.
    if (auto k = match([&](const std::string& n) { return LowerCase(WithoutUnit(n)) == wanted; }, "names")) return *k;
    // "dep" finds "Depth sed [m]"; an empty request never gets here, since it threw above.
    if (auto k = match([&](const std::string& n) { return n.compare(0, wanted.size(), wanted) == 0; }, "starts")) {
        return *k;
    }
    throw InputError(Where(fileName, layout.headerLine) + ": no column is named \"" + columnText + "\"; the columns are " +
                     NameList(layout));
}

std::string ColumnLabel(const TableLayout& layout, size_t index) {
    std::string label = "column " + std::to_string(index + 1);
    // Gives, for example, column 2 "age"; the name is shown only when names are usable and this
    // one is not empty.
    if (layout.namesUsable && index < layout.columnNames.size() && !layout.columnNames[index].empty()) {
        label += " \"" + layout.columnNames[index] + "\"";
    }
    return label;
}

std::vector<std::string> DescribeLayout(const TableLayout& layout) {
    std::vector<std::string> notes;
    std::string what = "Read as a " + DelimiterDescription(layout.delimiter) + " table, data from line " +
                       std::to_string(layout.firstDataLine);
    if (layout.headerLine == 0) {
        what += ", no line of column names";
    } else {
        what += ", column names from line " + std::to_string(layout.headerLine);
        if (layout.headerFromHashLine) what += " (a \"#\" line)";
    }
    notes.push_back(what);
    if (layout.blockLines > 0) {
        notes.push_back("Skipped " + std::to_string(layout.blockLines) + " lines of \"/* ... */\" metadata");
    }
    if (layout.hashLines > 0) {
        notes.push_back("Skipped " + std::to_string(layout.hashLines) + " \"#\" metadata " +
                        (layout.hashLines == 1 ? "line" : "lines") + " before the data");
    }
    if (layout.otherSkipped.count > 0) {
        notes.push_back("Skipped " + std::to_string(layout.otherSkipped.count) +
                        (layout.otherSkipped.count == 1 ? " line" : " lines") +
                        " of text before the column names (" + LineList(layout.otherSkipped) + ")");
    }
    if (layout.headerLine != 0 && !layout.namesUsable) {
        notes.push_back("The " + std::to_string(layout.columnNames.size()) + " names of line " +
                        std::to_string(layout.headerLine) + " do not line up with the " +
                        std::to_string(layout.columnCount) + " blank-separated columns: columns go by number");
    }
    for (const std::string& marker : layout.fileMarkers) {
        notes.push_back("Missing-value marker \"" + marker + "\" as the file declares (line " +
                        std::to_string(layout.markerLine) + ")");
    }
    return notes;
}

std::string DescribeSkippedInData(const LineTally& lines) {
    if (lines.count == 0) return {};
    return "Skipped " + std::to_string(lines.count) + " empty or \"#\" " + (lines.count == 1 ? "line" : "lines") +
           " among the data (" + LineList(lines) + ")";
}

std::string LineList(const LineTally& lines) {
    std::string list = lines.count == 1 ? "line " : "lines ";
    for (size_t k = 0; k < lines.first.size(); ++k) {
        if (k > 0) list += ", ";
        list += std::to_string(lines.first[k]);
    }
    if (lines.count > lines.first.size()) list += " and " + std::to_string(lines.count - lines.first.size()) + " more";
    return list;
}

// Constructing the scanner reads the head. Every requested column is then resolved before any data
// line is read, so a bad name fails first.
TableColumns ReadTableColumns(const std::string& fileName, const TableRequest& request) {
    TableScanner scanner(fileName, request.delimiter);
    TableColumns table;
    table.layout = scanner.Layout();
    const TableLayout& layout = table.layout;
    for (const std::string& column : request.columns) table.indices.push_back(FindColumn(fileName, layout, column));
    table.values.resize(table.indices.size());

    std::vector<double> row(table.indices.size());
    size_t lineNo = 0;
    std::string text;
    while (scanner.Next(lineNo, text)) {
        const std::vector<std::string> cells = SplitCells(text, layout.delimiter);
        // The cell count is checked only for blanks. With other delimiters a short row is allowed,
        // and its absent cells read as missing.
        if (layout.delimiter == TableDelimiter::Blanks && cells.size() != layout.columnCount) {
            throw InputError(Where(fileName, lineNo) + " has " + std::to_string(cells.size()) +
                             (cells.size() == 1 ? " cell" : " cells") + " where line " +
                             std::to_string(layout.firstDataLine) + " has " + std::to_string(layout.columnCount) +
                             ": between blank-separated columns a gap cannot be placed (write NaN for a missing "
                             "value): " + QuoteForMessage(text));
        }
        ++table.dataRows;
        bool missing = false, comma = false;
        for (size_t c = 0; c < table.indices.size(); ++c) {
            const size_t index = table.indices[c];
            // A cell beyond the end of the row reads as empty, and so as Missing.
            const std::string cell = index < cells.size() ? cells[index] : std::string();
            const CellReading r = ReadCell(cell, layout.decimalComma, layout.fileMarkers);
            // Text or an out-of-range value in any requested column stops the whole read, even
            // when another column of the row is missing.
            if (r.kind == CellReading::Text) {
                throw InputError(Where(fileName, lineNo) + ", " + ColumnLabel(layout, index) + ": " +
                                 QuoteForMessage(cell) + " is neither a number nor a missing value");
            }
            if (r.kind == CellReading::OutOfRange) {
                throw InputError(Where(fileName, lineNo) + ", " + ColumnLabel(layout, index) + ": " +
                                 QuoteForMessage(cell) + " is beyond the range of numbers");
            }
            if (r.kind == CellReading::Missing) missing = true;
            row[c] = r.value;
            comma = comma || r.decimalComma;
        }
        // A dropped row still counts in dataRows but adds no values.
        if (missing) {
            table.droppedLines.Add(lineNo);
            continue;
        }
        for (size_t c = 0; c < row.size(); ++c) table.values[c].push_back(row[c]);
        // Each stored row's line number is kept alongside its values, for later messages such as
        // the first row out of order.
        table.lines.push_back(lineNo);
        if (comma) ++table.decimalCommaRows;
    }
    table.skippedInData = scanner.SkippedInData();
    return table;
}

// Reads at most rows data lines, and none when rows is 0. Cells are split but not read as numbers.
TablePreview PreviewTable(const std::string& fileName, TableDelimiter delimiter, size_t rows) {
    TableScanner scanner(fileName, delimiter);
    TablePreview preview;
    preview.layout = scanner.Layout();
    size_t lineNo = 0;
    std::string text;
    while (preview.rows.size() < rows && scanner.Next(lineNo, text)) {
        preview.rows.push_back(SplitCells(text, preview.layout.delimiter));
        preview.lines.push_back(lineNo);
    }
    return preview;
}

}  // namespace lumbo
