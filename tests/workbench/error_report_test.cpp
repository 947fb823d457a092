/*
 * Checks the two text helpers of the error report, the caption taken from a program path and the
 * closing full stop of a message.
 */
#include "workbench/error_report.h"

#include <gtest/gtest.h>

using namespace quandrel;

// Casing goes beyond ASCII, as the Greek row shows. A name that begins with a full stop gives an
// empty caption, and a byte that is not UTF-8 becomes U+FFFD.
TEST(ErrorReport, CaptionIsTheFileNameUpToItsFirstFullStopInTitleCase) {
    const struct {
        const char* path;
        const char* caption;
    } rows[] = {{"/usr/bin/quandrel", "Quandrel"},
                {"/opt/QUANDREL.bin", "Quandrel"},
                {"/x/my.prog.exe", "My"},
                {"/x/window_tests", "Window_tests"},
                {"/x/ärger", "Ärger"},
                {"/x/ΑΒΓ", "Αβγ"},
                {"quandrel", "Quandrel"},
                {"/x/.hidden", ""},
                {"/x/\xff"
                 "ab",
                 "\xEF\xBF\xBD"
                 "ab"}};
    for (const auto& row : rows) {
        EXPECT_EQ(ErrorReportCaption(row.path), row.caption) << row.path;
    }
}

TEST(ErrorReport, TextEndsWithOneFullStop) {
    EXPECT_EQ(ErrorReportText("In a kann nicht geschrieben werden"), "In a kann nicht geschrieben werden.");
    EXPECT_EQ(ErrorReportText("Schon zu Ende."), "Schon zu Ende.");
    EXPECT_EQ(ErrorReportText(""), ".");
}
