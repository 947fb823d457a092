// signify and minisign signatures checked under the key of their number: the key given with
// --keyring, or for signify one installed in the system's folder. A key of another number is a
// missing key, never a bad signature.
#pragma once

#include <string_view>

#include "signatures/key_files.h"
#include "signatures/signature_options.h"
#include "signatures/verdict.h"

namespace quandrel::signatures {

// signify over message: the embedded text, or the list a detached signature is beside.
Verdict CheckSignify(const SignifySignature& signature, std::string_view message,
                     const SignatureOptions& options);
// A detached signify signature file of list.
Verdict CheckSignifyDetached(std::string_view signatureFile, std::string_view list,
                             const SignatureOptions& options);
// A .minisig file of list: legacy or prehashed, with its trusted comment.
Verdict CheckMinisign(std::string_view signatureFile, std::string_view list, const SignatureOptions& options);

}  // namespace quandrel::signatures
