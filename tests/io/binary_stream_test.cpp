/*
 * Checks ByteWriter and ByteReader against each other. Values written in sequence read back bit
 * for bit in the same order, and each extended value takes ten bytes. A short read throws
 * InputError naming the file and the part, and leaves the position where it was. ReadFileBytes
 * returns a file's bytes whole, or throws FileError for a missing path or a folder.
 */
#include "io/binary_stream.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/errors.h"
#include "io_fixtures.h"
#include "support/temp_dir.h"

namespace lumbo {
namespace {

using testing::Hex;

TEST(BinaryStream, ExtendedValuesAreTheTenBytesOfTheX87Format) {
    struct Case {
        long double value;
        const char* hex;
    };
    for (const Case& c : {Case{1.0L, "00 00 00 00 00 00 00 80 FF 3F"}, Case{0.5L, "00 00 00 00 00 00 00 80 FE 3F"},
                          Case{-2.0L, "00 00 00 00 00 00 00 80 00 C0"}, Case{0.0L, "00 00 00 00 00 00 00 00 00 00"}}) {
        ByteWriter out;
        out.Extended(c.value);
        // The value is cast to double only to print it in the failure message.
        EXPECT_EQ(Hex(out.Bytes()), c.hex) << static_cast<double>(c.value);
    }
}

TEST(BinaryStream, ValuesReadBackBitForBitInWriteOrder) {
    const long double third = 1.0L / 3;  // needs all 64 significand bits
    const long double tiny = 1e-4000L;   // below the range of a double
    const double nanWithPayload = std::nan("77");
    ByteWriter out;
    out.Int32(-2);
    out.Double(-0.0);
    out.Double(nanWithPayload);
    out.Extended(third);
    out.Extended(tiny);
    out.Byte(0xAB);
    out.Zeros(2);
    // 4 bytes for the Int32, 8 per Double, 10 per Extended, 1 for the Byte and 2 zeros make 43, so
    // no value is padded.
    EXPECT_EQ(out.Bytes().size(), 4u + 8 + 8 + 10 + 10 + 1 + 2);
    // These first 12 bytes cover the Int32 and the negative-zero Double, so the byte order and the
    // sign of zero are fixed, not just the round trip.
    EXPECT_EQ(Hex(out.Bytes().substr(0, 12)), "FE FF FF FF 00 00 00 00 00 00 00 80");

    const std::string bytes = out.Bytes();
    ByteReader in(bytes, "f");
    EXPECT_EQ(in.Int32("a"), -2);
    const double negativeZero = in.Double("b");
    EXPECT_TRUE(negativeZero == 0 && std::signbit(negativeZero));
    const double nan = in.Double("c");
    // NaN never compares equal, so the payload is checked by comparing the raw bytes.
    EXPECT_EQ(std::memcmp(&nan, &nanWithPayload, sizeof nan), 0);
    // ExtendedBytes keeps only the first ten bytes, so any padding a long double has beyond them
    // is left out of the comparison.
    EXPECT_EQ(testing::ExtendedBytes(in.Extended("d")), testing::ExtendedBytes(third));
    EXPECT_EQ(in.Extended("e"), tiny);
    EXPECT_EQ(in.Byte("f"), 0xAB);
    in.Skip(2, "g");
    EXPECT_EQ(in.Remaining(), 0u);
}

TEST(BinaryStream, ReadingPastTheEndNamesTheFileAndThePart) {
    const std::string bytes("\x01\x02\x03", 3);
    ByteReader in(bytes, "/tmp/params.bin");
    try {
        in.Int32("N_TModel");
        FAIL() << "no error";
    } catch (const InputError& e) {
        const std::string message = e.what();
        EXPECT_NE(message.find("\"/tmp/params.bin\""), std::string::npos) << message;
        EXPECT_NE(message.find("N_TModel"), std::string::npos) << message;
    }
    // A failed read consumes nothing.
    EXPECT_EQ(in.Position(), 0u);
}

TEST(BinaryStream, ReadFileBytesReportsAMissingFile) {
    testing::TempDir dir;
    EXPECT_THROW(ReadFileBytes(dir.File("missing")), FileError);
    EXPECT_THROW(ReadFileBytes(dir.Path()), FileError);  // a folder
    const std::string content("a\0b\xff", 4);
    EXPECT_EQ(ReadFileBytes(dir.Write("f", content)), content);
}

}  // namespace
}  // namespace lumbo
