// Keys made for one test program and gone after it: a GnuPG home with four OpenPGP keys (A, B,
// one that expired long ago, and one to revoke), a signify and a minisign key pair, in a
// temporary folder.
// Nothing reaches the network; the gpg-agent the key generation starts is ended with the folder.
#pragma once

#include <string>

namespace quandrel::testing_keys {

class ThrowawayKeys {
public:
    ThrowawayKeys();
    ~ThrowawayKeys();
    ThrowawayKeys(const ThrowawayKeys&) = delete;
    ThrowawayKeys& operator=(const ThrowawayKeys&) = delete;

    const std::string& Folder() const { return m_folder; }  // also a scratch folder for the tests
    const std::string& GnupgHome() const { return m_home; }
    std::string Fingerprint(char key) const;  // 'A', 'B', 'E' (expired) or 'R' (to revoke)
    std::string UserId(char key) const;
    // Writes the public key of A or B as a binary keyring file; returns its path.
    std::string ExportKeyring(char key, const std::string& name) const;

    // Signs with an OpenPGP key: "clear" (clear-signed), "binary" or "armor" (detached).
    void SignOpenPgp(char key, const std::string& how, const std::string& in, const std::string& out) const;
    // Imports the revocation certificate gpg made with the key 'R'.
    void RevokeR() const;
    // signify -S, with the list embedded when embedded.
    void SignSignify(const std::string& in, const std::string& out, bool embedded) const;
    // minisign -S; legacy: the "Ed" signature of the whole file instead of the prehashed "ED".
    void SignMinisign(const std::string& in, const std::string& trustedComment, bool legacy) const;

    std::string SignifyPublicKey() const { return m_folder + "/signify.pub"; }
    std::string MinisignPublicKey() const { return m_folder + "/minisign.pub"; }
    // The key number of the signify or minisign key, as the tools print it.
    std::string SignifyKeyNumber() const;
    std::string MinisignKeyNumber() const;

private:
    std::string m_folder;
    std::string m_home;
};

// Runs a shell command; fails the test (and throws) when it does not exit 0.
std::string Shell(const std::string& command);
// The whole file, and writing one.
std::string ReadAll(const std::string& path);
void WriteAll(const std::string& path, const std::string& bytes);

}  // namespace quandrel::testing_keys
