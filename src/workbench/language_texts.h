// Every text the program shows, in both languages, in one place: the captions and hints of the
// window's controls, in the order the language switch sets them, and the messages (status texts,
// message boxes, dialog titles and filters, progress texts), by id. Texts are UTF-8; "\r\n" is a
// line break. Several texts look alike and differ on purpose ("erfolgreich"/"erforlgreich",
// "loaded"/"loaded!"): each such variant is an entry of its own, kept to the letter.
#pragma once

#include <array>
#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

namespace quandrel {

struct LanguageText {
    const char* Control;   // the control's name, e.g. "Button_DateiErstellen"
    const char* Property;  // "caption" or "hint"
    const char* German;
    const char* English;
};

extern const std::array<LanguageText, 31> kLanguageTexts;
// The captions, hints and column headers of the list window.
extern const std::array<LanguageText, 19> kListWindowTexts;

// The messages. Grouped by where they are shown; the table lists them in this order.
enum class MessageId {
    // Creating a checksum.
    CreatingChecksum,
    ChecksumCreated,
    NoTypeSelected,
    SelectedFileMissing,
    TextOutsideWindows1252,
    // Comparing and the type search.
    CreatingReference,
    ReferenceCreated,
    EmptyText,
    NoFileToCompare,
    NoChecksumEntered,
    SearchForTypeText,  // the English texts of the two pages are spelt differently
    SearchForTypeFile,
    MatchesText,
    MatchesFile,
    SearchAllTypes,
    MatchesType,  // %1: the display name
    MatchesNoType,
    // Added to the status when a reference matched only as pasted: what was not compared exactly.
    PastedSpacesIgnored,
    PastedCaseIgnored,
    PastedAsNumber,
    PastedTypeFromPrefix,  // %1: the type name in front of the checksum, as written
    PastedPrefixIgnored,   // %1: the same, when the search found another type
    // Long operations.
    OperationCancelled,
    CancelCaption,
    TypesLeft,    // %1: how many
    OneTypeLeft,  // %1: 1
    // Checksum files.
    NothingToSave,
    OverwriteFile,
    ChecksumFileNotFound,  // %1: the path
    UnreadableVersion,     // %1: the version found
    MissingValues,
    WrongFileType,  // %1: the type needed, %2: the type found
    UnknownSavedType,
    SaveDialogTitle,
    LoadDialogTitle,
    LoadDialogFilter,
    ChooseFileTitle,
    ChooseFileFilter,
    // Status texts of saving and loading; the command line's loading texts differ from the buttons'.
    SavingFile,
    FileSaved,
    SavingFailed,
    LoadingFile,
    FileLoaded,
    LoadingFailed,
    CommandLineFileLoaded,
    CommandLineLoadingFailed,
    // The command line.
    ParameterFileNotFound,  // %1: the path
    ParameterTypeNotFound,
    NoDisplay,
    FirstItemNotAFile,  // %1: the first argument
    // Sums lists loaded as the reference.
    ListNeedsFile,      // %1: the list
    ListHasNoLine,      // %1: the list, %2: the file
    ListTypeNotListed,  // %1: the list, %2: the type's name
    ListUnreadable,     // %1: the list, %2: the line, %3: the type's tag, %4: its hex digits
    // The signature of a loaded list.
    SignatureBad,         // %1: the list, %2: the signature file
    SignatureKeyMissing,  // %1: the list, %2: the key, %3: how to get it
    SignatureKeyExpired,  // %1: the list, %2: the key
    SignatureKeyRevoked,  // %1: the list, %2: the key
    SignatureNotChecked,  // %1: the list, %2: why
    SignatureGoodStatus,  // %1: the signer, %2: the key, %3: how the key is known
    SignatureCertified,
    SignatureKeyPresent,
    SignatureKeyFile,
    SignatureNotAuthenticatedStatus,
    SignatureBadStatus,
    // The configuration.
    ConfigTooLarge,  // %1: the file, %2: the limit in MiB
    // The list window.
    ListWindowTitle,
    ListWindowTitleOf,  // %1: the folder or list shown
    RowWaiting,
    RowBusy,
    RowComputed,
    RowOk,
    RowFailed,
    RowMissing,
    RowUnreadable,
    RowNotChecked,
    ListProgress,        // %1 of %2 files, %3 of %4 bytes, %5 per second
    ListTimeLeft,        // %1: the time left
    ListSummary,         // %1 OK, %2 failed, %3 missing, %4 unreadable, %5 computed
    ListCancelled,       // %1: rows not checked
    ListMalformedLines,  // %1: how many
    ListOpenTitle,
    ListOpenFilter,
    ListHasNoLines,  // %1: the file
    ListAddTitle,
    ListSaveTitle,
    ListSaveFilter,
    ListNothingToSave,
    ListNotSaved,             // %1: the file
    ListSaved,                // %1: lines, %2: the file
    ListRowsNotSaved,         // %1: how many
    ListSignatureGood,        // %1: the signer, %2: the key, %3: how the key is known
    ListSignatureBad,         // %1: the signature's kind
    ListSignatureKeyMissing,  // %1: the key, %2: how to get it
    ListSignatureKeyExpired,  // %1: the key
    ListSignatureKeyRevoked,  // %1: the key
    ListSignatureNotChecked,  // %1: why
    Count
};

struct MessageText {
    MessageId Id;
    const char* German;
    const char* English;
};

extern const std::array<MessageText, static_cast<size_t>(MessageId::Count)> kMessageTexts;

// The status texts around saving or loading a checksum file: while it runs, once done, on failure.
struct StatusTexts {
    MessageId Working;
    MessageId Done;
    MessageId Failed;
};

inline constexpr StatusTexts kSavingStatus{MessageId::SavingFile, MessageId::FileSaved,
                                           MessageId::SavingFailed};
inline constexpr StatusTexts kLoadingStatus{MessageId::LoadingFile, MessageId::FileLoaded,
                                            MessageId::LoadingFailed};
inline constexpr StatusTexts kCommandLineLoadingStatus{
    MessageId::LoadingFile, MessageId::CommandLineFileLoaded, MessageId::CommandLineLoadingFailed};

// The message in the chosen language, each "%1" … "%9" replaced by the argument of that number.
// Arguments are inserted as they are: a "%" inside one is never read as a placeholder.
std::string Localized(MessageId id, bool german, std::initializer_list<std::string_view> arguments = {});

}  // namespace quandrel
