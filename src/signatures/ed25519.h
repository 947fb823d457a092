// Ed25519 signature checks through OpenSSL's libcrypto, loaded on first use as for the digests.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quandrel::signatures {

using Ed25519Key = std::array<uint8_t, 32>;
using Ed25519Signature = std::array<uint8_t, 64>;

// Whether the signature fits the message under the key; nothing when libcrypto cannot check it
// (then error says why).
std::optional<bool> VerifyEd25519(const Ed25519Key& key, const Ed25519Signature& signature,
                                  std::string_view message, std::string& error);

}  // namespace quandrel::signatures
