// Reading lines of sums lists in every form, and what a list's name says about its type.
#include "sums/list_line.h"

#include <gtest/gtest.h>

#include "hash/hash_types.h"
#include "sums/list_types.h"
#include "sums/names.h"

using namespace quandrel;
using namespace quandrel::sums;

namespace {

// The registered types belong to the whole program, so they are added only if no other suite has
// done so. FindHashType relies on them.
class ListLineTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        if (HashTypeList().empty()) {
            RegisterHashTypes();
        }
    }
};

// The MD5 and SHA-1 digests of "abc": 32 and 40 digits, so one can serve as a digest of the wrong
// length for the other's type.
const std::string kMd5 = "900150983cd24fb0d6963f7d28e17f72";
const std::string kSha1 = "a9993e364706816aba3e25717850c26c9cd0d89d";

TEST_F(ListLineTest, ReadsEveryForm) {
    // Two different classes answer to MD5 here. A list whose type is given uses this one, as does
    // the tag "THash_MD5", while a plain "MD5" tag from another program gives publishedMd5. Rows
    // that mix them up fail on the class even though the digest has the same length.
    THashClass md5 = FindHashType("Message Digest 5");
    // What other programs' tags mean: the published algorithms.
    THashClass publishedMd5 = FindHashType("MD5");
    THashClass crc32 = FindHashType("CRC-32");
    using K = ListLine::Kind;
    // fixed is the type the list is known to have, null when nothing is known. With null, a plain
    // line yields an entry without a class, but eight digits after the name are read as an SFV
    // line and give CRC-32. The rows for Skip and Malformed carry an empty name and a null class
    // only as filler. The row with the NUL byte passes a length of 5, because a plain literal
    // would end at the NUL.
    struct Case {
        const char* what;
        THashClass fixed;
        bool sfv;
        std::string line;
        K kind;
        std::string name;
        THashClass cls;
    } cases[] = {
        {"GNU text", md5, false, kMd5 + "  a b ", K::Entry, "a b ", md5},
        {"GNU binary", md5, false, kMd5 + " *x", K::Entry, "x", md5},
        {"upper-case hex", md5, false, "900150983CD24FB0D6963F7D28E17F72  x", K::Entry, "x", md5},
        {"CR LF", md5, false, kMd5 + "  x\r", K::Entry, "x", md5},
        {"only the last CR goes", md5, false, kMd5 + "  x\r\r", K::Entry, "x\r", md5},
        {"escaped", md5, false, std::string("\\") + kMd5 + "  a\\\\b\\nc\\rd", K::Entry, "a\\b\nc\rd", md5},
        {"bad escape", md5, false, std::string(1, 92) + kMd5 + "  a\\tb", K::Malformed, "", nullptr},
        {"backslash unmarked stays", md5, false, kMd5 + "  a\\nb", K::Entry, "a\\nb", md5},
        {"wrong length for the type", md5, false, kSha1 + "  x", K::Malformed, "", nullptr},
        {"no name", md5, false, kMd5 + " ", K::Malformed, "", nullptr},
        {"leading blanks", md5, false, " \t" + kMd5 + "  x", K::Entry, "x", md5},
        {"BSD tag", nullptr, false, "MD5 (a (1).txt) = " + kMd5, K::Entry, "a (1).txt", publishedMd5},
        {"BSD tag beats the list's type", crc32, false, "SHA1 (x) = " + kSha1, K::Entry, "x",
         FindHashType("SHA-1")},
        {"BSD tag, escaped", nullptr, false, "\\MD5 (a\\nb) = " + kMd5, K::Entry, "a\nb", publishedMd5},
        {"BSD tag of the first 28's MD5", nullptr, false, "THash_MD5 (x) = " + kMd5, K::Entry, "x", md5},
        {"BSD tag, short hex", nullptr, false, "MD5 (x) = 9001", K::Malformed, "", nullptr},
        {"BSD tag of no type", nullptr, false, "NOPE (x) = " + kMd5, K::Malformed, "", nullptr},
        {"no type: any even length", nullptr, false, kSha1 + "  x", K::Entry, "x", nullptr},
        {"no type: odd length", nullptr, false, "abc  x", K::Malformed, "", nullptr},
        {"comment", md5, false, "# " + kMd5 + "  x", K::Skip, "", nullptr},
        {"blank line", md5, false, "", K::Skip, "", nullptr},
        {"NUL byte", md5, false, kMd5 + std::string("  a\0b", 5), K::Malformed, "", nullptr},
        {"SFV", crc32, true, "my file.bin 352441C2", K::Entry, "my file.bin", crc32},
        {"SFV comment", crc32, true, "; made by hand", K::Skip, "", nullptr},
        {"SFV without a name", crc32, true, "352441C2", K::Malformed, "", nullptr},
        {"SFV line in a list without type", nullptr, false, "name.iso  352441c2 ", K::Entry, "name.iso",
         crc32},
        {"SFV line in an MD5 list", md5, false, "name.iso 352441c2", K::Malformed, "", nullptr},
        {"binary junk", nullptr, false, "\x89PNG\x1a\xff\xfe", K::Malformed, "", nullptr},
    };
    for (const Case& c : cases) {
        // A reader remembers the form of the lines it has seen, so each case gets a new one. With
        // a shared reader the result of a row would depend on the rows above it.
        ListLineReader reader(c.fixed, c.sfv);
        const ListLine line = reader.Parse(c.line);
        EXPECT_EQ(line.What, c.kind) << c.what;
        if (c.kind == K::Entry) {
            EXPECT_EQ(line.Name, c.name) << c.what;
            EXPECT_EQ(line.Class, c.cls) << c.what;
        }
    }
}

