// Reading whole lists: the layouts that need more than one line or the list's name (hashdeep,
// gpg --print-md, sidecars), Base64 and little-endian checksums, variable lengths, a byte-order
// mark, and the line numbers of what cannot be read.
#include "sums/list_reader.h"

#include <gtest/gtest.h>

#include "hash/formats.h"
#include "hash/hash_types.h"
#include "hash/sized_types.h"
#include "sums/list_types.h"
#include "sums/options.h"

using namespace quandrel;
using namespace quandrel::sums;

namespace {

// Runs whole lists held in memory through ListReader and compares what comes out, line by line,
// with text the tests spell out. Read does this for the big table: the list's path goes to
// FormatOfList, which decides how bare checksums and names are understood, and the reader then
// works through the text. The remaining tests ask the reader what it expected, and check the sized
// BLAKE2b and BLAKE3 classes and the -l option that selects them. The hash types must be
// registered first, which the suite's set-up does.
class ListReaderTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        // The registry belongs to the whole process, so a suite that ran earlier may have filled
        // it already; the test keeps a second registration from happening.
        if (HashTypeList().empty()) {
            RegisterStandardFormats();
            RegisterHashTypes();
        }
    }

    // Every line read, as "LINE: NAME TYPE HEX" for an entry (the type's BSD tag, "?" for none,
    // further checksums and the size after it) and "LINE: malformed" for the others.
    static std::vector<std::string> Read(const std::string& listPath, const std::string& text,
                                         THashClass given = nullptr) {
        // The path serves as a name to draw the format from; the content comes from this stream.
        MemoryStream stream(text);
        ListReader reader(stream, FormatOfList(listPath, given));
        std::vector<std::string> lines;
        // One ListLine serves the whole loop, so a checksum or size that Next left over from the
        // line before would show up in the text of the next one.
        for (ListLine line; reader.Next(line);) {
            std::string shown = std::to_string(line.LineNumber) + ": ";
            // Of a line that cannot be read only its number is shown. Headers, comments and blank
            // lines give no result at all but still count: the first hashdeep case has four such
            // lines and its row is numbered 5.
            if (line.What != ListLine::Kind::Entry) {
                lines.push_back(shown + "malformed");
                continue;
            }
            // A null class means that neither the list nor the line names a type, so it must not
            // reach BsdTag.
            shown += line.Name + " " + (line.Class != nullptr ? BsdTag(line.Class) : "?") + " " + line.Hex;
            // A hashdeep row has several checksums: the first is in Class and Hex, the others
            // follow here in column order.
            for (const ListLine::Check& check : line.More) {
                shown.append(" ").append(BsdTag(check.Class)).append(" ").append(check.Hex);
            }
            // A negative size means that the line gave none; 0 is a real size and would be shown.
            if (line.Size >= 0) {
                shown += " size " + std::to_string(line.Size);
            }
            lines.push_back(shown);
        }
        return lines;
    }
};

// 32 hex digits, or 16 bytes. The cases also use it as a digest that is too short for SHA256 and
// as one that fits BLAKE2b-128.
const std::string kMd5 = "900150983cd24fb0d6963f7d28e17f72";  // of "abc"
const std::string kSha256 = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";

