// Digest texts: six registered encodings, selected by format id, and the dispatcher around them.
// A format is class-level only: one constant instance stands for each class.
//
//   EncodeDigest(digest, FormatMime64)   // "1B2M2Y8AsgTpgAmY7PhCfg==" for MD5 of ""
#pragma once

#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>

#include "hash/hash.h"

namespace quandrel {

constexpr int32_t FormatCopy = 1;
constexpr int32_t FormatHex = 16;
constexpr int32_t FormatHexLower = 1016;
constexpr int32_t FormatMime64 = 4196;
constexpr int32_t FormatUU = 21845;
constexpr int32_t FormatXX = 22616;
constexpr int32_t FormatDefault = -1;  // stands for FormatMime64

// Errors of the digest text dispatcher and decoders; the message texts are English in both languages.
class EStringFormat : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TStringFormat {
public:
    virtual ~TStringFormat() = default;
    virtual ByteString Decode(std::string_view text) const;
    virtual ByteString Encode(std::string_view bytes) const;
    virtual std::string DisplayName() const { return "copy Input to Output"; }
    virtual int32_t FormatId() const { return FormatCopy; }
    virtual bool Validate(std::string_view input, bool decoding) const;
};
using TStringFormatClass = const TStringFormat*;

// Hexadecimal: positions 0..15 of the alphabet are the digits, 16 and 17 the prefix markers
// "X" and "$" (the first one discards what was decoded before it), the rest may stand between digits.
class TStringFormat_HEX : public TStringFormat {
public:
    ByteString Decode(std::string_view text) const override;
    ByteString Encode(std::string_view bytes) const override;
    std::string DisplayName() const override { return "Hexadecimal"; }
    int32_t FormatId() const override { return FormatHex; }
    bool Validate(std::string_view input, bool decoding) const override;
    virtual std::string_view Alphabet() const;
};

class TStringFormat_HEXL : public TStringFormat_HEX {
public:
    std::string DisplayName() const override { return "Hexadecimal lowercase"; }
    int32_t FormatId() const override { return FormatHexLower; }
    std::string_view Alphabet() const override;
};

// MIME Base 64 (RFC 2045) without line breaks; validates like hexadecimal with its own alphabet.
class TStringFormat_MIME64 : public TStringFormat_HEX {
public:
    ByteString Decode(std::string_view text) const override;
    ByteString Encode(std::string_view bytes) const override;
    std::string DisplayName() const override { return "MIME Base 64"; }
    int32_t FormatId() const override { return FormatMime64; }
    std::string_view Alphabet() const override;
};

// UU coding: lines of up to 45 bytes, each a length character and groups of four characters,
// written one after the other without line breaks.
class TStringFormat_UU : public TStringFormat {
public:
    ByteString Decode(std::string_view text) const override;
    ByteString Encode(std::string_view bytes) const override;
    std::string DisplayName() const override { return "UU Coding"; }
    int32_t FormatId() const override { return FormatUU; }
    bool Validate(std::string_view input, bool decoding) const override;
    virtual std::string_view Alphabet() const;
};

class TStringFormat_XX : public TStringFormat_UU {
public:
    std::string DisplayName() const override { return "XX Coding"; }
    int32_t FormatId() const override { return FormatXX; }
    std::string_view Alphabet() const override;
};

// The class value of format T.
template <class T>
TStringFormatClass FormatClassOf() {
    static const T instance;
    return &instance;
}

TStringFormatClass FindFormat(int32_t formatId);
void RegisterFormats(std::initializer_list<TStringFormatClass> classes);
// Registers the six formats of the system in their order; called once at start-up.
void RegisterStandardFormats();

ByteString EncodeDigest(std::string_view bytes, int32_t formatId);
ByteString DecodeDigest(std::string_view text, int32_t formatId);

}  // namespace quandrel
