/*
 * Turns the argument list into a SumsOptions value or one error message. ParseSumsOptions walks
 * the arguments in order and maps long and short spellings to one option character, which Apply
 * turns into a setting. What depends on several options waits until all arguments are read:
 * ApplyLength first replaces the chosen types by their sized variants, then CheckCombination
 * refuses options that don't fit the mode. IsSumsOption stands apart and only tells whether an
 * argument looks like one of these options.
 */
#include "sums/options.h"

#include <cstring>

#include "hash/sized_types.h"
#include "sums/list_types.h"

namespace quandrel::sums {

namespace {

// Ties a long name to the character Apply switches on, so that both spellings of an option take
// the same path. The private codes 1 to 12 are no letters and can't collide with a short option; a
// new one must differ from them and needs its own case in Apply.
struct LongOption {
    const char* Name;
    char Short;  // the short option it stands for, or a private code
    bool TakesArgument;
};

// Codes for the long options without a short form.
constexpr char kTag = 1, kUntagged = 2, kQuiet = 3, kStatus = 4, kIgnoreMissing = 5, kStrict = 6, kHelp = 7,
               kVersion = 8, kRequireSignature = 9, kKey = 10, kKeyring = 11, kSignature = 12;

// ParseSumsOptions also accepts unambiguous beginnings of these names, so a new entry can make an
// abbreviation ambiguous that worked before: "--t" already fits both "text" and "tag".
constexpr LongOption kLongOptions[] = {
    {"algorithm", 'a', true},
    {"check", 'c', false},
    {"binary", 'b', false},
    {"text", 't', false},
    {"recursive", 'r', false},
    {"zero", 'z', false},
    {"warn", 'w', false},
    {"tag", kTag, false},
    {"untagged", kUntagged, false},
    {"quiet", kQuiet, false},
    {"status", kStatus, false},
    {"ignore-missing", kIgnoreMissing, false},
    {"strict", kStrict, false},
    {"help", kHelp, false},
    {"version", kVersion, false},
    {"require-signature", kRequireSignature, false},
    {"key", kKey, true},
    {"keyring", kKeyring, true},
    {"signature", kSignature, true},
    {"length", 'l', true},
};

// Short options without an argument, which may be grouped as in "-cw". The two that take a value,
// 'a' and 'l', are left out because both loops over a group test for them first.
constexpr const char* kShortFlags = "cbtrzw";

// Records one option and returns an error text, empty on success; only 'a' can fail. Later options
// overwrite earlier ones, except that types and operands add up.
std::string Apply(char option, const std::string& argument, SumsOptions& o) {
    switch (option) {
        case 'a': {
            size_t start = 0;
            for (;;) {
                const size_t comma = argument.find(',', start);
                // For "md5,sha256" the first comma is at 3, giving "md5", and the next search
                // starts at 4. With no further comma the count is npos - start, which substr cuts
                // to the rest, "sha256". An empty piece, as in "md5,", is refused as an unknown
                // type.
                const std::string name = argument.substr(start, comma - start);
                THashClass cls = ClassOfTypeName(name);
                if (cls == nullptr) {
                    return "unknown checksum type '" + name + "'";
                }
                o.Classes.push_back(cls);
                if (comma == std::string::npos) {
                    return {};
                }
                start = comma + 1;
            }
        }
        case 'l':
            // Kept as text, since -l may come before the -a it applies to; ApplyLength reads it
            // once all arguments are in.
            o.Length = argument;
            break;
        case 'c':
            o.Check = true;
            break;
        case 'b':
            o.Binary = true;
            break;
        case 't':
            o.Binary = false;
            break;
        case 'r':
            o.Recursive = true;
            break;
        case 'z':
            o.Zero = true;
            break;
        case 'w':
            // Warn, Quiet and Status exclude one another and the last one given wins: "--status
            // -w" leaves only Warn set. Each of the three cases clears the other two.
            o.Warn = true;
            o.Quiet = o.Status = false;
            break;
        case kTag:
            o.Tag = true;
            break;
        case kUntagged:
            o.Tag = false;
            break;
        case kQuiet:
            o.Quiet = true;
            o.Status = o.Warn = false;
            break;
        case kStatus:
            o.Status = true;
            o.Quiet = o.Warn = false;
            break;
        case kIgnoreMissing:
            o.IgnoreMissing = true;
            break;
        case kStrict:
            o.Strict = true;
            break;
        case kHelp:
            o.Help = true;
            break;
        case kVersion:
            o.Version = true;
            break;
        case kRequireSignature:
            o.RequireSignature = true;
            break;
        case kKey:
            o.Key = argument;
            break;
        case kKeyring:
            o.Signature.Keyring = argument;
            break;
        case kSignature:
            o.Signature.SignatureFile = argument;
            break;
    }
    return {};
}

// -l: BLAKE2b's digest length in bits (as b2sum takes it), BLAKE3's in bytes (as b3sum takes it).
std::string ApplyLength(SumsOptions& o) {
    if (o.Length.empty()) {
        return {};
    }
    const std::string& text = o.Length;
    // At most nine digits get through, so the value is at most 999999999: it fits an int32_t and
    // std::stoi can't throw.
    if (text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos) {
        return "invalid length: '" + text + "'";
    }
    const int32_t length = std::stoi(text);
    if (o.Classes.empty()) {
        return "--length needs a type of its own length: -a blake2b (bits) or -a blake3 (bytes)";
    }
    // Iterates by reference because each type is replaced in place. One type without a selectable
    // length fails the whole command, even beside a BLAKE2b type.
    for (THashClass& cls : o.Classes) {
        if (IsBlake2bFamily(cls)) {
            // The length is in bits here: 256 selects the 32-byte variant, while 260 leaves a
            // remainder of 4 and is refused. In the BLAKE3 branch the number is already in bytes
            // and goes on undivided.
            if (length % 8 != 0) {
                return "invalid length: '" + text + "'; length is not a multiple of 8";
            }
            if (length == 0 || length > kMaxBlake2bBytes * 8) {
                return "invalid length: '" + text + "'; the BLAKE2b length is 8 to 512 bits";
            }
            cls = SizedVariant(cls, length / 8);
        } else if (IsBlake3Family(cls)) {
            if (length == 0 || length > kMaxBlake3Bytes) {
                return "invalid length: '" + text + "'; the BLAKE3 length is 1 to " +
                       std::to_string(kMaxBlake3Bytes) + " bytes";
            }
            cls = SizedVariant(cls, length);
        } else {
            return "--length is only supported with -a blake2b and -a blake3";
        }
    }
    return {};
}

// The usage errors of options that only make sense in one of the two modes.
std::string CheckCombination(const SumsOptions& o, bool tagGiven, bool modeGiven, bool textGiven) {
    // Help and version requests pass whatever else was combined with them, though errors from
    // parsing or ApplyLength are still reported before this point.
    if (o.Help || o.Version) {
        return {};
    }
    if (o.Check) {
        // Tests whether --tag was ever given, not the final setting, so "-c --tag --untagged" is
        // refused too.
        if (tagGiven) {
            return "the --tag option is meaningless when verifying checksums";
        }
        if (modeGiven) {
            return "the --binary and --text options are meaningless when verifying checksums";
        }
        if (o.Recursive) {
            return "the --recursive option is meaningless when verifying checksums";
        }
        // No type at all is fine when verifying; making checksums needs at least one, as tested
        // further down.
        if (o.Classes.size() > 1) {
            return "only one checksum type may be given when verifying checksums";
        }
        return {};
    }
    if (o.Quiet) {
        return "the --quiet option is meaningful only when verifying checksums";
    }
    if (o.Status) {
        return "the --status option is meaningful only when verifying checksums";
    }
    if (o.Warn) {
        return "the --warn option is meaningful only when verifying checksums";
    }
    if (o.IgnoreMissing) {
        return "the --ignore-missing option is meaningful only when verifying checksums";
    }
    if (o.Strict) {
        return "the --strict option is meaningful only when verifying checksums";
    }
    if (o.RequireSignature || !o.Key.empty() || !o.Signature.Keyring.empty() ||
        !o.Signature.SignatureFile.empty()) {
        return "the signature options are meaningful only when verifying checksums";
    }
    // Comes after the tests for verify-only options, so "--quiet" without -c and -a is reported as
    // misplaced rather than as a missing type.
    if (o.Classes.empty()) {
        return "no checksum type given; name one with -a, for example -a sha256";
    }
    // Both sides reflect the last choice made: "--tag -t -b" passes because -b clears textGiven,
    // and "--tag -t --untagged" passes because Tag is off again.
    if (o.Tag && textGiven) {
        return "--tag does not support --text mode";
    }
    return {};
}

}  // namespace

// Stricter than the parser: long names must be spelled out, so "--rec" is refused here although
// ParseSumsOptions takes it as --recursive. Help and version are not claimed either, and values
// aren't checked.
bool IsSumsOption(const std::string& argument) {
    if (argument == "--") {
        return true;
    }
    if (argument.rfind("--", 0) == 0) {
        // For "--key=x" the equals sign is at 5 and the count 3, giving "key". Without one, npos -
        // 2 still reaches past the end, so the whole rest is the name.
        const std::string name = argument.substr(2, argument.find('=') - 2);
        for (const LongOption& option : kLongOptions) {
            if (name == option.Name && option.Short != kHelp && option.Short != kVersion) {
                return true;
            }
        }
        return false;
    }
    // "-a..." or a group of flags; the colon of a "-keyword:" item never occurs here.
    if (argument.size() < 2 || argument[0] != '-' || argument.find(':') != std::string::npos) {
        return false;
    }
    for (size_t i = 1; i < argument.size(); ++i) {
        // What follows 'a' or 'l' is its value, so the scan ends here: "-rasha256" is accepted at
        // the 'a', while "-rs" fails at the 's'.
        if (argument[i] == 'a' || argument[i] == 'l') {
            return true;
        }
        if (std::strchr(kShortFlags, argument[i]) == nullptr) {
            return false;
        }
    }
    return true;
}

// Stops at the first error and returns with Error set and Options only partly filled, so a caller
// has to look at Error first.
ParsedOptions ParseSumsOptions(const std::vector<std::string>& arguments) {
    ParsedOptions parsed;
    SumsOptions& o = parsed.Options;
    bool tagGiven = false;
    bool modeGiven = false;
    bool textGiven = false;  // the last of -b and -t was -t
    bool optionsEnded = false;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // A lone "-" is an operand, and so is everything after "--", even when it starts with a
        // dash. Operands and options may be mixed freely.
        if (optionsEnded || argument.size() < 2 || argument[0] != '-') {
            o.Operands.push_back(argument);
            continue;
        }
        if (argument == "--") {
            optionsEnded = true;
            continue;
        }
        std::string error;
        if (argument[1] == '-') {
            const size_t equals = argument.find('=');
            const std::string name =
                argument.substr(2, equals == std::string::npos ? std::string::npos : equals - 2);
            const LongOption* found = nullptr;
            int matches = 0;
            for (const LongOption& option : kLongOptions) {
                // An exact name beats longer names that begin with it: "--key" is also the start
                // of "keyring", but resetting matches to 1 and leaving the loop keeps it
                // unambiguous, whatever the table's order.
                if (name == option.Name) {
                    found = &option;
                    matches = 1;
                    break;
                }
                if (std::strncmp(option.Name, name.c_str(), name.size()) == 0) {
                    found = &option;
                    ++matches;
                }
            }
            if (matches != 1) {
                parsed.Error = (matches == 0 ? "unrecognized option '" : "option '") + argument +
                               (matches == 0 ? "'" : "' is ambiguous");
                return parsed;
            }
            std::string value;
            if (found->TakesArgument) {
                if (equals != std::string::npos) {
                    value = argument.substr(equals + 1);
                } else if (i + 1 < arguments.size()) {
                    // Takes the next argument as the value even if it starts with a dash, and
                    // moves i past it so that it isn't parsed again.
                    value = arguments[++i];
                } else {
                    parsed.Error = "option '--" + std::string(found->Name) + "' requires an argument";
                    return parsed;
                }
            } else if (equals != std::string::npos) {
                parsed.Error = "option '--" + std::string(found->Name) + "' doesn't allow an argument";
                return parsed;
            }
            tagGiven |= found->Short == kTag;
            modeGiven |= found->Short == 'b' || found->Short == 't';
            // Set by -t, cleared by -b and left alone by the others. It is kept apart from Binary,
            // which can't tell an explicit -t from no choice at all. The short-option branch
            // repeats this logic and must stay in step.
            textGiven = found->Short == 't' || (textGiven && found->Short != 'b');
            error = Apply(found->Short, value, o);
        } else {
            for (size_t k = 1; k < argument.size() && error.empty(); ++k) {
                const char option = argument[k];
                if (option == 'a' || option == 'l') {
                    // The rest of the group is the value, as in "-rasha256"; if nothing is left,
                    // the next argument is. Either way the group is used up, hence the break
                    // below.
                    std::string value = argument.substr(k + 1);
                    if (value.empty()) {
                        if (i + 1 >= arguments.size()) {
                            parsed.Error = std::string("option requires an argument -- '") + option + "'";
                            return parsed;
                        }
                        value = arguments[++i];
                    }
                    error = Apply(option, value, o);
                    break;
                }
                if (std::strchr(kShortFlags, option) == nullptr) {
                    parsed.Error = std::string("invalid option -- '") + option + "'";
                    return parsed;
                }
                modeGiven |= option == 'b' || option == 't';
                textGiven = option == 't' || (textGiven && option != 'b');
                error = Apply(option, {}, o);
            }
        }
        if (!error.empty()) {
            parsed.Error = error;
            return parsed;
        }
    }
    // The length has to wait for the complete type list. CheckCombination runs only if this
    // succeeds, so that it can't overwrite the length error.
    parsed.Error = ApplyLength(o);
    if (parsed.Error.empty()) {
        parsed.Error = CheckCombination(o, tagGiven, modeGiven, textGiven);
    }
    return parsed;
}

}  // namespace quandrel::sums
