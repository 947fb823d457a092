// Building and resolving the records of the command line.
#include "workbench/parameters.h"

#include <gtest/gtest.h>

using namespace quandrel;

namespace {

// The first folder ends in a slash and the second does not, which shows in the expected paths: a
// leading backslash gives "/opt/tools/" plus "/data/report.txt", hence the double slash, while
// "./a.txt" is joined to "/home/user" with a slash between.
const PathContext kContext{"/opt/tools/", "/home/user"};

struct Expected {
    std::string Key;
    std::string Value;
};

// Reduces each record to key and value, so the table below does not look at NamesNoFile; that flag
// has its own test.
std::vector<Expected> Records(const std::vector<std::string>& arguments) {
    std::vector<Expected> out;
    for (const TParameter& p : BuildParameters(arguments, kContext)) {
        out.push_back({p.Key, p.Value});
    }
    return out;
}

// This operator and PrintTo sit in the namespace of Expected so that argument-dependent lookup
// finds them from std::vector and GoogleTest.
bool operator==(const Expected& a, const Expected& b) { return a.Key == b.Key && a.Value == b.Value; }
void PrintTo(const Expected& e, std::ostream* os) { *os << "{" << e.Key << ", " << e.Value << "}"; }

// A bare word is joined with a space to the value before it, so "-mode:Message", "Digest", "5"
// yield one record, while a word that looks like a path starts a FILE record. An unknown option,
// or "-exit" without its colon, still yields a record, with empty key and value.
TEST(Parameters, RecordsFromArguments) {
    struct Case {
        std::vector<std::string> arguments;
        std::vector<Expected> records;
    } cases[] = {
        {{}, {}},
        {{"readme.txt", "-silent:"}, {}},  // a first bare word ignores everything
        {{"-mode:Message", "Digest", "5", "/data/report.txt"},
         {{"mode", "Message Digest 5"}, {"FILE", "/data/report.txt"}}},
        {{"/My", "Files/a.txt"}, {{"FILE", "/My Files/a.txt"}}},
        {{"\\data\\report.txt", "-SAVE:\\sums\\r.chksum"},
         {{"FILE", "/opt/tools//data/report.txt"}, {"save", "\\sums\\r.chksum"}}},
        {{"./a.txt", "../b.txt"}, {{"FILE", "/home/user/./a.txt"}, {"FILE", "/home/user/../b.txt"}}},
        {{"C:\\data\\x.txt"}, {{"FILE", "C:\\data\\x.txt"}}},
        {{"-exit", "-silent", "-Exit:", "-unknown:x"}, {{"", ""}, {"", ""}, {"exit", ""}, {"", ""}}},
        {{"-checksum:ab", "cd"}, {{"checksum", "ab cd"}}},
        {{"-mode:crc-32"}, {{"mode", "crc-32"}}},  // the value keeps its case
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Records(c.arguments), c.records);
    }
}

TEST(Parameters, TwoLeadingBackslashesNameNoFile) {
    std::vector<TParameter> records = BuildParameters({"\\\\server\\x.txt", "\\ok.txt"}, kContext);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_TRUE(records[0].NamesNoFile);
    EXPECT_FALSE(records[1].NamesNoFile);
}

// BuildParameters leaves the backslashes of a save value alone; they are turned round here.
TEST(Parameters, ResolvesPathsOfLoadAndSave) {
    bool noFile = false;
    EXPECT_EQ(ResolveCommandLinePath("\\sums\\r.chksum", kContext, &noFile), "/opt/tools//sums/r.chksum");
    EXPECT_EQ(ResolveCommandLinePath("./r.chksum", kContext, &noFile), "/home/user/./r.chksum");
    EXPECT_EQ(ResolveCommandLinePath("/abs/r.chksum", kContext, &noFile), "/abs/r.chksum");
    EXPECT_EQ(ResolveCommandLinePath("r.chksum", kContext, &noFile), "r.chksum");
    EXPECT_FALSE(noFile);
    ResolveCommandLinePath("\\\\r.chksum", kContext, &noFile);
    EXPECT_TRUE(noFile);
}

}  // namespace
