// What Load says about the signature of a sums list: a good one in the status line; a bad one
// in an error box, and the list is not loaded; anything else in a warning box, and the list is
// loaded as not authenticated.
#include "signatures/verdict.h"
#include "workbench/windows1252.h"
#include "workbench/workbench.h"

namespace quandrel {

using signatures::Verdict;

bool Workbench::ReportListSignature(const std::string& shownList, const Verdict& verdict) {
    auto inBoth = [](MessageId id, std::initializer_list<std::string_view> arguments) {
        return std::make_pair(Localized(id, true, arguments), Localized(id, false, arguments));
    };
    const std::string key = verdict.Fingerprint;
    switch (verdict.What) {
        case Verdict::Kind::Good: {
            const MessageId known = verdict.Format != signatures::SignatureFormat::OpenPgp
                                        ? MessageId::SignatureKeyFile
                                    : verdict.Certified ? MessageId::SignatureCertified
                                                        : MessageId::SignatureKeyPresent;
            const std::string signer = BytesToUtf8Lossy(verdict.Signer);
            m_signatureStatus = std::make_pair(
                Localized(MessageId::SignatureGoodStatus, true, {signer, key, Localized(known, true)}),
                Localized(MessageId::SignatureGoodStatus, false, {signer, key, Localized(known, false)}));
            return true;
        }
        case Verdict::Kind::Bad: {
            // Which signature, and what did not fit where the check says it.
            std::string detail = signatures::FormatName(verdict.Format);
            for (const std::string& more : {BytesToUtf8Lossy(verdict.SignatureFile), verdict.Detail}) {
                detail += more.empty() ? "" : ", " + more;
            }
            ShowMessageBox(MessageId::SignatureBad, mtError, Buttons::Ok, {shownList, detail});
            WriteErrorLog("other", "Can´t open checksum-list: BAD signature");
            m_signatureStatus = inBoth(MessageId::SignatureBadStatus, {});
            return false;
        }
        case Verdict::Kind::KeyMissing: {
            const std::string hint = verdict.Format == signatures::SignatureFormat::OpenPgp
                                         ? "gpg --recv-keys " + key
                                         : "quandrel -c --keyring KEY.pub LIST";
            ShowMessageBox(MessageId::SignatureKeyMissing, mtWarning, Buttons::Ok, {shownList, key, hint});
            break;
        }
        case Verdict::Kind::KeyExpired:
            ShowMessageBox(MessageId::SignatureKeyExpired, mtWarning, Buttons::Ok, {shownList, key});
            break;
        case Verdict::Kind::KeyRevoked:
            ShowMessageBox(MessageId::SignatureKeyRevoked, mtWarning, Buttons::Ok, {shownList, key});
            break;
        case Verdict::Kind::Failed:
        case Verdict::Kind::None:
            ShowMessageBox(MessageId::SignatureNotChecked, mtWarning, Buttons::Ok,
                           {shownList, verdict.Detail});
            break;
    }
    m_signatureStatus = inBoth(MessageId::SignatureNotAuthenticatedStatus, {});
    return true;
}

}  // namespace quandrel
