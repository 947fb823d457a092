#include "workbench/windows1252.h"

#include <gtest/gtest.h>

using namespace quandrel;

TEST(Windows1252, EveryByteRoundTrips) {
    std::string all;
    // The counter is an int because a char could never reach 256.
    for (int b = 0; b < 256; ++b) {
        all += static_cast<char>(b);
    }
    std::optional<std::string> back = Utf8ToWindows1252(Windows1252ToUtf8(all));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, all);
}

TEST(Windows1252, DiffersFromLatin1InTheHighControls) {
    struct Case {
        const char* utf8;
        const char* bytes;
    } cases[] = {
        {"\u20AC", "\x80"},  // euro sign
        {"\u2019", "\x92"},  // right single quotation mark
        {"\u0178", "\x9F"}, {"\u00E4\u00F6\u00FC\u00B4", "\xE4\xF6\xFC\xB4"},
        {"\u0081", "\x81"},  // an undefined byte keeps its control character
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Utf8ToWindows1252(c.utf8), std::string(c.bytes)) << c.utf8;
        EXPECT_EQ(Windows1252ToUtf8(c.bytes), c.utf8);
    }
}

TEST(Windows1252, RefusesWhatItCannotHold) {
    for (const char* text : {"\u4E2D", "a\u0100b", "\xC3", "\xFF", "\xED\xA0\x80" /* surrogate */}) {
        EXPECT_FALSE(Utf8ToWindows1252(text).has_value()) << text;
    }
    EXPECT_EQ(Utf8ToWindows1252Lossy("Pfad/\u4E2D\u6587/\xFFx.txt"),
              "Pfad/?"
              "?/?x.txt");
    EXPECT_EQ(BytesToUtf8Lossy("a\xFF"
                               "b"),
              "a\uFFFD"
              "b");
}
