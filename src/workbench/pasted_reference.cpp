#include "workbench/pasted_reference.h"

#include <algorithm>
#include <iterator>

#include "hash/formats.h"
#include "workbench/windows1252.h"

namespace quandrel {

namespace {

// The renderings a pasted reference is compared with: the text ones.
constexpr int32_t kTextFormats[] = {FormatHex, FormatHexLower, FormatMime64, FormatUU, FormatXX};

// Type names are short; a separator further in is part of the checksum.
constexpr size_t kLongestPrefix = 64;

constexpr std::string_view kNoBreakSpace = "\xC2\xA0";  // pasted from web pages

// The length of the white space at the start of text: ASCII white space or no-break spaces.
size_t SpaceAt(std::string_view text) {
    if (text.empty()) {
        return 0;
    }
    switch (text.front()) {
        case ' ':
        case '\t':
        case '\n':
        case '\r':
        case '\v':
        case '\f':
            return 1;
        default:
            return text.substr(0, kNoBreakSpace.size()) == kNoBreakSpace ? kNoBreakSpace.size() : 0;
    }
}

std::string_view SkipSpaces(std::string_view text) {
    while (const size_t n = SpaceAt(text)) {
        text.remove_prefix(n);
    }
    return text;
}

std::string WithoutSpaces(std::string_view text) {
    std::string kept;
    kept.reserve(text.size());
    while (!text.empty()) {
        if (const size_t n = SpaceAt(text)) {
            text.remove_prefix(n);
        } else {
            kept += text.front();
            text.remove_prefix(1);
        }
    }
    return kept;
}

// What follows a type name: a ":" or "=" with blanks around it, or blanks alone.
struct Separated {
    std::string_view Rest;
    bool Marked = false;  // by a ":" or "="
};

// Nothing when the text does not begin with a separator.
std::optional<Separated> AfterSeparator(std::string_view text) {
    const std::string_view rest = SkipSpaces(text);
    if (!rest.empty() && (rest.front() == ':' || rest.front() == '=')) {
        return Separated{SkipSpaces(rest.substr(1)), true};
    }
    if (rest.size() == text.size()) {
        return std::nullopt;
    }
    return Separated{rest, false};
}

bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }

std::string UpperAscii(std::string text) {
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return text;
}

}  // namespace

PastedReference ReadPastedReference(std::string_view reference,
                                    const std::function<int(const std::string&)>& typeIndexOf) {
    PastedReference pasted;
    std::string_view checksum = SkipSpaces(reference);
    // The longest type name in front wins: "Secure Hash Algorithm 1" over "Secure Hash Algorithm".
    for (size_t end = std::min(checksum.size(), kLongestPrefix); end > 0; --end) {
        const std::optional<Separated> rest = AfterSeparator(checksum.substr(end));
        if (!rest || rest->Rest.empty()) {
            continue;
        }
        const std::string name(checksum.substr(0, end));
        // A name of hex digits alone ("B3") followed by a blank is the first group of a hex digest
        // (gpg --print-md MD5 writes "B3 01 ..."); only a ":" or "=" makes it a type.
        if (!rest->Marked && std::all_of(name.begin(), name.end(), IsHexDigit)) {
            continue;
        }
        if (const int index = typeIndexOf(name); index >= 0) {
            pasted.Prefix = name;
            pasted.PrefixType = index;
            checksum = rest->Rest;
            break;
        }
    }
    const std::string value = WithoutSpaces(checksum);
    // The blanks that part a prefix from its checksum are part of the prefix.
    pasted.SpacesRemoved =
        SkipSpaces(reference).size() != reference.size() || value.size() != checksum.size();
    pasted.Value = Utf8ToWindows1252(value);
    const bool hex = !value.empty() && std::all_of(value.begin(), value.end(), IsHexDigit);
    const bool mixedCase =
        hex && value != UpperAscii(value) &&
        std::any_of(value.begin(), value.end(), [](char c) { return c >= 'A' && c <= 'F'; });
    // Eight hex digits may be a CRC-32 as a number, whose bytes the engine keeps the other way round.
    const bool mayBeNumber = hex && value.size() == 8;
    pasted.Differs = pasted.Value && !value.empty() &&
                     (pasted.PrefixType >= 0 || pasted.SpacesRemoved || mixedCase || mayBeNumber);
    return pasted;
}

std::optional<PastedMatch> RendersAsPasted(const ByteString& digest, const PastedReference& pasted,
                                           bool writtenAsNumber) {
    if (!pasted.Differs || digest.empty()) {
        return std::nullopt;
    }
    const std::string& value = *pasted.Value;
    PastedMatch match;
    match.SpacesIgnored = pasted.SpacesRemoved;
    if (std::any_of(std::begin(kTextFormats), std::end(kTextFormats),
                    [&](int32_t formatId) { return EncodeDigest(digest, formatId) == value; })) {
        return match;
    }
    if (!std::all_of(value.begin(), value.end(), IsHexDigit)) {
        return std::nullopt;
    }
    const std::string upper = UpperAscii(value);
    if (EncodeDigest(digest, FormatHex) == upper) {
        match.CaseIgnored = true;
        return match;
    }
    if (writtenAsNumber) {
        const ByteString number(digest.rbegin(), digest.rend());
        const std::string hex = EncodeDigest(number, FormatHex);
        if (hex == upper) {
            match.AsNumber = true;
            match.CaseIgnored = value != hex && value != EncodeDigest(number, FormatHexLower);
            return match;
        }
    }
    return std::nullopt;
}

bool CouldRenderPasted(const PastedReference& pasted, int32_t digestSize) {
    if (!pasted.Differs) {
        return false;
    }
    const ByteString zeros(static_cast<size_t>(digestSize), '\0');
    return std::any_of(std::begin(kTextFormats), std::end(kTextFormats), [&](int32_t formatId) {
        return EncodeDigest(zeros, formatId).size() == pasted.Value->size();
    });
}

}  // namespace quandrel
