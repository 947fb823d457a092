// The type search in one read against the search one type after the other: both leave exactly the
// same behind (the answer, the message boxes, the log, the selection, the status texts, and the
// type and digest in the hash manager), also when the file cannot be opened, fails midway or
// shrinks; and the one read is one long operation of the window.
#include <algorithm>
#include <cctype>
#include <random>

#include "hash/formats.h"
#include "hash/hash_types.h"
#include "workbench_fixture.h"

using namespace quandrel;

namespace {

// The size is also the seed, so equal sizes give equal bytes in every run. Both search plans can
// thus be given the same data even when a stream is built anew for each.
std::string RandomBytes(size_t size) {
    std::mt19937 random(static_cast<unsigned>(size));
    std::string data(size, '\0');
    for (char& c : data) {
        c = static_cast<char>(random());
    }
    return data;
}

// What a comparison leaves behind.
struct Trace {
    std::vector<std::string> statuses;
    std::vector<std::string> boxes;
    std::vector<std::string> log;
    int selection = -1;
    std::string algorithm;
    ByteString digest;
    // These three flags are copied from the workbench's outcome, which Run resets before the
    // comparison.
    bool failed = false;
    bool noMatch = false;
    bool otherTypeMatched = false;
    std::string error;    // what the comparison threw, empty for nothing
    int searchReads = 0;  // long operations of the search itself
};

struct Scenario {
    std::string name;
    std::string path;
    std::string reference;
    std::string selected;  // empty for no selection
    bool german = false;
    std::vector<std::string> types = {};  // the type list; empty for the standard one
    std::string matches = {};             // the type the search must select, where a row says
};

class TypeSearchTest : public WorkbenchTest {
protected:
    // Runs one comparison from a known start and returns what it left. Whatever a previous run
    // could have left in the window, the outcome or the hash manager is reset first, as two runs
    // are compared and a leftover would look like a difference or hide one.
    Trace Run(TypeSearch plan, const Scenario& s) {
        const std::vector<std::string> standardTypes = port.Types;
        if (!s.types.empty()) {
            port.Types = s.types;
        }
        wb.SetSearchPlan(plan);
        // With a fresh manager, the algorithm and digest read below cannot come from the run
        // before.
        wb.HashManager() = THashManager{};
        wb.ResetOutcome();
        UseGerman(s.german);
        port.RecordStatuses = true;
        port.StatusHistory.clear();
        port.MessageBoxes.clear();
        port.LongWorks.clear();
        port.SetFieldText(Field::Edit_Dateipfad, s.path);
        port.SetFieldText(Field::File_Checksumme, s.reference);
        // This must follow the change of the type list, because the index is looked up in the list
        // now in the port.
        port.SelectType(s.selected.empty() ? -1 : wb.FindTypeIndex(s.selected));
        // The log is not emptied between runs, so its length is noted here and only later entries
        // go into the trace.
        const size_t logged = LogEntries().size();

        Trace t;
        // An error is kept as text instead of ending the test: scenarios with unreadable files are
        // expected to fail alike under both plans, and the state after the throw is compared too.
        try {
            wb.Button_DateiVergleichenClick();
        } catch (const std::exception& error) {
            t.error = error.what();
        }
        t.statuses = port.StatusHistory;
        t.boxes = BoxTexts();
        const std::vector<std::string> log = LogEntries();
        t.log.assign(log.begin() + static_cast<std::ptrdiff_t>(logged), log.end());
        t.selection = port.Selection;
        t.algorithm = wb.HashManager().Algorithm();
        t.digest = wb.HashManager().LastDigest();
        t.failed = wb.Outcome().Failed;
        t.noMatch = wb.Outcome().NoMatch;
        t.otherTypeMatched = wb.Outcome().OtherTypeMatched;
        // Work on the selected type alone carries -1 as RemainingTypes, so counting values from 0
        // upwards leaves just the steps of the search.
        t.searchReads =
            static_cast<int>(std::count_if(port.LongWorks.begin(), port.LongWorks.end(),
                                           [](const WorkInfo& w) { return w.RemainingTypes >= 0; }));
        // The standard list goes back for the next run, also after a comparison that threw, since
        // the error was caught above.
        port.Types = standardTypes;
        return t;
    }
};

// Takes a reference from the hash type itself, so the scenarios need no digests written out. The
// name must be known to FindHashType, as its result is used unchecked.
std::string Rendering(const std::string& type, const std::string& path, int32_t formatId) {
    return FindHashType(type)->HashFile(path, formatId);
}

// A reference as pasted: in groups of eight, four to a line, the first half in lower case.
std::string Pasted(std::string reference) {
    std::string pasted;
    for (size_t i = 0; i < reference.size(); ++i) {
        const char c = reference[i];
        pasted +=
            i < reference.size() / 2 ? static_cast<char>(std::tolower(static_cast<unsigned char>(c))) : c;
        if (i % 8 == 7) {
            pasted += i % 32 == 31 ? "\n" : " ";
        }
    }
    return pasted;
}

TEST_F(TypeSearchTest, OneReadLeavesWhatTheSearchTypeByTypeLeaves) {
    const std::string abc = folder.Write("abc.txt", "abc");
    const std::string big = folder.Write("big.bin", RandomBytes((2 << 20) + 3));
    const std::string empty = folder.Write("empty.bin", "");
    const std::string mid = folder.Write("mid.bin", RandomBytes(300000));
    files.Locked.insert("/locked.bin");
    const std::string shrunk = RandomBytes((1 << 20) + 1);
    files.Streams["/shrunk.bin"] = [&] {
        return std::make_unique<FaultyStream>("/shrunk.bin", shrunk, 3 << 20);
    };
    files.Streams["/faulty.bin"] = [] {
        return std::make_unique<FaultyStream>("/faulty.bin", RandomBytes(3 << 20), 3 << 20, (1 << 20) + 7);
    };
    // The same faults on streams that also read at offsets, where each type reads for itself.
    files.Streams["/shrunk-at.bin"] = [&] {
        return std::make_unique<FaultyStream>("/shrunk-at.bin", shrunk, 3 << 20, -1, true);
    };
    files.Streams["/faulty-at.bin"] = [] {
        return std::make_unique<FaultyStream>("/faulty-at.bin", RandomBytes(3 << 20), 3 << 20, (1 << 20) + 7,
                                              true);
    };
    MemoryStream shrunkStream(shrunk);
    const std::string shrunkXor32 = FindHashType("XOR-32")->HashStream(shrunkStream, 3 << 20, FormatHex);
    shrunkStream.SeekToStart();
    const std::string shrunkSha3 = FindHashType("SHA3-256")->HashStream(shrunkStream, 3 << 20, FormatHex);

    const Scenario scenarios[] = {
        {"another type than the selected", abc, Rendering("Message Digest 5", abc, FormatHex),
         "Message Digest 4"},
        {"lower-case hex, German", abc, Rendering("Message Digest 5", abc, FormatHexLower), "", true},
        {"MIME base 64 over chunks", big, Rendering("Tiger", big, FormatMime64), "Haval-192"},
        {"XX", big, Rendering("Sapphire II-224", big, FormatXX), ""},
        {"UU near the end", big, Rendering("XOR-32", big, FormatUU), "", true},
        {"the last type", abc, Rendering("CRC-32", abc, FormatHex), "Tiger"},
        {"the earlier of two equal renderings", empty, "0000", ""},
        {"no match of a length that some types have", abc, std::string(64, '0'), "Snefru-256"},
        {"no match of a length that no type has", abc, "xyz", "", true},
        {"a reference outside Windows-1252", abc, "\u03A9\u03A9", ""},
        {"a file that cannot be opened", "/locked.bin", "00", ""},
        {"a read error midway", "/faulty.bin", "00", "Message Digest 4"},
        {"a file that shrank while read", "/shrunk.bin", shrunkXor32, ""},
        // References of 128 bits or more: the first match ends the search.
        {"a late type whose slower namesakes come first", big, Rendering("SHA-256", big, FormatHex), ""},
        {"the first type of its length", big, Rendering("Ripe Message Digest 256", big, FormatHexLower),
         "SHA-256"},
        {"a match among the last", big, Rendering("BLAKE3", big, FormatMime64), "", true},
        {"a strong reference that matches nothing", big, std::string(64, 'A'), ""},
        {"a read error midway, each type reading", "/faulty-at.bin", std::string(64, '0'), ""},
        {"a file that shrank, each type reading", "/shrunk-at.bin", shrunkSha3, "CRC-32"},
        // A published twin gives the same digest as its historic namesake, which comes first.
        {"a historic type before its published twin, in one pass",
         mid,
         Rendering("Message Digest 5", mid, FormatHex),
         "",
         false,
         {},
         "Message Digest 5"},
        {"a historic type before its published twin, each type reading",
         big,
         Rendering("Secure Hash Algorithm 1", big, FormatHex),
         "",
         false,
         {},
         "Secure Hash Algorithm 1"},
        {"entries without a type, twice the same",
         abc,
         Rendering("Ripe Message Digest 256", abc, FormatHex),
         "",
         false,
         {"Tiger", "Message Digest 5", "Tiger", "no such type", "CRC-32"}},
        // References as pasted: each type is compared as given, then as pasted.
        {"a strong reference with its newline",
         big,
         Rendering("SHA-256", big, FormatHex) + "\n",
         "",
         false,
         {},
         "SHA-256"},
        {"strong groups in mixed case",
         big,
         Pasted(Rendering("SHA-512", big, FormatHex)),
         "Tiger",
         true,
         {},
         "SHA-512"},
        {"weak groups in mixed case",
         big,
         Pasted(Rendering("CRC-32", big, FormatHex)),
         "",
         false,
         {},
         "CRC-32"},
        {"Base 64 over two lines",
         big,
         Rendering("Tiger", big, FormatMime64).insert(16, "\r\n"),
         "Haval-192",
         false,
         {},
         "Tiger"},
        {"a name in front of another type's digest",
         abc,
         "sha256:" + Rendering("Message Digest 5", abc, FormatHex),
         "",
         false,
         {},
         "Message Digest 5"},
        {"groups that match nothing", big, Pasted(std::string(64, 'A')), ""},
    };
    for (const Scenario& s : scenarios) {
        SCOPED_TRACE(s.name);
        const Trace reference = Run(TypeSearch::OneByOne, s);
        const Trace oneRead = Run(TypeSearch::OneRead, s);
        EXPECT_EQ(oneRead.statuses, reference.statuses);
        EXPECT_EQ(oneRead.boxes, reference.boxes);
        EXPECT_EQ(oneRead.log, reference.log);
        EXPECT_EQ(oneRead.selection, reference.selection);
        EXPECT_EQ(oneRead.algorithm, reference.algorithm);
        EXPECT_EQ(oneRead.digest, reference.digest);
        EXPECT_EQ(oneRead.failed, reference.failed);
        EXPECT_EQ(oneRead.noMatch, reference.noMatch);
        EXPECT_EQ(oneRead.otherTypeMatched, reference.otherTypeMatched);
        EXPECT_EQ(oneRead.error, reference.error);
        // One read for every candidate; a search without a match reads once more for the last
        // type, whose digest it leaves, when that type could not match.
        EXPECT_LE(oneRead.searchReads, reference.noMatch ? 2 : 1);
        EXPECT_FALSE(reference.statuses.empty());
        if (!s.matches.empty()) {
            EXPECT_EQ(oneRead.selection, wb.FindTypeIndex(s.matches));
        }
    }
}

// The search's progress over a list of a slow type and two fast ones: the share counts each type's
// work by its speed, so the fast ones being through brings it nowhere near its end; the count of
// types running goes down as each is through; no status of a finished step shows meanwhile.
TEST_F(TypeSearchTest, TheSearchsProgressTellsTheTruth) {
    const std::string file = folder.Write("progress.bin", RandomBytes(6 << 20));
    const Scenario s{"no match", file, std::string(64, '0'), "", false, {"BLAKE3", "SHA-256", "Snefru-256"}};
    port.Reports.clear();
    const Trace t = Run(TypeSearch::OneRead, s);
    EXPECT_TRUE(t.noMatch);

    int64_t shown = 0;
    int running = 4;
    std::vector<int> counts;
    for (const ScriptedPort::ProgressReport& report : port.Reports) {
        if (report.Maximal == 0) {
            continue;
        }
        EXPECT_GE(report.Current, shown) << "the share never goes back";
        shown = report.Current;
        const int left = std::stoi(report.Detail);
        EXPECT_LE(left, running) << "the count of types running only falls";
        if (left < running) {
            counts.push_back(left);
        }
        running = left;
        if (left > 1) {
            EXPECT_LT(report.Current * 100, report.Maximal * 99) << left << " types still running";
        }
        EXPECT_EQ(report.Status, "Creating reference-checksum...");
    }
    EXPECT_EQ(counts.front(), 3);
    EXPECT_EQ(counts.back(), 1) << "the last type running is counted alone";
    EXPECT_EQ(port.Reports.back().Detail, "1 type left");
}

}  // namespace
