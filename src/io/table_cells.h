#pragma once
// The cells of one line of a table as archives write them: the delimiter
// that separates them, quoting, and what a cell holds (a number, a decimal
// comma number, a missing-value marker, or text).
#include <string>
#include <vector>

namespace lumbo {

enum class TableDelimiter { Detect, Tab, Comma, Semicolon, Blanks };

// "tab", "comma", "semicolon", "blanks" ("detect" for Detect): the words of
// the command line's --delimiter.
// The text without the blanks (spaces, tabs) at its ends.
std::string TrimBlanks(const std::string& text);
// The text in lower case (ASCII letters).
std::string LowerCase(std::string text);

std::string DelimiterWord(TableDelimiter delimiter);
// "tab-separated", "comma-separated", ... for messages.
std::string DelimiterDescription(TableDelimiter delimiter);
// The delimiter a word names ("tab", "comma", "semicolon", "blanks" or
// "blank", "detect"); false for any other word.
bool DelimiterFromWord(const std::string& word, TableDelimiter& delimiter);

// The cells of a line. Tab, comma and semicolon: every delimiter starts a
// new cell (two in a row make an empty cell), blanks around a cell are
// trimmed. Blanks: runs of blanks and tabs separate the cells, none is
// empty. A cell that starts with a double quote runs to the closing quote
// (a doubled quote inside stands for one) and may hold the delimiter; the
// quotes are removed.
std::vector<std::string> SplitCells(const std::string& line, TableDelimiter delimiter);

// The cells of a line split at every blank, tab, comma and semicolon, for
// telling lines of numbers from lines of words before the delimiter is known.
std::vector<std::string> SplitAnyDelimiter(const std::string& line);

struct CellReading {
    enum Kind { Number, Missing, Text, OutOfRange } kind = Text;
    double value = 0;
    bool decimalComma = false;  // read with its comma as the decimal point
};

// What a cell holds. Missing: an empty cell, "NaN", "NA", "N/A", "#N/A",
// "null" (any case), a number equal to -999, -9999 or -99999, or one of the
// file's own markers (the same text, or the same number). A number uses "."
// as its decimal point; with `decimalComma` a cell holding one "," and no
// "." reads the comma as the decimal point. OutOfRange: a number beyond
// the range of doubles.
CellReading ReadCell(const std::string& cell, bool decimalComma, const std::vector<std::string>& fileMarkers);

}  // namespace lumbo
