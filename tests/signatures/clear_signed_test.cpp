// The clear-signed reader: what counts as signed text, what lies outside, and messages that sign
// nothing. No keys needed: the reader only splits the file.
#include "signatures/clear_signed.h"

#include <gtest/gtest.h>

using namespace quandrel::signatures;

namespace {

// The blank line ends the headers; the signed text begins right after it.
constexpr const char* kHead = "-----BEGIN PGP SIGNED MESSAGE-----\nHash: SHA256\n\n";
constexpr const char* kSignature =
    "-----BEGIN PGP SIGNATURE-----\n\niHUEARYIAB0WIQ=\n-----END PGP SIGNATURE-----\n";

TEST(ClearSigned, SignedTextAndLinesOutside) {
    struct Case {
        const char* Name;
        std::string File;
        bool Found, Closed;
        // Expected empty unless Closed is true: without a complete signature block nothing counts
        // as signed.
        std::string Text;
        uint64_t Outside;
    };
    const std::string message = std::string(kHead) + "abc  a\n" + kSignature;
    // Outside counts lines that are not blank: a second message has two header lines, one of text
    // and three of the signature block, so 6 of its 8 lines count. Undoing the dash-escaping takes
    // one "- " off a line, so "- - x" becomes "- x" while "-x" stays. Line ends come back as LF
    // without trailing blanks, but blanks inside a line are kept.
    const std::vector<Case> cases = {
        {"plain list", "abc  a\n", false, false, "", 0},
        {"message alone", message, true, true, "abc  a\n", 0},
        {"dash-escaping undone",
         std::string(kHead) + "- -----BEGIN PGP SIGNATURE-----\n- - x\n-x\n" + kSignature, true, true,
         "-----BEGIN PGP SIGNATURE-----\n- x\n-x\n", 0},
        {"lines before and after, blank ones not counted", "evil\n\n" + message + "  \nmore evil\n", true,
         true, "abc  a\n", 2},
        {"CR LF and trailing blanks, which the signature ignores",
         "-----BEGIN PGP SIGNED MESSAGE-----\r\nHash: SHA256\r\n\r\nabc  a \t\r\nabc  b\r\n"
         "-----BEGIN PGP SIGNATURE-----\r\n\r\nxx\r\n-----END PGP SIGNATURE-----\r\n",
         true, true, "abc  a\nabc  b\n", 0},
        {"a second message lies outside", message + message, true, true, "abc  a\n", 6},
        {"no signature block: nothing is signed", std::string(kHead) + "abc  a\n", true, false, "", 0},
        {"signature block not ended", std::string(kHead) + "abc  a\n-----BEGIN PGP SIGNATURE-----\nxx\n",
         true, false, "", 0},
        {"no line feed at the very end", message.substr(0, message.size() - 1), true, true, "abc  a\n", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const ClearSigned read = ReadClearSigned(c.File);
        EXPECT_EQ(read.Found, c.Found);
        EXPECT_EQ(read.Closed, c.Closed);
        EXPECT_EQ(read.Text, c.Text);
        EXPECT_EQ(read.OutsideLines, c.Outside);
        // Has to agree with Found, not Closed, so it is also true for a message whose signature
        // block is absent or unfinished.
        EXPECT_EQ(LooksClearSigned(c.File), c.Found);
    }
}

TEST(ClearSigned, TheMessageToVerifyIsTheFirstWholeMessage) {
    const std::string message = std::string(kHead) + "abc  a\n" + kSignature;
    const std::string file = "before\n" + message + "after\n";
    // Unlike Text, Message keeps the header and signature lines byte for byte, up to the line feed
    // after the END line; the lines around it are left out.
    const ClearSigned read = ReadClearSigned(file);
    EXPECT_EQ(read.Message, message);
}

}  // namespace
