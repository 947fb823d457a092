// Opening a sums list with its signature checked: the one place where a list becomes the text to
// read and a verdict. The list's bytes are read once; what was verified is what is then read as
// the list, so nothing can change the list between the check and its use.
//
//   SignedList list = OpenSignedList(path, OpenFileStream(path), options);
//   if (list.Verdict.What == Verdict::Kind::Bad) { refuse the list }
//   read the lines of *list.Stream
//
// Found in the list: a clear-signed OpenPGP message (only its signed text counts) or a signify
// signature with the list embedded (OpenBSD's SHA256.sig). Found beside it: LIST.gpg, LIST.sign,
// LIST.asc, LIST.sig (OpenPGP, armored or binary, or a detached signify signature) and
// LIST.minisig, or the signature file the options name.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "hash/hash.h"
#include "signatures/signature_options.h"
#include "signatures/verdict.h"

namespace quandrel::signatures {

struct SignedList {
    std::unique_ptr<TStream> Stream;  // what is read as the list
    bool Signed = false;              // a signature was found; otherwise Verdict is None
    signatures::Verdict Verdict;
    uint64_t OutsideLines = 0;  // of a clear-signed list: the lines outside the signed text
};

// path names the list ("-" for standard input: nothing beside it); list is its opened stream.
// Throws what the stream's Read throws.
SignedList OpenSignedList(const std::string& path, std::unique_ptr<TStream> list,
                          const SignatureOptions& options);

}  // namespace quandrel::signatures
