/*
 * Checks the message table from two sides: chosen messages are compared with their full text once
 * the arguments are filled in, and the whole table is walked so that no message lacks either
 * language.
 */
#include "workbench/language_texts.h"

#include <gtest/gtest.h>

using namespace quandrel;

TEST(MessageTexts, PlaceholdersTakeTheirArgumentsAsTheyAre) {
    const struct {
        MessageId id;
        bool german;
        // An initializer_list does not own its elements. Brace-initialising rows as an aggregate
        // keeps the backing arrays alive as long as rows itself; a constructor taking the list
        // would leave it dangling.
        std::initializer_list<std::string_view> arguments;
        const char* text;
    } rows[] = {
        // A "%1" inside an argument (a file name may hold one) is never expanded.
        {MessageId::MatchesType,
         false,
         {"a%1b%2"},
         "The checksum match with following checksumtype\r\na%1b%2"},
        {MessageId::WrongFileType,
         true,
         {"Datei-Checksummendatei", "x"},
         "Falscher Checksummen-Dateityp.\r\nbenötiger Dateityp: Datei-Checksummendatei\r\naktueller "
         "Dateityp: x"},
        // The English text names neither type.
        {MessageId::WrongFileType, false, {"Datei-Checksummendatei", "x"}, "Wrong checksum-filetype."},
        {MessageId::TypesLeft, false, {"0"}, "0 types left"},
        {MessageId::ParameterFileNotFound,
         true,
         {"/a"},
         "Die Datei \r\n/a\r\n konnte nicht gefunden werden."},
        {MessageId::ChecksumFileNotFound, true, {"/a"}, "Die Datei \r\n/a\r\nkonnte nicht gefunden werden."},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(Localized(row.id, row.german, row.arguments), row.text);
    }
}

TEST(MessageTexts, EveryMessageHasBothLanguages) {
    for (const MessageText& row : kMessageTexts) {
        // ASSERT, not EXPECT: building a string_view from a null pointer below is undefined, so
        // the test has to stop here.
        ASSERT_NE(row.German, nullptr);
        ASSERT_NE(row.English, nullptr);
        EXPECT_NE(std::string_view(row.German), "") << static_cast<int>(row.Id);
        EXPECT_NE(std::string_view(row.English), "") << static_cast<int>(row.Id);
    }
}