TEST_F(ListReaderTest, ReadsEveryLayout) {
    using Lines = std::vector<std::string>;
    struct Case {
        const char* what;
        // Never opened. Its last part matters: x.tar.gz.sha256 gives both the type and the name
        // x.tar.gz for a checksum standing alone, SHA256SUMS gives a type only, and CHECKSUMS
        // leaves the type to each line.
        std::string list;
        // Some texts differ from a valid one by very little. In Base64, 16 bytes end in "cg==";
        // "ch==" sets bits beyond the last byte and "cg" lacks the padding, so both are refused.
        // The 64 hex digits under SHA384SUMS are also valid Base64 characters for 48 bytes, just
        // the length of a SHA-384, and must not be taken for one.
        std::string text;
        // Hex comes out in the case it was read in. An entry wrapped over several lines has the
        // number of its first, so the line after a two-line entry is 3. Little-endian values are
        // reversed by bytes, not digits: 990977adf52cbc44 becomes 44bc2cf5ad770999.
        Lines expected;
    } cases[] = {
        {"sidecar, no line feed", "/d/x.tar.gz.sha256", kSha256, {"1: x.tar.gz SHA256 " + kSha256}},
        {"sidecar, upper case and CR LF",
         "/d/x.jar.md5",
         "900150983CD24FB0D6963F7D28E17F72\r\n",
         {"1: x.jar MD5 900150983CD24FB0D6963F7D28E17F72"}},
        {"sidecar of the wrong length", "/d/x.jar.sha256", kMd5 + "\n", {"1: malformed"}},
        {"a checksum alone is a sidecar's first line only",
         "/d/x.md5",
         kMd5 + "  a\n" + kMd5 + "\n",
         {"1: a MD5 " + kMd5, "2: malformed"}},
        {"no sidecar without a type extension", "/d/MD5SUMS", kMd5 + "\n", {"1: malformed"}},
        {"byte-order mark", "/d/MD5SUMS", "\xEF\xBB\xBF" + kMd5 + "  a\n", {"1: a MD5 " + kMd5}},
        {"only the last carriage return goes", "/d/MD5SUMS", kMd5 + "  a\r\r\n", {"1: a\r MD5 " + kMd5}},
        {"byte-order mark only before the first line",
         "/d/MD5SUMS",
         "\n\xEF\xBB\xBF" + kMd5 + "  a\n",
         {"2: malformed"}},
        {"print-md, wrapped",
         "/d/x.sha256",
         "x.tar.gz: BA7816BF 8F01CFEA 414140DE 5DAE2223\n          B00361A3 96177A9C B410FF61 F20015AD\n" +
             kSha256 + "  next\n",
         {"1: x.tar.gz SHA256 BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD",
          "3: next SHA256 " + kSha256}},
        {"print-md, name on its own line, no type hint",
         "/d/list",
         "long-name.tar.gz: \nBA7816BF 8F01CFEA 414140DE 5DAE2223 B00361A3\n 96177A9C B410FF61 F20015AD\n",
         {"1: long-name.tar.gz ? BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD"}},
        {"print-md on one line is no SFV line",
         "-",
         "a.txt: BA7816BF 8F01CFEA 414140DE 5DAE2223 B00361A3 96177A9C B410FF61 F20015AD\nb.txt: 352441C2\n",
         {"1: a.txt ? BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD",
          "2: b.txt: CRC32 352441C2"}},
        {"print-md, MD5 in byte groups",
         "/d/x.md5",
         "a b: 90 01 50 98 3C D2 4F B0  D6 96 3F 7D 28 E1 7F 72\n",
         {"1: a b MD5 900150983CD24FB0D6963F7D28E17F72"}},
        {"print-md too short for its type", "/d/x.sha256", "x: BA7816BF\n", {"1: malformed"}},
        {"print-md stops at the next line of another form",
         "/d/x.sha256",
         "x: BA7816BF 8F01CFEA\nSHA256 (y) = " + kSha256 + "\n",
         {"1: malformed", "2: y SHA256 " + kSha256}},
        {"hashdeep",
         "/d/hashdeep.txt",
         "%%%% HASHDEEP-1.0\n%%%% size,md5,sha256,filename\n## Invoked from: /d\n## \n3," + kMd5 + "," +
             kSha256 + ",a,b.txt\n",
         {"5: a,b.txt MD5 " + kMd5 + " SHA256 " + kSha256 + " size 3"}},
        {"hashdeep: a column of no known type is passed over",
         "/d/hashdeep.txt",
         "%%%% HASHDEEP-1.0\r\n%%%% size,whirlpool,sha256,filename\r\n3,00ff," + kSha256 + ",a\r\n",
         {"3: a SHA256 " + kSha256 + " size 3"}},
        {"hashdeep: a row before the columns, a short hash, a bad size",
         "/d/hashdeep.txt",
         "%%%% HASHDEEP-1.0\n3," + kMd5 + ",a\n%%%% size,md5,filename\n3,9001,a\nx," + kMd5 + ",a\n",
         {"2: malformed", "4: malformed", "5: malformed"}},
        {"Base64 in a BSD line (cksum --base64)",
         "/d/CHECKSUMS",
         "SHA256 (a) = ungWv48Bz+pBQUDeXa4iI7ADYaOWF3qctBD/YfIAFa0=\n",
         {"1: a SHA256 " + kSha256}},
        {"Base64 in a GNU line of a typed list",
         "/d/x.md5",
         "kAFQmDzST7DWlj99KOF/cg==  a\n",
         {"1: a MD5 " + kMd5}},
        {"Base64 of the wrong length, or not strict",
         "/d/CHECKSUMS",
         "SHA256 (a) = kAFQmDzST7DWlj99KOF/cg==\nMD5 (a) = kAFQmDzST7DWlj99KOF/ch==\nMD5 (a) = "
         "kAFQmDzST7DWlj99KOF/cg\n",
         {"1: malformed", "2: malformed", "3: malformed"}},
        {"xxhsum little-endian tags",
         "/d/CHECKSUMS",
         "XXH64_LE (a) = 990977adf52cbc44\nXXH3_LE (a) = 50392f89945faf78\n"
         "XXH128_LE (a) = 50392f89945faf7885613a73b65ab006\nMD5_LE (a) = " +
             kMd5 + "\n",
         {"1: a XXH64 44bc2cf5ad770999", "2: a XXH3 78af5f94892f3950",
          "3: a XXH128 06b05ab6733a618578af5f94892f3950", "4: malformed"}},
        {"b2sum -l tags and lengths",
         "/d/B2SUMS",
         "BLAKE2b-256 (a) = " + kSha256 + "\n" + kMd5 + "  b\nBLAKE2b-12 (c) = " + kMd5 +
             "\nBLAKE2b-128 (d) = " + kSha256 + "\n",
         {"1: a BLAKE2b-256 " + kSha256, "2: b BLAKE2b-128 " + kMd5, "3: malformed", "4: malformed"}},
        {"b3sum -l 64", "/d/B3SUMS", kSha256 + kSha256 + "  a\n", {"1: a BLAKE3-512 " + kSha256 + kSha256}},
        {"a digest no type of the hint has", "/d/SHA256SUMS", kMd5 + "  a\n", {"1: malformed"}},
        {"hex of another type is no Base64 of the list's",
         "/d/SHA384SUMS",
         kSha256 + "  a\n",
         {"1: malformed"}},
        {"an escaped empty name reads as sha1sum reads it",
         "/d/CHECKSUMS",
         "\\SHA1 () = a9993e364706816aba3e25717850c26c9cd0d89d\n",
         {"1:  SHA1 a9993e364706816aba3e25717850c26c9cd0d89d"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new reader for each case, so hashdeep columns learnt from one text cannot affect the
        // next.
        EXPECT_EQ(Read(c.list, c.text), c.expected);
    }
}

TEST_F(ListReaderTest, WhatALineWasExpectedToBe) {
    MemoryStream stream("junk\n");
    ListReader typed(stream, FormatOfList("/d/x.tar.gz.sha256", nullptr));
    // Asked before any line is read, so this rests on the list's name alone. A SHA256 has 32
    // bytes, hence 64 digits, and the sidecar name is what admits a checksum by itself.
    EXPECT_EQ(typed.Expected(),
              "'HEX  NAME' or 'SHA256 (NAME) = HEX', the checksum in 64 hex digits or Base64, or the "
              "checksum alone");
    MemoryStream b2("");
    // BLAKE2b may be shortened, so no single length can be named: up to 64 bytes, or 128 digits,
    // two for each byte.
    EXPECT_EQ(
        ListReader(b2, FormatOfList("/d/B2SUMS", nullptr)).Expected(),
        "'HEX  NAME' or 'BLAKE2b (NAME) = HEX', the checksum in an even number of hex digits up to 128 or "
        "Base64");
    MemoryStream deep("%%%% HASHDEEP-1.0\nx\n");
    ListReader hashdeep(deep, FormatOfList("/d/list", nullptr));
    // The name says nothing of hashdeep here; the reader learns it from the first line, so the
    // list has to be read before the question is put.
    for (ListLine line; hashdeep.Next(line);) {
    }
    EXPECT_NE(hashdeep.Expected().find("hashdeep row"), std::string::npos);
}

TEST_F(ListReaderTest, VariableLengthsMatchTheirPeers) {
    // b2sum -l 256 and b3sum -l 64 of "abc".
    THashClass b2 = SizedVariant(FindHashTypeByAnyName("blake2b"), 32);
    // Lengths are in bytes here: 64 gives the 512 of the tag BLAKE3-512, as 32 gives BLAKE2b-256.
    THashClass b3 = SizedVariant(FindHashTypeByAnyName("blake3"), 64);
    // Both are dereferenced below, so a null has to end the test here.
    ASSERT_NE(b2, nullptr);
    ASSERT_NE(b3, nullptr);
    EXPECT_EQ(ListHex(b2, b2->HashText("abc", FormatCopy)),
              "bddd813c634239723171ef3fee98579b94964e3bb1cb3e427262c8c068d52319");
    EXPECT_EQ(ListHex(b3, b3->HashText("abc", FormatCopy)),
              "6437b3ac38465133ffb63b75273a8db548c558465d79db03fd359c6cd5bd9d85"
              "1fb250ae7393f5d02813b65d521a0d492d9ba09cf7ce7f4cffd900f23374bf0b");
    // The default lengths are the listed types; a length out of range is none.
    EXPECT_EQ(SizedVariant(b2, 64), FindHashTypeByAnyName("blake2b"));
    // Starts from a sized class rather than the plain one, and expects the very same pointer as
    // the registered type.
    EXPECT_EQ(SizedVariant(b3, 32), FindHashTypeByAnyName("blake3"));
    // One byte past the 64 that BLAKE2b can give.
    EXPECT_EQ(SizedVariant(b2, 65), nullptr);
    // SHA-256 has a fixed length; asking for 16 bytes does not cut it short.
    EXPECT_EQ(SizedVariant(FindHashTypeByAnyName("sha256"), 16), nullptr);
    // Their tags read back as the same class.
    EXPECT_EQ(BsdTag(b2), "BLAKE2b-256");
    // Compares addresses: looking up the tag must find the class made above, not build an equal
    // second one.
    EXPECT_EQ(ClassOfTypeName(BsdTag(b3)), b3);
}

TEST_F(ListReaderTest, LengthOption) {
    struct Case {
        std::vector<std::string> arguments;
        std::string error;
        // The default length leaves no number in the tag: 512 bits of BLAKE2b read "BLAKE2b",
        // while 64 bytes of BLAKE3 read "BLAKE3-512".
        std::string tag;  // of the type chosen
    } cases[] = {
        {{"-a", "blake2b", "-l", "256", "x"}, "", "BLAKE2b-256"},
        {{"-a", "b3", "--length=64", "x"}, "", "BLAKE3-512"},
        {{"-l", "512", "-a", "b2", "x"}, "", "BLAKE2b"},
        {{"-a", "blake2b", "-l", "7", "x"}, "invalid length: '7'; length is not a multiple of 8", ""},
        {{"-a", "blake2b", "-l", "1024", "x"},
         "invalid length: '1024'; the BLAKE2b length is 8 to 512 bits",
         ""},
        {{"-a", "blake3", "-l", "0", "x"}, "invalid length: '0'; the BLAKE3 length is 1 to 1024 bytes", ""},
        {{"-a", "sha256", "-l", "128", "x"}, "--length is only supported with -a blake2b and -a blake3", ""},
        {{"-a", "b2", "-l", "x1"}, "invalid length: 'x1'", ""},
        {{"-l", "256", "x"},
         "--length needs a type of its own length: -a blake2b (bits) or -a blake3 (bytes)",
         ""},
    };
    for (const Case& c : cases) {
        // The shortest row has three arguments, so index 2 exists in each.
        SCOPED_TRACE(c.arguments[2]);
        const ParsedOptions parsed = ParseSumsOptions(c.arguments);
        EXPECT_EQ(parsed.Error, c.error);
        if (c.error.empty()) {
            // Stops before front() would be called on an empty list.
            ASSERT_EQ(parsed.Options.Classes.size(), 1u);
            EXPECT_EQ(BsdTag(parsed.Options.Classes.front()), c.tag);
        }
    }
    EXPECT_TRUE(IsSumsOption("-l"));
}

}  // namespace
