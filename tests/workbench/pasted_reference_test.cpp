// References as people paste them, in both modes: with a newline or blanks, hex in mixed case, in
// the groups of gpg --print-md, with a type name in front. Each match gives the usual dialog,
// log and outcome of the type it matched, and the status says what the match needed; a reference
// that matches nothing gives exactly the usual messages.
#include <cctype>

#include "hash/formats.h"
#include "hash/hash_types.h"
#include "workbench_fixture.h"

using namespace quandrel;

namespace {

std::string Hex(const std::string& type) { return FindHashType(type)->HashText("abc", FormatHex); }

const std::string kMd5 = "900150983CD24FB0D6963F7D28E17F72";

// The hex of the digest's bytes the other way round.
std::string ReversedHex(const std::string& hex) {
    std::string reversed;
    for (size_t i = hex.size(); i >= 2; i -= 2) {
        reversed += hex.substr(i - 2, 2);
    }
    return reversed;
}

// CRC-32 of "abc" as a number, as rhash, cksfv and archivers show it; the engine's bytes are
// C2 41 24 35.
const std::string kCrc32Number = "352441C2";
const std::string kAsNumber = "read as a number";

// Hex in pairs, as gpg --print-md MD5 writes it: "90 01 50 98 ...".
std::string Pairs(const std::string& hex) {
    std::string pairs;
    for (size_t i = 0; i < hex.size(); i += 2) {
        pairs += (i == 0 ? "" : " ") + hex.substr(i, 2);
    }
    return pairs;
}

// What `gpg --print-md SHA512 < abc.txt` prints for a file holding "abc" (GnuPG 2.2): upper-case
// groups of eight digits, wrapped with a blank at the start of the second line.
const std::string kGpgSha512 =
    "DDAF35A1 93617ABA CC417349 AE204131 12E6FA4E 89A97EA2 0A9EEEE6 4B55D39A 2192992A\n"
    " 274FC1A8 36BA3C23 A3FEEBBD 454D4423 643CE80E 2A9AC94F A54CA49F\n";

const std::string kCreated = "Reference-checksum successful created!";

// How a comparison ends.
enum class Ends {
    MatchesTried,  // the selected type, or the one named in front, matches: no question
    FoundNoType,   // no type selected: the question, then the search finds one
    FoundOther,    // the type tried does not match: the question, then the search finds another
    NothingOther,  // the type tried does not match, nor does any other
};

struct Case {
    const char* name;
    std::string reference;
    std::string selected;  // empty for none
    Ends ends;
    std::string type;        // the type that matches, or the one tried when nothing matches
    std::string tried = "";  // the type tried first, when another one matches
    std::string note = "";   // what the status adds, empty for nothing
};

class PastedReferenceTest : public WorkbenchTest {
protected:
    void Check(Source source, const Case& c) {
        const bool text = source == Source::Text;
        port.MessageBoxes.clear();
        wb.ResetOutcome();
        wb.HashManager() = THashManager{};
        port.SetFieldText(Field::Memo_Text, "abc");
        port.SetFieldText(Field::Edit_Dateipfad, folder.Write("abc.txt", "abc"));
        port.SetFieldText(text ? Field::Edit_Checksumme : Field::File_Checksumme, c.reference);
        port.SelectType(c.selected.empty() ? -1 : wb.FindTypeIndex(c.selected));
        const size_t logged = LogEntries().size();

        text ? wb.Button_TextVergleichenClick() : wb.Button_DateiVergleichenClick();

        const std::string area = text ? "14.12.2024: (TEXTMODE) " : "14.12.2024: (FILEMODE - abc.txt) ";
        const std::string question =
            "The checksum do not match with the text\r\n\r\nCompare the data with all "
            "available checksumtypes?";
        const std::string mismatch =
            "14.12.2024: (OTHER) checksum do not match with checksumtype: " + c.tried;
        const std::string found = "The checksum match with following checksumtype\r\n" + c.type;
        const std::string foundLog = area + "checksum matches with checksumtype: " + c.type;
        std::vector<std::string> boxes;
        std::vector<std::string> log;
        switch (c.ends) {
            case Ends::MatchesTried:
                boxes = {text ? "The checksum match with the text" : "The checksum match with the file"};
                break;
            case Ends::FoundNoType:
                boxes = {
                    text ? "No checksummtype selected.\r\nSearching a fitting checksumtype automaticaly?"
                         : "No checksummentype selected.\r\nSearching a fitting checksumtype automaticly?",
                    found};
                log = text ? std::vector<std::string>{} : std::vector<std::string>{foundLog};
                break;
            case Ends::FoundOther:
                boxes = {question, found};
                log =
                    text ? std::vector<std::string>{mismatch} : std::vector<std::string>{mismatch, foundLog};
                break;
            case Ends::NothingOther:
                boxes = {question, "The checksum do not match with any checksumtype"};
                log = {mismatch, area + "the checksum do not match with any checksumtype"};
                break;
        }
        EXPECT_EQ(BoxTexts(), boxes);
        const std::vector<std::string> entries = LogEntries();
        EXPECT_EQ(
            std::vector<std::string>(entries.begin() + static_cast<std::ptrdiff_t>(logged), entries.end()),
            log);
        EXPECT_EQ(port.Status, c.note.empty() ? kCreated : kCreated + " (" + c.note + ")");
        if (c.ends == Ends::NothingOther) {
            EXPECT_EQ(port.Selection, -1);
            EXPECT_TRUE(wb.Outcome().NoMatch);
        } else {
            EXPECT_EQ(port.Selection, wb.FindTypeIndex(c.type));
            // The manager keeps the type that matched and its digest.
            EXPECT_EQ(wb.HashManager().Algorithm(), c.type);
            EXPECT_EQ(wb.HashManager().DigestText(FormatHex), Hex(c.type));
            EXPECT_FALSE(wb.Outcome().NoMatch);
            EXPECT_EQ(wb.Outcome().OtherTypeMatched, c.ends == Ends::FoundOther);
        }
        EXPECT_FALSE(wb.Outcome().Failed);
        // The field keeps what was pasted.
        EXPECT_EQ(port.FieldText(text ? Field::Edit_Checksumme : Field::File_Checksumme), c.reference);
    }
};

TEST_F(PastedReferenceTest, EachFormMatchesWithTheUsualMessages) {
    const std::string md5 = "Message Digest 5";
    const Case cases[] = {
        {"exact upper-case hex", kMd5, md5, Ends::MatchesTried, md5},
        {"a trailing newline", kMd5 + "\n", md5, Ends::MatchesTried, md5, "", "spaces ignored"},
        {"blanks and CR LF around", "  " + kMd5 + "\r\n", md5, Ends::MatchesTried, md5, "", "spaces ignored"},
        {"hex groups", "90015098 3CD24FB0 D6963F7D 28E17F72", md5, Ends::MatchesTried, md5, "",
         "spaces ignored"},
        {"no-break spaces from a web page", "\u00A0" + kMd5 + "\u00A0", md5, Ends::MatchesTried, md5, "",
         "spaces ignored"},
        {"mixed case", "900150983cd24fb0D6963F7D28E17F72", md5, Ends::MatchesTried, md5, "",
         "letter case ignored"},
        {"mixed-case groups over two lines", "90015098 3cd24fb0\nD6963F7D 28E17F72", md5, Ends::MatchesTried,
         md5, "", "spaces ignored, letter case ignored"},
        {"Base 64 with its newline", "kAFQmDzST7DWlj99KOF/cg==\n", md5, Ends::MatchesTried, md5, "",
         "spaces ignored"},
        {"a newline and no type selected", kMd5 + "\n", "", Ends::FoundNoType, md5, "", "spaces ignored"},
        {"gpg --print-md groups, no type selected", kGpgSha512, "", Ends::FoundNoType, "SHA-512", "",
         "spaces ignored"},
        {"gpg --print-md groups, SHA-512 selected", kGpgSha512, "SHA-512", Ends::MatchesTried, "SHA-512", "",
         "spaces ignored"},
        // Haval-160 of "abc" begins with B2, which is also the short name of BLAKE2b-512.
        {"hex pairs that begin with a short name", Pairs(Hex("Haval-160")), "Haval-160", Ends::MatchesTried,
         "Haval-160", "", "spaces ignored"},
        {"the same with no type selected", Pairs(Hex("Haval-160")), "", Ends::FoundNoType, "Haval-160", "",
         "spaces ignored"},
        // A type named in front is tried as if it were selected, without the question.
        {"sha256: with no type selected", "sha256:" + Hex("SHA-256"), "", Ends::MatchesTried, "SHA-256", "",
         "type from \"sha256\""},
        {"SHA-256= over another selected type", "SHA-256=" + Hex("SHA-256"), md5, Ends::MatchesTried,
         "SHA-256", "", "type from \"SHA-256\""},
        {"a display name and a blank", "Message Digest 5 900150983cd24fb0d6963f7d28e17f72", "",
         Ends::MatchesTried, md5, "", "type from \"Message Digest 5\""},
        {"the longest name in front", "Secure Hash Algorithm 1: " + Hex("Secure Hash Algorithm 1") + "\n", "",
         Ends::MatchesTried, "Secure Hash Algorithm 1", "",
         "spaces ignored, type from \"Secure Hash Algorithm 1\""},
        {"a name in front that is wrong", "sha256:" + kMd5, "", Ends::FoundOther, md5, "SHA-256",
         "\"sha256\" in front ignored"},
        // A CRC-32 as SFV lists and archivers write it.
        {"a CRC-32 as a number", kCrc32Number, "CRC-32", Ends::MatchesTried, "CRC-32", "", kAsNumber},
        {"the same in lower case, no type selected", "352441c2", "", Ends::FoundNoType, "CRC-32", "",
         kAsNumber},
        {"the same with another type selected", kCrc32Number + "\n", md5, Ends::FoundOther, "CRC-32", md5,
         "spaces ignored, " + kAsNumber},
        // What matches nothing ends with the usual messages and an unchanged status.
        {"another type's bytes the other way round", ReversedHex(Hex("XOR-32")), "XOR-32", Ends::NothingOther,
         "XOR-32", "XOR-32"},
        {"Base 64 in the wrong case", "kafqmdzst7dwlj99kof/cg==\n", md5, Ends::NothingOther, md5, md5},
        {"groups of another digest", "00000000 11111111\n22222222 33333333", md5, Ends::NothingOther, md5,
         md5},
        {"an unknown name in front", "sha999:" + Hex("SHA-256"), "SHA-256", Ends::NothingOther, "SHA-256",
         "SHA-256"},
        {"a name alone", "sha256", "SHA-256", Ends::NothingOther, "SHA-256", "SHA-256"},
        {"a hex name with a colon names the type", "B2:" + Hex("Haval-160"), "Haval-160", Ends::FoundOther,
         "Haval-160", "BLAKE2b-512", "\"B2\" in front ignored"},
    };
    for (Source source : {Source::Text, Source::File}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (source == Source::Text ? " (text)" : " (file)"));
            Check(source, c);
        }
    }
}

