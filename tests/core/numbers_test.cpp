// Text <-> number conversions shared by the readers and the controls.
#include "core/numbers.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace {

using lumbo::FormatGeneral;
using lumbo::ParseDecimal;
using lumbo::ParseInt32;
using lumbo::RoundTo4;

// Checks the text and number conversions used by the readers and the controls. ParseDecimal
// returns an optional long double, and the same table of accepted and refused texts is run first
// under the process's locale. It is then run again under a comma-decimal locale when one is
// installed, switched in and out by the CommaLocale guard. FormatGeneral writes up to fifteen
// significant digits, using E notation for very small or very large values and fixed names for NaN
// and infinities. RoundTo4 rounds to four decimals with ties going to the even neighbour. The
// truncations go toward zero and saturate at their type's limits.
struct ParseCase {
    const char* text;
    long double expected;
};

// Texts that are numbers, with the extended-precision value they must give:
// "0.1" is the extended value nearest 0.1, not the double widened.
const ParseCase kNumbers[] = {
    {"1.5", 1.5L},    {"-2e3", -2000.0L}, {" 7 ", 7.0L},     {".5", 0.5L},      {"5.", 5.0L},
    {"+3", 3.0L},     {"1E-2", 0.01L},    {"\t0.1\t", 0.1L}, {"-0.25e+1", -2.5L}, {"007", 7.0L},
    {"123456789.125", 123456789.125L},
};

// Refused texts include a decimal comma, an incomplete exponent, named NaN and infinity values,
// hex, stray text, and 1e5000, which is beyond the range of long double.
const char* const kNotNumbers[] = {
    "1,5", "abc", "", "1e", "nan", "inf", "-", ".", " ", "1.2.3", "1 2", "0x10",
    "e5",  "1e+", "--1", "1e5.5", "infinity", "NaN", "+.e1", "1.5x", "1e5000",
};

// Each accepted text must equal its expected long double exactly, not just nearly.
void ExpectParsesAsC() {
    for (const ParseCase& c : kNumbers) {
        const auto value = ParseDecimal(c.text);
        ASSERT_TRUE(value.has_value()) << '"' << c.text << '"';
        EXPECT_EQ(*value, c.expected) << '"' << c.text << '"';
    }
    for (const char* text : kNotNumbers) {
        EXPECT_FALSE(ParseDecimal(text).has_value()) << '"' << text << '"';
    }
}

// Switches the numeric locale to one whose decimal point is a comma, when
// this machine has one, and restores the previous one afterwards.
class CommaLocale {
public:
    // setlocale's returned name can be overwritten by the next call, so it is copied into a string
    // before any other locale is tried.
    CommaLocale() {
        const char* current = std::setlocale(LC_NUMERIC, nullptr);
        saved_ = current ? current : "C";
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "fr_FR.UTF-8", "fr_FR.utf8", "nl_NL.UTF-8"}) {
            // A locale counts only if it both exists here and really uses a comma as its decimal
            // point.
            if (std::setlocale(LC_NUMERIC, name) && std::string(std::localeconv()->decimal_point) == ",") {
                active_ = true;
                return;
            }
        }
        // No suitable locale was found, so the original one is put back and Active stays false.
        std::setlocale(LC_NUMERIC, saved_.c_str());
    }
    // The destructor restores the saved locale, so later tests run under the original one even if
    // a check fails.
    ~CommaLocale() { std::setlocale(LC_NUMERIC, saved_.c_str()); }
    bool Active() const { return active_; }

private:
    std::string saved_;
    bool active_ = false;
};

TEST(ParseDecimalTest, ReadsPointDecimalsAndRefusesEverythingElse) {
    ExpectParsesAsC();
}

TEST(ParseDecimalTest, DecimalPointStaysPointUnderCommaLocale) {
    ExpectParsesAsC();  // under the process's own locale
    CommaLocale comma;
    // The test ends quietly when no comma-decimal locale is installed on this machine.
    if (!comma.Active()) return;  // no comma-decimal locale installed here
    ExpectParsesAsC();
    // Formatting under the comma locale must still write a point.
    EXPECT_EQ(FormatGeneral(0.0123L), "0.0123");
    EXPECT_EQ(FormatGeneral(-2.5L), "-2.5");
    EXPECT_EQ(FormatGeneral(1.5e-7L), "1.5E-7");
}

TEST(ParseInt32Test, WholeNumbersWithinThirtyTwoBits) {
    struct Case {
        const char* text;
        bool ok;
        int32_t value;
    };
    // Both 32-bit limits are accepted and one beyond each is refused. Decimals, exponents, empty
    // text and two numbers are refused even when their value is whole.
    const Case cases[] = {
        {"5", true, 5},
        {" -7 ", true, -7},
        {"+12", true, 12},
        {"2147483647", true, INT32_MAX},
        {"-2147483648", true, INT32_MIN},
        {"2147483648", false, 0},
        {"-2147483649", false, 0},
        {"99999999999999999999", false, 0},
        {"1.0", false, 0},
        {"1e3", false, 0},
        {"", false, 0},
        {"-", false, 0},
        {"abc", false, 0},
        {"1 2", false, 0},
    };
    for (const Case& c : cases) {
        const auto value = ParseInt32(c.text);
        ASSERT_EQ(value.has_value(), c.ok) << '"' << c.text << '"';
        if (c.ok) {
            EXPECT_EQ(*value, c.value) << '"' << c.text << '"';
        }
    }
}

