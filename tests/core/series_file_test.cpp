// The two-column text format: records, line ends, separators, bad lines.
#include "core/series_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/errors.h"
#include "support/special_files.h"
#include "support/temp_dir.h"

namespace {

using lumbo::InputError;
using lumbo::ReadSeriesFile;
using lumbo::SplitRecords;
using lumbo::testing::TempDir;

// Checks the two-column text reader and its line splitter. SplitRecords breaks text at LF, CR or
// CRLF. A final line end opens no empty record, but each extra line end adds one. ReadSeriesFile
// takes the first two numeric fields of each line, split on runs of separators, and ignores
// anything after them. It throws InputError quoting the path, the line number and the offending
// text, and FileError when the file cannot be read. Further tests cover a CRLF split across a
// 65536-byte boundary, over-long lines, and endless streams that must stop at the first bad line.
TEST(SplitRecordsTest, CountsRecordsAsTheReaderDoes) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> records;
    };
    const Case cases[] = {
        {"LF", "1 2\n3 4\n", {"1 2", "3 4"}},
        {"CR", "1 2\r3 4\r", {"1 2", "3 4"}},
        {"CRLF", "1 2\r\n3 4\r\n", {"1 2", "3 4"}},
        {"mixed, last line open", "1 2\n3 4\r\n5 6\r7 8", {"1 2", "3 4", "5 6", "7 8"}},
        {"second line end at the end", "1 2\n3 4\n\n", {"1 2", "3 4", ""}},
        {"CRLF twice at the end", "1 2\r\n\r\n", {"1 2", ""}},
        {"LF then CR is two line ends", "1 2\n\r3 4", {"1 2", "", "3 4"}},
        {"blank lines in between", "\n1 2\n\n3 4", {"", "1 2", "", "3 4"}},
        {"empty text", "", {}},
        {"one line end", "\n", {""}},
    };
    for (const Case& c : cases) {
        // "\n\r" is not a CRLF pair, so it closes one line and then opens an empty one.
        EXPECT_EQ(SplitRecords(c.text), c.records) << c.name;
    }
}

TEST(ReadSeriesFileTest, LineEndsReadAlike) {
    TempDir dir;
    const std::vector<std::string> texts = {
        "0.5 10\n1.5 20\n2.5 30\n",
        "0.5 10\r1.5 20\r2.5 30\r",
        "0.5 10\r\n1.5 20\r\n2.5 30\r\n",
        "0.5 10\r\n1.5 20\r2.5 30\n",
        "0.5 10\n1.5 20\n2.5 30",
        "0.5 10\r\n1.5 20\r\n2.5 30",
    };
    for (size_t k = 0; k < texts.size(); ++k) {
        // Each variant is written to its own file. All of them must give the same three records,
        // whatever their line ends and whether the last line is closed.
        const auto file = ReadSeriesFile(dir.Write("s" + std::to_string(k) + ".txt", texts[k]));
        EXPECT_EQ(file.positions, (std::vector<double>{0.5, 1.5, 2.5})) << "variant " << k;
        EXPECT_EQ(file.values, (std::vector<double>{10, 20, 30})) << "variant " << k;
    }
}

TEST(ReadSeriesFileTest, FieldsAreSplitOnRunsOfSeparators) {
    struct Case {
        const char* line;
        double position;
        double value;
    };
    const Case cases[] = {
        {"1,5;2,5", 1, 5},  // decimal commas are field separators
        {"  0.10\t3.2   7", 0.1, 3.2},
        {"4:5", 4, 5},
        {";;,: 6 ;: 7 ;;", 6, 7},
        {"\t-1.5e2\t\t2E-3", -150, 0.002},
        {"8 9 not-a-number-but-ignored", 8, 9},
    };
    TempDir dir;
    for (const Case& c : cases) {
        // The second line, 100 200, checks that reading carries on correctly after the tested
        // line.
        const auto file = ReadSeriesFile(dir.Write("line.txt", std::string(c.line) + "\n100 200\n"));
        ASSERT_EQ(file.Count(), 2u) << c.line;
        EXPECT_EQ(file.positions[0], c.position) << c.line;
        EXPECT_EQ(file.values[0], c.value) << c.line;
        EXPECT_EQ(file.positions[1], 100);
    }
}