TEST_F(PastedReferenceTest, StatusSaysWhatItTookInGerman) {
    UseGerman(true);
    port.SetFieldText(Field::Edit_Dateipfad, folder.Write("abc.txt", "abc"));
    std::string mixed = Hex("SHA-256");
    for (size_t i = 28; i < mixed.size(); ++i) {
        mixed[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(mixed[i])));
    }
    const struct {
        std::string reference;
        const char* status;
    } cases[] = {
        {" sha256: " + mixed.substr(0, 8) + " " + mixed.substr(8) + "\n",
         "Referenz-Checksumme wurde erfolgreich erstellt (Leerzeichen ignoriert, Groß-/Kleinschreibung "
         "ignoriert, Verfahren aus \"sha256\")"},
        {"sha256:" + kMd5, "Referenz-Checksumme wurde erfolgreich erstellt (\"sha256\" davor ignoriert)"},
        {kCrc32Number, "Referenz-Checksumme wurde erfolgreich erstellt (als Zahl gelesen)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reference);
        port.SelectType(-1);
        port.SetFieldText(Field::File_Checksumme, c.reference);
        wb.Button_DateiVergleichenClick();
        EXPECT_EQ(port.Status, c.status);
    }
}

TEST_F(PastedReferenceTest, SilentModeShowsNoStatus) {
    wb.SetSilentMode(true);
    port.Status = "before";
    port.SetFieldText(Field::Edit_Dateipfad, folder.Write("abc.txt", "abc"));
    port.SetFieldText(Field::File_Checksumme, "sha256:" + kMd5 + "\n");
    wb.Button_DateiVergleichenClick();
    EXPECT_EQ(port.Selection, wb.FindTypeIndex("Message Digest 5"));
    EXPECT_EQ(port.Status, "before");
    EXPECT_TRUE(port.MessageBoxes.empty());
}

// An error while the type named in front is hashed leaves the selection as it was.
TEST_F(PastedReferenceTest, ErrorWhileHashingTheNamedTypeKeepsTheSelection) {
    files.Locked.insert("/locked/data.bin");
    port.SetFieldText(Field::Edit_Dateipfad, "/locked/data.bin");
    port.SetFieldText(Field::File_Checksumme, "sha256:" + Hex("SHA-256"));
    EXPECT_THROW(wb.Button_DateiVergleichenClick(), EFileError);
    EXPECT_EQ(port.Selection, -1);
    EXPECT_TRUE(wb.Outcome().Failed);
}

}  // namespace
