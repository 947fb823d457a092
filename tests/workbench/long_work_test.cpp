// Hashing a file as the window's long operation: what the window is told, and a cancel by the
// user, which leaves everything as a failed read leaves it and reports itself.

#include "workbench_fixture.h"

using namespace quandrel;

namespace {

const char* const kMd5Abc = "900150983CD24FB0D6963F7D28E17F72";

class LongWorkTest : public WorkbenchTest {
protected:
    void SetUp() override {
        port.SetFieldText(Field::Edit_Dateipfad, folder.Write("abc.txt", "abc"));
        port.SetFieldText(Field::File_Checksumme, "before");
        wb.GeneratedChecksum = {"Tiger", "0123"};
        port.Status = "status before";
    }

    // Everything a cancel must leave as it was, and the cancel's own report.
    void ExpectCancelled(int selection, bool german) {
        EXPECT_EQ(port.Status, german ? "Vorgang wurde abgebrochen" : "Operation cancelled");
        EXPECT_EQ(LogEntries().back(), "14.12.2024: (OTHER) operation cancelled by the user");
        EXPECT_EQ(port.FieldText(Field::File_Checksumme), "before");
        EXPECT_EQ(wb.GeneratedChecksum.TypeName, "Tiger");
        EXPECT_EQ(wb.GeneratedChecksum.Value, "0123");
        EXPECT_FALSE(port.SaveButtonEnabled(SaveButton::Button_DateiSpeichern));
        EXPECT_FALSE(port.SaveButtonEnabled(SaveButton::Button_TextSpeichern));
        EXPECT_EQ(port.Selection, selection);
        EXPECT_TRUE(wb.Outcome().Failed);
    }
};

TEST_F(LongWorkTest, FileHashingRunsAsLongWorkWithTheCandidatesLeftDuringTheSearch) {
    wb.SetSearchPlan(TypeSearch::OneByOne);
    Select("Message Digest 4");
    wb.Button_DateiErstellenClick();
    port.SetFieldText(Field::File_Checksumme, kMd5Abc);
    wb.Button_DateiVergleichenClick();  // MD4 does not match; the search finds MD5, the second type

    ASSERT_EQ(port.LongWorks.size(), 4u);
    for (const WorkInfo& info : port.LongWorks) {
        EXPECT_EQ(info.CancelCaption, "Cancel");
    }
    EXPECT_EQ(port.LongWorks[0].RemainingTypes, -1);  // creation
    EXPECT_EQ(port.LongWorks[1].RemainingTypes, -1);  // the selected type
    EXPECT_EQ(port.LongWorks[1].Detail, "");
    const int count = port.TypeCount();
    EXPECT_EQ(port.LongWorks[2].RemainingTypes, count);
    EXPECT_EQ(port.LongWorks[2].Detail, std::to_string(count) + " types left");
    EXPECT_EQ(port.LongWorks[3].RemainingTypes, count - 1);
    EXPECT_EQ(port.Selection, 1);

    // Text mode hashes no file and so runs no long operation.
    UseGerman(true);
    port.SetFieldText(Field::Memo_Text, "abc");
    wb.Button_TextErstellenClick();
    EXPECT_EQ(port.LongWorks.size(), 4u);
    port.SelectType(-1);
    wb.Button_DateiVergleichenClick();
    ASSERT_EQ(port.LongWorks.size(), 6u);
    EXPECT_EQ(port.LongWorks[4].CancelCaption, "Abbrechen");
    EXPECT_EQ(port.LongWorks[4].Detail, "noch " + std::to_string(count) + " Verfahren");
}

TEST_F(LongWorkTest, SearchInOneReadIsOneLongOperationOverTheTypesThatCouldMatch) {
    port.SetFieldText(Field::File_Checksumme, kMd5Abc);
    wb.Button_DateiVergleichenClick();
    ASSERT_EQ(port.LongWorks.size(), 1u);
    // 16-byte digests in hexadecimal, 32-byte ones as they are, 24-byte ones in MIME base 64, and
    // the last type, whose digest is left behind when nothing matches: 14 of the first 28 types,
    // 6 further ones (XXH3-128; SHA-256, SHA-512/256, SHA3-256, BLAKE2s-256, BLAKE3) and 4 published
    // twins (MD4, MD5, RIPEMD-128, RIPEMD-256).
    EXPECT_EQ(port.LongWorks[0].RemainingTypes, 24);
    EXPECT_EQ(port.LongWorks[0].Detail, "24 types left");
    EXPECT_EQ(port.Selection, 1);
}

TEST_F(LongWorkTest, CancelledCreationLeavesStateAsItWas) {
    for (bool german : {false, true}) {
        UseGerman(german);
        Select("Snefru-256");
        wb.ResetOutcome();
        port.LongWorks.clear();
        port.CancelLongWork = 0;
        wb.Button_DateiErstellenClick();
        ASSERT_EQ(port.LongWorks.size(), 1u);
        ExpectCancelled(wb.FindTypeIndex("Snefru-256"), german);
        EXPECT_TRUE(port.MessageBoxes.empty());
    }
}

TEST_F(LongWorkTest, CancelledComparisonKeepsTheSelection) {
    Select("Message Digest 5");
    port.CancelLongWork = 0;
    wb.Button_DateiVergleichenClick();
    ExpectCancelled(1, false);
    EXPECT_TRUE(port.MessageBoxes.empty());
    EXPECT_EQ(LogEntries().size(), 1u);
}

TEST_F(LongWorkTest, CancelledSearchEndsWithoutAnswerAndKeepsTheSelection) {
    for (TypeSearch plan : {TypeSearch::OneByOne, TypeSearch::OneRead}) {
        for (int selection : {0, -1}) {
            wb.SetSearchPlan(plan);
            port.MessageBoxes.clear();
            port.LongWorks.clear();
            wb.ResetOutcome();
            port.SelectType(selection);
            // After the selected type (when there is one): one by one, two search steps run and the
            // third is cancelled; in one read, the read is. Only the last type could match "before".
            const bool oneByOne = plan == TypeSearch::OneByOne;
            port.CancelLongWork = (selection >= 0 ? 1 : 0) + (oneByOne ? 2 : 0);
            wb.Button_DateiVergleichenClick();
            ASSERT_EQ(port.LongWorks.size(), static_cast<size_t>(port.CancelLongWork) + 1);
            EXPECT_EQ(port.LongWorks.back().RemainingTypes, oneByOne ? port.TypeCount() - 2 : 1);
            if (!oneByOne) {
                EXPECT_EQ(port.LongWorks.back().Detail, "1 type left");
            }
            ExpectCancelled(selection, false);
            EXPECT_EQ(port.MessageBoxes.size(), 1u) << "only the question before the search";
        }
    }
}

}  // namespace
