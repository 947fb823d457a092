/*
 * Verifies OpenPGP signatures through GPGME, which is loaded at run time and drives the installed
 * GnuPG. VerifyOpenPgp prepares a context, verifies, has FromSignature turn each reported
 * signature into a verdict, and lets Combined pick the one to return. When a keyring is given, its
 * keys are first imported into a TemporaryHome, so the check does not use the user's own keys.
 * GPGME's objects sit in unique_ptr types whose deleters call the loaded library, and the order in
 * which they are declared decides the order of clean-up.
 */
#include "signatures/openpgp.h"

#include <gpgme.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "hash/shared_library.h"

// POSIX leaves this declaration to the program; it hands gpgconf the same environment as this
// process.
extern char** environ;

namespace quandrel::signatures {

namespace {

// GPGME's functions, loaded by the first OpenPGP check in a run: a run without one does not pay
// for loading GPGME and the libraries it needs.
struct GpgmeLibrary {
    // Must stay above the functions: members are initialised in declaration order, and each
    // function below is looked up in it.
    SharedLibrary Library{QUANDREL_GPGME_SONAME};
// Each member bears the name of the GPGME function it points to. `::name` appears only inside
// decltype, which takes its type without using the function, so the program needs no link to
// GPGME.
#define QUANDREL_GPGME_FUNCTION(name) decltype(&::name) name = Library.Function<decltype(&::name)>(#name)
    QUANDREL_GPGME_FUNCTION(gpgme_check_version_internal);
    QUANDREL_GPGME_FUNCTION(gpgme_engine_check_version);
    QUANDREL_GPGME_FUNCTION(gpgme_strerror);
    QUANDREL_GPGME_FUNCTION(gpgme_new);
    QUANDREL_GPGME_FUNCTION(gpgme_release);
    QUANDREL_GPGME_FUNCTION(gpgme_set_protocol);
    QUANDREL_GPGME_FUNCTION(gpgme_ctx_set_engine_info);
    QUANDREL_GPGME_FUNCTION(gpgme_data_new);
    QUANDREL_GPGME_FUNCTION(gpgme_data_new_from_mem);
    QUANDREL_GPGME_FUNCTION(gpgme_data_release);
    QUANDREL_GPGME_FUNCTION(gpgme_data_release_and_get_mem);
    QUANDREL_GPGME_FUNCTION(gpgme_free);
    QUANDREL_GPGME_FUNCTION(gpgme_op_import);
    QUANDREL_GPGME_FUNCTION(gpgme_op_import_result);
    QUANDREL_GPGME_FUNCTION(gpgme_op_verify);
    QUANDREL_GPGME_FUNCTION(gpgme_op_verify_result);
    QUANDREL_GPGME_FUNCTION(gpgme_get_key);
    QUANDREL_GPGME_FUNCTION(gpgme_key_unref);
#undef QUANDREL_GPGME_FUNCTION
};

// The first call loads the library and later calls share it. The deleters below use it too, so
// they need no pointer of their own.
const GpgmeLibrary& Gpgme() {
    static const GpgmeLibrary library;
    return library;
}

struct ReleaseContext {
    void operator()(gpgme_ctx_t ctx) const { Gpgme().gpgme_release(ctx); }
};
struct ReleaseData {
    void operator()(gpgme_data_t data) const { Gpgme().gpgme_data_release(data); }
};
struct ReleaseKey {
    void operator()(gpgme_key_t key) const { Gpgme().gpgme_key_unref(key); }
};
using Context = std::unique_ptr<gpgme_context, ReleaseContext>;
using Data = std::unique_ptr<gpgme_data, ReleaseData>;
using Key = std::unique_ptr<_gpgme_key, ReleaseKey>;

std::string ErrorText(gpgme_error_t error) { return Gpgme().gpgme_strerror(error); }

// The last argument, 0, tells GPGME not to copy, so the bytes must outlive the returned object. A
// null result means that it could not be made.
Data DataOf(std::string_view bytes) {
    gpgme_data_t data = nullptr;
    if (Gpgme().gpgme_data_new_from_mem(&data, bytes.data(), bytes.size(), 0) != 0) {
        return nullptr;
    }
    return Data(data);
}

// A GnuPG home of its own for one check against a keyring file. gpg may start an agent for it;
// the agent is ended and the folder removed with every key in it when the check is over.
class TemporaryHome {
public:
    TemporaryHome() {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern =
            std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/quandrel-keys-XXXXXX";
        // mkdtemp replaces the X's in `pattern` itself and creates the folder for this user alone.
        // On failure m_path stays empty, which is how the caller learns of it.
        if (::mkdtemp(pattern.data()) != nullptr) {
            m_path = pattern;
            // Only what the check needs: no chatter on standard error, no agent (a public key
            // and a verification need none), no key fetched from the network.
            std::FILE* conf = std::fopen((m_path + "/gpg.conf").c_str(), "w");
            if (conf != nullptr) {
                // Written before the home is handed to GPGME, because gpg reads its options each
                // time it starts.
                std::fputs("quiet\nbatch\nno-autostart\nno-auto-key-retrieve\n", conf);
                std::fclose(conf);
            }
        }
    }
    ~TemporaryHome() {
        // No folder was made, so there is nothing to end or remove.
        if (m_path.empty()) {
            return;
        }
        const char* argv[] = {"gpgconf", "--homedir", m_path.c_str(), "--kill", "all", nullptr};
        pid_t pid = 0;
        // Waiting for gpgconf to finish keeps the folder in place while it is still at work there.
        // If it cannot be started, the folder is removed all the same.
        if (::posix_spawnp(&pid, "gpgconf", nullptr, nullptr, const_cast<char* const*>(argv), environ) == 0) {
            int status = 0;
            ::waitpid(pid, &status, 0);
        }
        // The overload with an error code reports a failed removal there instead of throwing from
        // a destructor.
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    // A copy would remove the same folder a second time, perhaps while the other object still uses
    // it.
    TemporaryHome(const TemporaryHome&) = delete;
    TemporaryHome& operator=(const TemporaryHome&) = delete;

    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};

// Tests the status from the most to the least damning, so a bad signature stays Bad whatever its
// summary says about the key. A missing, revoked or expired key is told from other errors, which
// become Failed with GPGME's text.
Verdict FromSignature(gpgme_ctx_t ctx, gpgme_signature_t sig) {
    Verdict verdict;
    verdict.Format = SignatureFormat::OpenPgp;
    // Without the public key GPGME may know only a key ID, and then that stands here.
    verdict.Fingerprint = sig->fpr != nullptr ? sig->fpr : "";
    const gpgme_err_code_t code = gpgme_err_code(sig->status);
    const unsigned summary = sig->summary;
    if (code == GPG_ERR_BAD_SIGNATURE) {
        verdict.What = Verdict::Kind::Bad;
    } else if (code == GPG_ERR_NO_PUBKEY || (summary & GPGME_SIGSUM_KEY_MISSING) != 0) {
        verdict.What = Verdict::Kind::KeyMissing;
    } else if (code == GPG_ERR_CERT_REVOKED || (summary & GPGME_SIGSUM_KEY_REVOKED) != 0) {
        verdict.What = Verdict::Kind::KeyRevoked;
    } else if (code == GPG_ERR_KEY_EXPIRED || code == GPG_ERR_SIG_EXPIRED ||
               (summary & (GPGME_SIGSUM_KEY_EXPIRED | GPGME_SIGSUM_SIG_EXPIRED)) != 0) {
        verdict.What = Verdict::Kind::KeyExpired;
    } else if (code == GPG_ERR_NO_ERROR && (summary & GPGME_SIGSUM_RED) == 0) {
        verdict.What = Verdict::Kind::Good;
        // The signature fits either way; this tells whether GnuPG also holds the key to belong to
        // its owner. Ultimate validity ranks above full and passes as well.
        verdict.Certified = sig->validity >= GPGME_VALIDITY_FULL;
    } else {
        verdict.What = Verdict::Kind::Failed;
        verdict.Detail = ErrorText(sig->status);
    }
    // The signature may come from a subkey. The key found for it carries the primary key's
    // fingerprint, which replaces the subkey's, and its first user ID names the signer. If the
    // lookup fails, the fingerprint from the signature stays and Signer is not set.
    gpgme_key_t found = nullptr;
    if (!verdict.Fingerprint.empty() &&
        Gpgme().gpgme_get_key(ctx, verdict.Fingerprint.c_str(), &found, 0) == 0) {
        const Key key(found);
        if (key->fpr != nullptr) {
            verdict.Fingerprint = key->fpr;
        }
        if (key->uids != nullptr && key->uids->uid != nullptr) {
            verdict.Signer = key->uids->uid;
        }
    }
    return verdict;
}

// Of several signatures, a bad one spoils the text; otherwise a good one stands.
Verdict Combined(const std::vector<Verdict>& verdicts) {
    // The outer loop goes by kind, so position does not matter: KeyMissing, Good, Bad gives Bad,
    // and KeyMissing, Good gives Good. With neither kind present the first verdict is returned, so
    // the list must not be empty; VerifyOpenPgp returns earlier in that case.
    for (Verdict::Kind kind : {Verdict::Kind::Bad, Verdict::Kind::Good}) {
        for (const Verdict& v : verdicts) {
            if (v.What == kind) {
                return v;
            }
        }
    }
    return verdicts.front();
}

}  // namespace

Verdict VerifyOpenPgp(std::string_view signature, std::optional<std::string_view> signedText,
                      const Keyring& keyring, std::string* plain) {
    const GpgmeLibrary& gpgme = Gpgme();
    // Has to come before any call through the pointers, which are of use only if the library was
    // loaded.
    if (!gpgme.Library.Error().empty()) {
        return FailedVerdict(SignatureFormat::OpenPgp,
                             "GPGME cannot be loaded (" + gpgme.Library.Error() + ")");
    }
    // As the gpgme_check_version macro calls it: GPGME's set-up, with the layout this code knows.
    gpgme.gpgme_check_version_internal(nullptr, offsetof(struct _gpgme_signature, validity));
    // Asks for the OpenPGP engine, the gpg program, which can be missing even when GPGME itself is
    // installed.
    if (const gpgme_error_t error = gpgme.gpgme_engine_check_version(GPGME_PROTOCOL_OpenPGP); error != 0) {
        return FailedVerdict(SignatureFormat::OpenPgp, "GnuPG is not installed (" + ErrorText(error) + ")");
    }
    gpgme_ctx_t raw = nullptr;
    if (const gpgme_error_t error = gpgme.gpgme_new(&raw); error != 0) {
        return FailedVerdict(SignatureFormat::OpenPgp, ErrorText(error));
    }
    // Declared first, so that the context is gone before the home is removed.
    std::unique_ptr<TemporaryHome> home;
    // An empty name means that no keyring was given, and the check then uses GnuPG's usual home
    // and keys.
    if (!keyring.Name.empty()) {
        home = std::make_unique<TemporaryHome>();
    }
    const Context ctx(raw);
    gpgme.gpgme_set_protocol(ctx.get(), GPGME_PROTOCOL_OpenPGP);
    if (home != nullptr) {
        if (home->Path().empty()) {
            return FailedVerdict(SignatureFormat::OpenPgp,
                                 "no temporary folder for the keyring " + keyring.Name);
        }
        // The null program name keeps the default gpg; only the home changes, and only for this
        // context. It must be set before the import, or the keys would go into the user's own
        // keyring.
        gpgme.gpgme_ctx_set_engine_info(ctx.get(), GPGME_PROTOCOL_OpenPGP, nullptr, home->Path().c_str());
        const Data keys = DataOf(keyring.Bytes);
        gpgme_import_result_t imported = nullptr;
        // An import can succeed without finding a key, so the count of keys considered is tested
        // too. The result is fetched only after the import has returned without an error.
        if (!keys || gpgme.gpgme_op_import(ctx.get(), keys.get()) != 0 ||
            (imported = gpgme.gpgme_op_import_result(ctx.get())) == nullptr || imported->considered == 0) {
            return FailedVerdict(SignatureFormat::OpenPgp,
                                 "the keyring " + keyring.Name + " holds no OpenPGP key");
        }
    }
    const Data sig = DataOf(signature);
    // With signedText the signature is detached and GPGME compares it with that text. Without it
    // the signature carries its own text, which GPGME writes to `out`.
    const Data text = signedText ? DataOf(*signedText) : nullptr;
    gpgme_data_t out = nullptr;
    if (!signedText && gpgme.gpgme_data_new(&out) != 0) {
        return FailedVerdict(SignatureFormat::OpenPgp, "out of memory");
    }
    // Takes ownership at once, so the returns below release it; for a detached signature it is
    // null.
    Data output(out);
    if (!sig || (signedText && !text)) {
        return FailedVerdict(SignatureFormat::OpenPgp, "out of memory");
    }
    // Just one of `text` and `output` is set here, and that tells GPGME which of the two forms it
    // has.
    const gpgme_error_t error = gpgme.gpgme_op_verify(ctx.get(), sig.get(), text.get(), output.get());
    gpgme_verify_result_t result = gpgme.gpgme_op_verify_result(ctx.get());
    std::vector<Verdict> verdicts;
    // The result belongs to the context and is not freed here. The signatures are judged one by
    // one, and `error` is looked at only when there are none.
    for (gpgme_signature_t s = result != nullptr ? result->signatures : nullptr; s != nullptr; s = s->next) {
        verdicts.push_back(FromSignature(ctx.get(), s));
        verdicts.back().FromGivenKeyring = home != nullptr;
    }
    if (verdicts.empty()) {
        Verdict none;
        // Input without any OpenPGP data is not a failure: the default Verdict is returned, as it
        // is when GPGME reports neither an error nor a signature.
        if (gpgme_err_code(error) != GPG_ERR_NO_DATA && error != 0) {
            none = FailedVerdict(SignatureFormat::OpenPgp, ErrorText(error));
        }
        return none;
    }
    // Only a signature that carries its text fills `plain`; for a detached one it is left as it
    // was.
    if (plain != nullptr && output) {
        size_t length = 0;
        // This call destroys the data object and hands over its buffer, so release() must give up
        // ownership first, or the object would be released twice.
        char* bytes = gpgme.gpgme_data_release_and_get_mem(output.release(), &length);
        plain->assign(bytes != nullptr ? bytes : "", bytes != nullptr ? length : 0);
        // The buffer came from GPGME and must go back through its own free function.
        gpgme.gpgme_free(bytes);
    }
    return Combined(verdicts);
}

}  // namespace quandrel::signatures
