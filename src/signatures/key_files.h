// The files of signify and minisign: a line "untrusted comment: ...", then one line of Base64.
//   public key (both tools):  "Ed" | key number (8) | Ed25519 key (32)
//   signify signature:        "Ed" | key number (8) | signature (64), optionally followed by the
//                             signed text itself (an embedded signature, as OpenBSD's SHA256.sig)
//   minisign signature:       "Ed" (over the file) or "ED" (over its BLAKE2b-512) | key number |
//                             signature, then "trusted comment: ..." and the Base64 of a second
//                             signature over the first one and that comment
// The algorithm tag and the key number are checked before any signature is.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "signatures/ed25519.h"

namespace quandrel::signatures {

using KeyNumber = std::array<uint8_t, 8>;

struct PublicKey {
    KeyNumber Number{};
    Ed25519Key Key{};
};

struct SignifySignature {
    KeyNumber Number{};
    Ed25519Signature Signature{};
    std::string_view Embedded;  // the signed text after the signature line; empty for a detached one
};

struct MinisignSignature {
    bool Prehashed = false;  // "ED": the signature is over the BLAKE2b-512 of the file
    KeyNumber Number{};
    Ed25519Signature Signature{};
    std::string TrustedComment;
    Ed25519Signature GlobalSignature{};  // over Signature followed by TrustedComment
};

// Whether the bytes begin like a signify or minisign file.
bool LooksLikeKeyFile(std::string_view bytes);

std::optional<PublicKey> ReadPublicKey(std::string_view file);
std::optional<SignifySignature> ReadSignifySignature(std::string_view file);
std::optional<MinisignSignature> ReadMinisignSignature(std::string_view file);

// The key number as the tools print it: the little-endian 64-bit number in upper-case hex.
std::string KeyNumberText(const KeyNumber& number);

// Strict Base64 with padding and zero bits after the last byte; nothing for anything else.
std::optional<std::string> DecodeBase64(std::string_view text);

}  // namespace quandrel::signatures