TEST(FormatGeneralTest, ShortestGeneralFormWithFifteenDigits) {
    struct Case {
        long double value;
        const char* text;
    };
    // Worked cases: 0.1 + 0.2 is 0.30000000000000004 as a double, which is 0.3 at fifteen digits.
    // 999999999999999.9 rounds up to sixteen digits and so switches to 1E15. 0.00001 stays fixed,
    // while 0.0000099 becomes 9.9E-6. −0 prints as "0".
    const Case cases[] = {
        {0.0123, "0.0123"},
        {2, "2"},
        {50, "50"},
        {0.1, "0.1"},  // the double 0.1, widened
        {0.1L, "0.1"},
        {0.1 + 0.2, "0.3"},
        {0, "0"},
        {-0.0, "0"},
        {1e-7, "1E-7"},
        {1.5e-7, "1.5E-7"},
        {-1e-7, "-1E-7"},
        {0.00001, "0.00001"},
        {0.0000099, "9.9E-6"},
        {0.0001, "0.0001"},
        {1e15, "1E15"},
        {999999999999999.0, "999999999999999"},
        {999999999999999.9L, "1E15"},
        {1e20, "1E20"},
        {123456789012345678.0, "1.23456789012346E17"},
        {-2.5, "-2.5"},
        {-0.0123, "-0.0123"},
        {-1234567.5, "-1234567.5"},
        {1.0L / 3, "0.333333333333333"},
        {2.0L / 3, "0.666666666666667"},
        {9.9999999999999995, "10"},
        {123456.789, "123456.789"},
        {100.25, "100.25"},
        {std::numeric_limits<long double>::quiet_NaN(), "Nan"},
        {std::numeric_limits<long double>::infinity(), "+Inf"},
        {-std::numeric_limits<long double>::infinity(), "-Inf"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatGeneral(c.value), c.text) << static_cast<double>(c.value);
    }
}

TEST(RoundTo4Test, HalvesGoToTheEvenNeighbour) {
    // Double precision: these quotients by 0.0001 are exact halves in double.
    struct DoubleCase {
        double value;
        double expected;
    };
    // Worked cases: 0.00025/0.0001 = 2.5 goes to 2, and 0.00035 gives 3.5, which goes to 4.
    // 0.12345 gives 1234.5, which goes to 1234, and 1.00005 gives 10000.5, which goes to 10000,
    // that is 1.0.
    const DoubleCase doubles[] = {
        {0.00025, 0.0002},    {0.00035, 0.0004}, {0.00045, 0.0004}, {0.00125, 0.0012},
        {-0.00025, -0.0002},  {0.12345, 0.1234}, {1.00005, 1.0},    {0.00004, 0.0},
        {0.012345, 0.0123},   {0.10006, 0.1001}, {50.0, 50.0},      {-3.00004, -3.0},
    };
    for (const DoubleCase& c : doubles) {
        EXPECT_DOUBLE_EQ(RoundTo4(c.value), c.expected) << c.value;
    }

    // Extended precision: k x 0.0001 divided back gives the exact half k.
    struct ExtendedCase {
        long double halves;
        long double expectedSteps;
    };
    const ExtendedCase extended[] = {{0.5L, 0}, {1.5L, 2}, {4.5L, 4}, {12.5L, 12}, {1234.5L, 1234}};
    for (const ExtendedCase& c : extended) {
        // For example, 12.5·0.0001 = 0.00125, which divides back to 12.5 steps and rounds to the
        // even 12, that is 0.0012.
        const long double rounded = RoundTo4(c.halves * 0.0001L);
        EXPECT_EQ(rounded, c.expectedSteps * 0.0001L) << static_cast<double>(c.halves);
    }
    EXPECT_EQ(FormatGeneral(RoundTo4(0.012345L)), "0.0123");
    // 0.5/0.01 in long double need not be exactly 50. Rounding to four decimals brings it back to
    // 50 before formatting.
    EXPECT_EQ(FormatGeneral(RoundTo4(0.5L / 0.01)), "50");
}

// 2.9 and −2.9 truncate toward zero. ±3e9 and infinity saturate at the int32 limits, and NaN gives
// 0. 1e10 + 0.5 needs 64 bits and truncates to 10000000000.
TEST(TruncTest, TowardZeroSaturatingAndZeroForNan) {
    const long double nan = std::numeric_limits<long double>::quiet_NaN();
    const long double inf = std::numeric_limits<long double>::infinity();
    EXPECT_EQ(lumbo::TruncToInt32(2.9L), 2);
    EXPECT_EQ(lumbo::TruncToInt32(-2.9L), -2);
    EXPECT_EQ(lumbo::TruncToInt32(3e9L), INT32_MAX);
    EXPECT_EQ(lumbo::TruncToInt32(-3e9L), INT32_MIN);
    EXPECT_EQ(lumbo::TruncToInt32(inf), INT32_MAX);
    EXPECT_EQ(lumbo::TruncToInt32(nan), 0);
    EXPECT_EQ(lumbo::TruncToInt64(1e10L + 0.5L), 10000000000LL);
    EXPECT_EQ(lumbo::TruncToInt64(-1e30L), INT64_MIN);
    EXPECT_EQ(lumbo::TruncToInt64(inf), INT64_MAX);
    EXPECT_EQ(lumbo::TruncToInt64(nan), 0);
}

}  // namespace
