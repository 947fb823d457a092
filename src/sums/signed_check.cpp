/*
 * Opens a list through OpenSignedList, says what its signature is worth, and hands back the text
 * to read, or null where the list must not be used.
 */
#include "sums/signed_check.h"

#include "sums/names.h"

namespace quandrel::sums {

using signatures::Verdict;

std::unique_ptr<TStream> OpenListToCheck(const std::string& list, std::unique_ptr<TStream> stream,
                                         const SumsOptions& options,
                                         const std::function<void(const std::string&)>& say) {
    signatures::SignedList opened = signatures::OpenSignedList(list, std::move(stream), options.Signature);
    const std::string name = QuotedName(list) + ": ";
    // A key alone makes a signature required, so an unsigned list then gets its verdict line too.
    const bool required = options.RequireSignature || !options.Key.empty();
    if (opened.Signed || required) {
        say(name + signatures::VerdictLine(opened.Verdict));
    }
    if (opened.OutsideLines != 0) {
        say(name + std::to_string(opened.OutsideLines) + (opened.OutsideLines == 1 ? " line" : " lines") +
            " outside the signed text ignored");
    }
    if (opened.Verdict.What == Verdict::Kind::Bad) {
        return nullptr;
    }
    if (required && opened.Verdict.What != Verdict::Kind::Good) {
        say(name + "a good signature is required; no file of this list is checked");
        return nullptr;
    }
    // With a key, this is reached only for a Good verdict, as the key has made required true.
    if (!options.Key.empty() && !signatures::MadeByKey(opened.Verdict, options.Key)) {
        say(name + "not signed by the key " + options.Key + "; no file of this list is checked");
        return nullptr;
    }
    // A returned member is not moved implicitly, and a unique_ptr cannot be copied.
    return std::move(opened.Stream);
}

}  // namespace quandrel::sums