TEST_F(ListLineTest, ALinesFormDecidesTheListsForm) {
    // Once a list is in the reversed BSD form ("HEX NAME"), a blank or star after the checksum
    // belongs to the name; once in GNU form, a line in the reversed form is malformed.
    THashClass md5 = FindHashType("Message Digest 5");
    // The order of the two lines matters. One blank before "first" settles the reversed form, so
    // of the two blanks before "second" one separates and the other stays in the name. Had the
    // line with two blanks come first, it would have settled the GNU form, as the next reader
    // shows.
    ListLineReader reversed(md5, false);
    EXPECT_EQ(reversed.Parse(kMd5 + " first").Name, "first");
    EXPECT_EQ(reversed.Parse(kMd5 + "  second").Name, " second");
    ListLineReader gnu(md5, false);
    EXPECT_EQ(gnu.Parse(kMd5 + "  first").Name, "first");
    EXPECT_EQ(gnu.Parse(kMd5 + " second").What, ListLine::Kind::Malformed);
}

TEST_F(ListLineTest, StandardInputMayNotBeNamedInAListReadFromIt) {
    THashClass md5 = FindHashType("Message Digest 5");
    // The third argument says that the list itself comes from standard input. The name "-" would
    // then ask for the same stream as data, so the line is malformed; in a list read from a file
    // the same line is an ordinary entry.
    EXPECT_EQ(ListLineReader(md5, false, true).Parse(kMd5 + "  -").What, ListLine::Kind::Malformed);
    EXPECT_EQ(ListLineReader(md5, false, false).Parse(kMd5 + "  -").What, ListLine::Kind::Entry);
}

TEST_F(ListLineTest, ListNamesGiveTheType) {
    struct Case {
        const char* path;
        const char* type;  // display name, or empty for none
        bool sfv;
    } cases[] = {
        {"/d/MD5SUMS", "MD5", false},  {"SHA1SUMS.txt", "SHA-1", false}, {"x/report.md5", "MD5", false},
        {"a.sha1sum", "SHA-1", false}, {"md5sum.txt", "MD5", false},     {"x.rmd160", "RIPEMD-160", false},
        {"disc.sfv", "CRC-32", true},  {"files.SFV", "CRC-32", true},    {"tiger.txt", "", false},
        {"checksums", "", false},      {"list.txt", "", false},          {"/a.md5/list", "", false},
    };
    // The hint comes from the last part of the path only: "/a.md5/list" gives none, although its
    // folder ends in .md5. Case does not matter for the SFV ending, and a type's name alone, as in
    // "tiger.txt", is not enough.
    for (const Case& c : cases) {
        const ListNameHint hint = HintOfListName(c.path);
        EXPECT_EQ(hint.Class, *c.type ? FindHashType(c.type) : nullptr) << c.path;
        EXPECT_EQ(hint.Sfv, c.sfv) << c.path;
    }
}

TEST_F(ListLineTest, EveryTypesTagReadsBackAsThatType) {
    std::vector<HashTypeItem> types;
    FillHashTypeList(types);
    // This runs over the registered types, so a newly added one is covered without a change here.
    // Two types with the same tag would fail, since a tag can lead back to only one class.
    for (const HashTypeItem& type : types) {
        const std::string tag = BsdTag(type.Class);
        EXPECT_EQ(ClassOfTypeName(tag), type.Class) << tag;
        ListLineReader reader(nullptr, false);
        // The reader is given no type, so the class can only come from the tag. The digest's value
        // is irrelevant but its length is not: two digits per byte, for example 32 zeros for a
        // 16-byte digest.
        const ListLine line = reader.Parse(tag + " (x) = " + std::string(2 * type.Class->DigestSize, '0'));
        EXPECT_EQ(line.What, ListLine::Kind::Entry) << tag;
        EXPECT_EQ(line.Class, type.Class) << tag;
    }
}

TEST_F(ListLineTest, Crc32IsWrittenMostSignificantByteFirst) {
    THashClass crc32 = FindHashType("CRC-32");
    const std::string digest = crc32->HashText("123456789", 1);  // the engine's bytes
    // cbf43926 is the well-known CRC-32 check value of the text "123456789". ListHex and
    // DigestOfListHex have to undo each other, whatever order the engine keeps its bytes in, and
    // upper-case digits are accepted on the way back.
    EXPECT_EQ(ListHex(crc32, digest), "cbf43926");
    EXPECT_EQ(DigestOfListHex(crc32, "CBF43926"), digest);
    THashClass md5 = FindHashType("Message Digest 5");
    EXPECT_EQ(ListHex(md5, md5->HashText("abc", 1)), kMd5);
    // Eight digits are 4 bytes where MD5 needs 16. A digest of the wrong length is reported as an
    // empty string.
    EXPECT_EQ(DigestOfListHex(md5, "90015098"), "");
}

TEST_F(ListLineTest, NamesRoundTripThroughTheirEscaping) {
    // A backslash, a line feed or a carriage return makes escaping necessary, so "plain" is the
    // one name here that does not need it. The last name puts all three side by side, which would
    // show an escape being read from the wrong backslash.
    for (std::string name : {"plain", "a\\b", "new\nline", "cr\r", "\\\\\n\r\\"}) {
        EXPECT_EQ(NeedsEscape(name), name != "plain") << name;
        EXPECT_EQ(UnescapeName(EscapeName(name)), name) << name;
    }
    // Refused are a backslash with nothing after it, the unknown escapes \t and \0, and a raw NUL
    // byte. The last one is built with its length, 3, since it would otherwise be cut to "a", a
    // valid name.
    for (const std::string& bad : std::vector<std::string>{"a\\", "\\t", "\\0", std::string("a\0b", 3)}) {
        EXPECT_FALSE(UnescapeName(bad).has_value()) << bad;
    }
}

}  // namespace
