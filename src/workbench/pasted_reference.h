// A reference checksum as people paste it: with white space around it or line breaks inside it
// (the groups of gpg --print-md, a hex digest copied with its newline), hex in mixed case, or the
// name of its type in front ("sha256:", "SHA-256=", "md5 "). It is compared this way only after
// the reference as given matched no rendering, so that every exact match stays what it was.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "hash/hash.h"

namespace quandrel {

// What a match needed beyond comparing the reference as given.
struct PastedMatch {
    bool SpacesIgnored = false;
    bool CaseIgnored = false;  // hex only: the other renderings are case-sensitive
    bool AsNumber = false;     // a CRC-32 written as the number, as SFV lists and archivers show it
};

struct PastedReference {
    // The checksum's Windows-1252 bytes without white space and without the prefix; nothing when
    // Windows-1252 cannot hold it.
    std::optional<std::string> Value;
    bool SpacesRemoved = false;
    std::string Prefix;   // the type name in front as written ("sha256"), empty when none
    int PrefixType = -1;  // the entry of the type list that it names
    // Whether comparing Value could find what the reference as given could not.
    bool Differs = false;
};

// Reads a reference; typeIndexOf gives the entry of the type list that a typed type name selects,
// or -1.
PastedReference ReadPastedReference(std::string_view reference,
                                    const std::function<int(const std::string&)>& typeIndexOf);

// Whether a text rendering of the digest is the pasted reference, and what that needed. The raw
// bytes are not among them: white space removed from them would be a different digest. The
// digest of a type that tools write as a number (sums::WrittenAsNumber) also matches as that
// number in hex, most significant byte first.
std::optional<PastedMatch> RendersAsPasted(const ByteString& digest, const PastedReference& pasted,
                                           bool writtenAsNumber = false);

// Whether some text rendering of a digest of digestSize bytes is as long as the pasted value.
bool CouldRenderPasted(const PastedReference& pasted, int32_t digestSize);

}  // namespace quandrel
