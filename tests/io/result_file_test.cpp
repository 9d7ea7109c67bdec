/*
 * Checks that FormatResultNumber prints each double in a fixed 24-character field: a sign column,
 * 17 significant digits in scientific form and a signed three-digit exponent, with NaN and the
 * infinities written as words aligned to the right. It also checks that SaveResult writes a header
 * line and then one line of four such fields for each result row. StateWithResult builds a
 * WorkingState from given rows, so a test can set the data count and the height of the table apart
 * from each other. Saving twice to one path shows that the file is replaced, not appended to.
 */
#include "io/result_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "support/temp_dir.h"

namespace lumbo {
namespace {

using testing::ReadWholeFile;
using testing::TempDir;

// Negative zero prints with a blank sign just like positive zero, and a NaN of either sign prints
// as the same unsigned word; 0.00001 shows its binary rounding in the seventeenth digit.
TEST(ResultFile, NumbersHaveSeventeenDigitsAndThreeExponentDigits) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double value;
        const char* text;
    };
    const Case cases[] = {
        {12.5, " 1.2500000000000000E+001"},
        {1234.56789, " 1.2345678900000000E+003"},
        {-0.75, "-7.5000000000000000E-001"},
        {0.00001, " 1.0000000000000001E-005"},
        {0.0, " 0.0000000000000000E+000"},
        {-0.0, " 0.0000000000000000E+000"},
        {std::ldexp(1.0, -25), " 2.9802322387695312E-008"},  // a tie, to the even digit
        {1e300, " 1.0000000000000001E+300"},
        {-1.5e-300, "-1.5000000000000001E-300"},
        {std::numeric_limits<double>::denorm_min(), " 4.9406564584124654E-324"},
        {9.999999999999999e22, " 9.9999999999999992E+022"},
        {std::nan(""), "                     Nan"},
        {-std::nan(""), "                     Nan"},
        {inf, "                    +Inf"},
        {-inf, "                    -Inf"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatResultNumber(c.value), c.text) << c.value;
        // Every case, the words included, fills exactly 24 characters, so the columns of a saved
        // line stay aligned.
        EXPECT_EQ(FormatResultNumber(c.value).size(), 24u);
    }
}

// Only the first four entries of each row reach the rows-by-4 result table; dataCount is set apart
// from it, so a test can make the two disagree.
WorkingState StateWithResult(int32_t nData, const std::vector<std::vector<double>>& rows) {
    WorkingState state;
    state.dataCount = nData;
    state.result.Resize(static_cast<int32_t>(rows.size()), 4);
    for (size_t k = 0; k < rows.size(); ++k) {
        for (int c = 0; c < 4; ++c) state.result[k][c] = rows[k][c];
    }
    return state;
}

const std::string kHeader = "Depth   Time   Data_Value   Target_value \n";

TEST(ResultFile, OneLinePerRowAfterTheHeader) {
    TempDir dir;
    const std::string path = dir.File("lumbo_result.txt");
    SaveResult(StateWithResult(2, {{12.5, 1234.56789, -0.75, 0.00001}, {-1, 0, std::nan(""), 2}}), path);
    const std::string expected = kHeader +
                                 " 1.2500000000000000E+001  1.2345678900000000E+003 -7.5000000000000000E-001  "
                                 "1.0000000000000001E-005\n"
                                 "-1.0000000000000000E+000  0.0000000000000000E+000                      Nan  "
                                 "2.0000000000000000E+000\n";
    EXPECT_EQ(ReadWholeFile(path), expected);
    // A data line is four 24-character fields joined by single blanks, 4 * 24 + 3 = 99 characters
    // before its newline; a field's own blank sign makes the two blanks seen between fields.
    EXPECT_EQ(expected.find('\n', kHeader.size()) - kHeader.size(), 99u);

    // Saving again replaces the file.
    SaveResult(StateWithResult(0, {}), path);
    // With no rows the new file holds the header alone, so nothing of the earlier two lines
    // survives.
    EXPECT_EQ(ReadWholeFile(path), kHeader);
}

TEST(ResultFile, WritesOnlyRowsTheTableHas) {
    TempDir dir;
    const std::string path = dir.File("r.txt");
    const std::vector<std::vector<double>> rows = {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}};
    struct Case {
        int32_t nData;
        int32_t tableRows;
        size_t lines;
    };
    // The number of lines written is the smaller of nData and the table's rows: 2 when nData is 2
    // with 3 rows, 3 when nData is 5 with 3 rows, and none when either count is 0.
    for (const Case& c : {Case{3, 3, 3}, Case{2, 3, 2}, Case{5, 3, 3}, Case{4, 0, 0}, Case{0, 3, 0}}) {
        SaveResult(StateWithResult(c.nData, {rows.begin(), rows.begin() + c.tableRows}), path);
        const std::string text = ReadWholeFile(path);
        // rfind at position 0 only matches at the start, so this checks that the text begins with
        // the header.
        EXPECT_EQ(text.rfind(kHeader, 0), 0u);
        // The extra 1 counts the newline that ends the header line.
        EXPECT_EQ(static_cast<size_t>(std::count(text.begin(), text.end(), '\n')), c.lines + 1)
            << c.nData << " " << c.tableRows;
    }
}

}  // namespace
}  // namespace lumbo
