// The six digest text encodings and the dispatcher around them.
#include "hash/formats.h"

#include <gtest/gtest.h>

#include <random>

using namespace quandrel;

namespace {

// Checks each digest encoding in both directions against literal texts, then with random bytes,
// through EncodeDigest and DecodeDigest, which pick the encoding by a format id. Separate cases
// cover input that decoding tolerates, input it refuses with an exact message, and how ids are
// looked up and registered. The tests share this 16-byte digest. Its length is given explicitly
// because the sixth byte is zero, and construction from a plain C string would stop after five
// bytes.
const std::string kMd5Empty("\xD4\x1D\x8C\xD9\x8F\x00\xB2\x04\xE9\x80\x09\x98\xEC\xF8\x42\x7E", 16);

// Spells a text by character codes, so that quotes, backslashes and backticks of the UU alphabet
// need no escaping in the table.
std::string FromCodes(std::initializer_list<int> codes) {
    std::string s;
    for (int c : codes) {
        s += static_cast<char>(c);
    }
    return s;
}

// Each row is checked both ways, so its text must be exactly what the encoder writes, padding
// included. UU and XX texts open with a character for the byte count: 16 bytes give 0x30 in UU (32
// + 16) and E in XX, the character at index 16 of its alphabet.
TEST(Formats, EncodeKnownDigests) {
    struct Case {
        std::string bytes;
        int32_t format;
        std::string text;
    } cases[] = {
        {kMd5Empty, FormatCopy, kMd5Empty},
        {kMd5Empty, FormatHex, "D41D8CD98F00B204E9800998ECF8427E"},
        {kMd5Empty, FormatHexLower, "d41d8cd98f00b204e9800998ecf8427e"},
        {kMd5Empty, FormatMime64, "1B2M2Y8AsgTpgAmY7PhCfg=="},
        {kMd5Empty, FormatXX, "Ep-qAqMw+gUHdU+aMvDV0TU++"},
        {kMd5Empty, FormatUU,
         FromCodes({0x30, 0x55, 0x21, 0x56, 0x2C, 0x56, 0x38, 0x5C, 0x60, 0x4C, 0x40, 0x33, 0x49,
                    0x40, 0x60, 0x46, 0x38, 0x5B, 0x2F, 0x41, 0x22, 0x3F, 0x40, 0x60, 0x60})},
        {"\x26\x39\xF4", FormatMime64, "Jjn0"},
        {"\x26\x39\xF4", FormatUU, "#)CGT"},
        {"\x26\x39\xF4", FormatXX, "17Xbo"},
        {"\x26\x39\xF4\xCB", FormatMime64, "Jjn0yw=="},
        {"\x26\x39\xF4\xCB", FormatXX, "27Xbomk++"},
        {"\x9D\xA6", FormatMime64, "naY="},
        {"\x9D\xA6", FormatXX, "0bOM+"},
        {"\x9D\xA6", FormatUU, "\"G:8`"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EncodeDigest(c.bytes, c.format), c.text) << c.format << " " << c.text;
        EXPECT_EQ(DecodeDigest(c.text, c.format), c.bytes) << c.format << " " << c.text;
    }
}

// A line holds at most 45 bytes, so 46 bytes make a full line of 1 + 60 characters and a second
// with its count and one padded group of four. No line break stands between them.
TEST(Formats, LongInputsMakeSeveralUULines) {
    const std::string bytes(46, '\x5A');
    std::string uu = EncodeDigest(bytes, FormatUU);
    std::string xx = EncodeDigest(bytes, FormatXX);
    // Fatal on mismatch, because the checks below index up to position 61.
    ASSERT_EQ(uu.size(), 1u + 60 + 1 + 4);
    // The count character is 32 + 45 = 77, which is M; the second line's is 32 + 1 = 33, the
    // exclamation mark.
    EXPECT_EQ(uu[0], 'M');
    EXPECT_EQ(uu[61], '!');
    EXPECT_EQ(xx[0], 'h');
    EXPECT_EQ(xx[61], '-');
    EXPECT_EQ(DecodeDigest(uu, FormatUU), bytes);
    EXPECT_EQ(DecodeDigest(xx, FormatXX), bytes);
}

// Decoding is looser than encoding: hex takes either case under both ids and drops an odd last
// digit, so 1F2 gives one byte, and Base64 may lack its padding.
TEST(Formats, DecodeSkipsSeparatorsAndPrefixes) {
    struct Case {
        std::string text;
        int32_t format;
        std::string bytes;
    } cases[] = {
        {"$D4 1d", FormatHex, "\xD4\x1D"},
        {"0x1F", FormatHex, "\x1F"},
        {"1F2", FormatHex, "\x1F"},
        {"D41D8C", FormatHexLower, "\xD4\x1D\x8C"},
        {"d4:1d-8c\t\r\n", FormatHex, "\xD4\x1D\x8C"},
        {"QQ", FormatMime64, "A"},
        {"QQ==\r\n", FormatMime64, "A"},
        {"Jj n0\nyw==", FormatMime64, "\x26\x39\xF4\xCB"},
        {"#) C\tGT", FormatUU, "\x26\x39\xF4"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DecodeDigest(c.text, c.format), c.bytes) << c.text;
    }
}

TEST(Formats, ValidateRefusesWhatCannotBeDecoded) {
    struct Case {
        std::string text;
        int32_t format;
        std::string message;
    } cases[] = {
        {"1G", FormatHex, "Input is not an valid Hexadecimal Format."},
        {"1g", FormatHexLower, "Input is not an valid Hexadecimal lowercase Format."},
        {"Jj!0", FormatMime64, "Input is not an valid MIME Base 64 Format."},
        {"M", FormatUU, "Input is not an valid UU Coding Format."},               // ends inside a line
        {"#)CGT\r\n#)CGT", FormatUU, "Input is not an valid UU Coding Format."},  // break between lines
        {"N", FormatUU, "Input is not an valid UU Coding Format."},               // more than 45 bytes
        {"h", FormatXX, "Input is not an valid XX Coding Format."},
    };
    for (const Case& c : cases) {
        try {
            DecodeDigest(c.text, c.format);
            // Reached only if decoding did not throw; the failure is recorded and the loop goes on
            // to the next row.
            ADD_FAILURE() << c.text;
        } catch (const EStringFormat& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

TEST(Formats, DispatcherIds) {
    EXPECT_EQ(EncodeDigest(kMd5Empty, 0), "");
    // Empty input returns empty even for the unknown id 2, which raises an error below once there
    // are bytes to encode.
    EXPECT_EQ(EncodeDigest("", 2), "");
    EXPECT_EQ(DecodeDigest("", 2), "");
    try {
        EncodeDigest(kMd5Empty, 2);
        ADD_FAILURE();
    } catch (const EStringFormat& e) {
        EXPECT_EQ(std::string(e.what()), "String Format \"2\" not exists.");
    }
    EXPECT_EQ(FindFormat(FormatDefault)->FormatId(), FormatMime64);
    EXPECT_EQ(FindFormat(12345), nullptr);

    // Registering a class with an existing id replaces it in place.
    RegisterFormats({nullptr, FormatClassOf<TStringFormat_HEX>()});
    // The null entry in the list must do no harm. Registering the class already in use leaves the
    // shared registry fit for the other tests.
    EXPECT_EQ(FindFormat(FormatHex), FormatClassOf<TStringFormat_HEX>());
}

TEST(Formats, DecodeInvertsEncodeWithSeparatorsInserted) {
    // The fixed seed repeats the same sequence on every run, so a failing trial can be reproduced.
    std::mt19937 random(42);
    struct Format {
        int32_t id;
        std::string separators;  // characters Decode skips between data characters
    } formats[] = {{FormatHex, " \t\r\n:-"},
                   {FormatHexLower, " :-"},
                   {FormatMime64, " \r\n"},
                   {FormatUU, " \t"},
                   {FormatXX, " \t"}};
    for (int trial = 0; trial < 300; ++trial) {
        // At least one byte keeps the text at two or more characters, which the modulus below
        // needs to be nonzero; lengths above 45 also produce a second UU or XX line.
        std::string bytes(std::uniform_int_distribution<size_t>(1, 60)(random), '\0');
        for (char& b : bytes) {
            b = static_cast<char>(random());
        }
        for (const Format& f : formats) {
            std::string text = EncodeDigest(bytes, f.id);
            ASSERT_EQ(DecodeDigest(text, f.id), bytes);
            // Insert a separator inside the text (never at its ends, never before a UU line start).
            std::string spaced = text;
            // Yields 1 to size - 1, so the insertion always has a character on both sides.
            size_t at = 1 + random() % (spaced.size() - 1);
            if (f.id == FormatUU || f.id == FormatXX) {
                // Index 0 is the count and index 1 the first data character. A random place could
                // be index 61, just before the second line's count, where a separator is not
                // skipped.
                at = 2;  // after the first data character of the first line
            }
            spaced.insert(at, 1, f.separators[random() % f.separators.size()]);
            EXPECT_EQ(DecodeDigest(spaced, f.id), bytes) << f.id << " " << spaced;
        }
    }
}

}  // namespace
