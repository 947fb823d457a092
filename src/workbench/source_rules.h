// What differs between the Text page and the File page when a checksum is created or compared,
// so that one body serves both pages.
#pragma once

#include "workbench/language_texts.h"
#include "workbench/window_port.h"
#include "workbench/workbench.h"

namespace quandrel {

struct SourceRules {
    const char* LogArea;  // the error log's area of the page
    Field ChecksumField;  // where the created checksum is shown and the reference is typed
    SaveButton Save;      // enabled once a checksum exists
    MessageId Missing;    // nothing to compare: an empty text, or a path that names no file
    const char* MissingLog;
    MessageId SearchQuestion;
    MessageId Matches;
    const char* NoChecksumLog;     // the two pages log a missing reference in different spelling
    bool LogMismatchBeforeAsking;  // Text logs a mismatch before asking to search, File once it searches
    bool LogFoundType;             // File logs the type that the search found
};

inline constexpr SourceRules kTextRules{"text",
                                        Field::Edit_Checksumme,
                                        SaveButton::Button_TextSpeichern,
                                        MessageId::EmptyText,
                                        "empty textbox",
                                        MessageId::SearchForTypeText,
                                        MessageId::MatchesText,
                                        "No checksum entered",
                                        true,
                                        false};

inline constexpr SourceRules kFileRules{"file",
                                        Field::File_Checksumme,
                                        SaveButton::Button_DateiSpeichern,
                                        MessageId::NoFileToCompare,
                                        "no file to compare selected",
                                        MessageId::SearchForTypeFile,
                                        MessageId::MatchesFile,
                                        "no checksum entered",
                                        false,
                                        true};

inline const SourceRules& RulesOf(Source source) { return source == Source::Text ? kTextRules : kFileRules; }

}  // namespace quandrel
