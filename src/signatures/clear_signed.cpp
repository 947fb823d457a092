/*
 * Splits a file into lines and walks them through a small state machine that finds one
 * clear-signed message, keeping its readable text apart from the raw bytes to verify. EachLine
 * hands each line to a callback with its offsets, and both readers strip it with Trimmed before
 * comparing, so a marker still matches with blanks or a carriage return after it. Message is a
 * view into the caller's file, whose bytes must outlive the result.
 */
#include "signatures/clear_signed.h"

namespace quandrel::signatures {

namespace {

constexpr std::string_view kHeader = "-----BEGIN PGP SIGNED MESSAGE-----";
constexpr std::string_view kSignatureStart = "-----BEGIN PGP SIGNATURE-----";
constexpr std::string_view kSignatureEnd = "-----END PGP SIGNATURE-----";

// The line without the blanks and carriage returns at its end, which the signature ignores.
std::string_view Trimmed(std::string_view line) {
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r')) {
        line.remove_suffix(1);
    }
    return line;
}

// Calls take(line, start, end) for each line; end is past its line feed.
template <class Take>
void EachLine(std::string_view file, Take take) {
    size_t start = 0;
    while (start < file.size()) {
        const size_t feed = file.find('\n', start);
        // A last line without a line feed ends with the file: "a\nb" gives the offsets (0, 2) and
        // (2, 3). A feed at the very end adds no empty line.
        const size_t end = feed == std::string_view::npos ? file.size() : feed + 1;
        const size_t length = (feed == std::string_view::npos ? file.size() : feed) - start;
        take(file.substr(start, length), start, end);
        start = end;
    }
}

}  // namespace

bool LooksClearSigned(std::string_view bytes) {
    bool found = false;
    EachLine(bytes,
             [&](std::string_view line, size_t, size_t) { found = found || Trimmed(line) == kHeader; });
    return found;
}

ClearSigned ReadClearSigned(std::string_view file) {
    enum class Place { Before, Headers, Text, Signature, After } place = Place::Before;
    ClearSigned read;
    size_t messageStart = 0;
    uint64_t outside = 0;
    EachLine(file, [&](std::string_view line, size_t start, size_t end) {
        const std::string_view trimmed = Trimmed(line);
        switch (place) {
            case Place::Before:
            case Place::After:
                // A second header after the message fails this test and counts as an outside line.
                if (place == Place::Before && trimmed == kHeader) {
                    place = Place::Headers;
                    messageStart = start;
                    read.Found = true;
                } else if (trimmed.find_first_not_of(" \t") != std::string_view::npos) {
                    ++outside;
                }
                break;
            case Place::Headers:
                // "Hash: SHA256" and the like, up to the blank line that opens the text.
                if (trimmed.empty()) {
                    place = Place::Text;
                }
                break;
            case Place::Text:
                if (trimmed == kSignatureStart) {
                    place = Place::Signature;
                } else {
                    // One "- " is removed, so "- - x" becomes "- x". The marker is compared before
                    // this, so an escaped "- -----BEGIN PGP SIGNATURE-----" stays text.
                    const std::string_view text = trimmed.substr(0, 2) == "- " ? trimmed.substr(2) : trimmed;
                    read.Text.append(text).push_back('\n');
                }
                break;
            case Place::Signature:
                if (trimmed == kSignatureEnd) {
                    place = Place::After;
                    read.Closed = true;
                    read.Message = file.substr(messageStart, end - messageStart);
                }
                break;
        }
    });
    // Without a header every non-blank line was counted, which would mean nothing for an unsigned
    // file.
    read.OutsideLines = read.Found ? outside : 0;
    if (!read.Closed) {
        // A message without its signature signs nothing: no line of it counts.
        read.Text.clear();
    }
    return read;
}

}  // namespace quandrel::signatures