TEST(ReadSeriesFileTest, BadLineIsNamedByFileLineAndText) {
    struct Case {
        const char* name;
        std::string text;
        const char* line;
        const char* shown;  // the offending text the message must quote
    };
    // An empty line is quoted in the message as two quote marks. 1e999 is refused because it is
    // beyond the range of doubles, not rounded to infinity.
    const Case cases[] = {
        {"header line", "depth value\n1 2\n", "line 1", "depth"},
        {"single column", "1 2\n2 3\n0.3\n", "line 3", "0.3"},
        {"value not a number", "1 2\n3 x4\n", "line 2", "x4"},
        {"position not a number", "1 2\n3 4\nabc 5\n", "line 3", "abc"},
        {"beyond the range of doubles", "1 2\n3 1e999\n", "line 2", "1e999"},
        {"second line end at the end", "1 2\n3 4\n\n", "line 3", "\"\""},
        {"empty line in between", "1 2\n\n3 4\n", "line 2", "\"\""},
        {"only separators after the position", "1 2\n3 ;\n", "line 2", "3 ;"},
    };
    TempDir dir;
    for (const Case& c : cases) {
        const std::string path = dir.Write("bad-series.txt", c.text);
        try {
            ReadSeriesFile(path);
            ADD_FAILURE() << c.name << ": no error";
        } catch (const InputError& e) {
            const std::string what = e.what();
            EXPECT_NE(what.find(path), std::string::npos) << c.name << ": " << what;
            EXPECT_NE(what.find(c.line), std::string::npos) << c.name << ": " << what;
            EXPECT_NE(what.find(c.shown), std::string::npos) << c.name << ": " << what;
        }
    }
}

TEST(ReadSeriesFileTest, ACarriageReturnAndLineFeedAcrossTheReadingChunksAreOneLineEnd) {
    TempDir dir;
    for (size_t firstLine : {size_t{65535}, size_t{65536}, size_t{131071}}) {
        // The first line is firstLine characters long, so its CR sits at offset firstLine and its
        // LF right after. With 65535, the CR is at 65535 and the LF at 65536. With 131071, the LF
        // is at 131072. In both cases a 65536-byte boundary separates the pair.
        std::string text = "1 2" + std::string(firstLine - 3, ' ') + "\r\n3 4\r\n";
        const auto file = ReadSeriesFile(dir.Write("long-first-line.txt", text));
        EXPECT_EQ(file.positions, (std::vector<double>{1, 3})) << firstLine;
    }
}

// The reader stops at the first line it cannot take, whatever follows: an
// endless stream of empty lines or of NUL bytes (/dev/zero) ends at line 1.
TEST(ReadSeriesFileTest, StopsAtTheFirstBadLineOfAnEndlessFile) {
    const struct {
        const char* name;
        char byte;
        const char* message;
    } cases[] = {
        {"empty lines", '\n', "line 1: the position is missing"},
        {"NUL bytes", '\0', "line 1 is longer than 1048576 characters"},
    };
    TempDir dir;
    for (const auto& c : cases) {
        const std::string path = dir.File(std::string("endless ") + c.name);
        // 8 << 20 is 8388608 bytes, well beyond the 1048576-character limit in the message.
        // ReaderStoppedEarly therefore fails if the reader consumed the whole stream.
        lumbo::testing::FifoFeeder feeder(path, c.byte, size_t{8} << 20);
        ASSERT_TRUE(feeder.Made());
        try {
            ReadSeriesFile(path);
            ADD_FAILURE() << c.name << ": no error";
        } catch (const InputError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.name << ": " << e.what();
        }
        EXPECT_TRUE(feeder.ReaderStoppedEarly()) << c.name << ": the whole stream was read";
    }
    // A file whose one line is too long, with the line's start quoted.
    const std::string path = dir.Write("one-long-line.txt", std::string(lumbo::kMaxLineLength, '7') + "8");
    try {
        ReadSeriesFile(path);
        ADD_FAILURE() << "no error";
    } catch (const InputError& e) {
        EXPECT_NE(std::string(e.what()).find("line 1 is longer than"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("\"777777"), std::string::npos) << e.what();
    }
}

TEST(ReadSeriesFileTest, FileThatCannotBeReadIsAFileError) {
    TempDir dir;
    // A missing file, an empty path and a directory are all file errors. An empty file is not an
    // error and gives zero records.
    EXPECT_THROW(ReadSeriesFile(dir.File("missing.txt")), lumbo::FileError);
    EXPECT_THROW(ReadSeriesFile(""), lumbo::FileError);
    EXPECT_THROW(ReadSeriesFile(dir.Path()), lumbo::FileError);
    EXPECT_EQ(ReadSeriesFile(dir.Write("empty.txt", "")).Count(), 0u);
}

}  // namespace
