/*
 * Makes and uses its keys by running gpg, signify-openbsd and minisign in a fresh temporary
 * folder. The constructor creates the folder and generates the keys, and the signing and export
 * methods then work on the files it left there. These commands go through Shell, which turns a
 * failing tool into a test failure and an exception. OpenPGP keys are picked by fingerprint, which
 * is asked from gpg at each use. Paths are pasted into the commands unquoted, so they must hold no
 * blanks or shell characters.
 */
#include "throwaway_keys.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "signatures/key_files.h"

namespace quandrel::testing_keys {

namespace {

// Index() and the constructor both rely on this order: A, B, E, R.
constexpr const char* kUserIds[] = {"Quandrel Test A <a@example.org>", "Quandrel Test B <b@example.org>",
                                    "Quandrel Expired <e@example.org>", "Quandrel Revoked <r@example.org>"};
// The expired key lived one day in 2020; its signatures are made then.
constexpr const char* kPast = "--faked-system-time 20200101T000000!";

// Any letter other than A, B and E selects the key to revoke.
int Index(char key) { return key == 'A' ? 0 : key == 'B' ? 1 : key == 'E' ? 2 : 3; }

// A file that does not parse as a public key gives an empty text, not a failure.
std::string KeyNumberOf(const std::string& publicKeyFile) {
    const auto key = signatures::ReadPublicKey(ReadAll(publicKeyFile));
    return key ? signatures::KeyNumberText(key->Number) : "";
}

}  // namespace

std::string Shell(const std::string& command) {
    // Standard error is joined to the output so that a failure report shows what the tool
    // complained about.
    std::FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    std::string output;
    char block[4096];
    size_t n = 0;
    while (pipe != nullptr && (n = std::fread(block, 1, sizeof block, pipe)) > 0) {
        output.append(block, n);
    }
    // A pipe that could not be opened counts as a failed command, through the status -1.
    const int status = pipe != nullptr ? ::pclose(pipe) : -1;
    if (status != 0) {
        // ADD_FAILURE only records the failure. The throw is what keeps the caller from going on
        // without the file the command should have made.
        ADD_FAILURE() << command << "\n" << output;
        throw std::runtime_error("command failed: " + command);
    }
    return output;
}

// A file that cannot be opened reads as empty.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void WriteAll(const std::string& path, const std::string& bytes) {
    // The temporary stream is closed at the end of this statement, so a command run next sees the
    // whole content.
    std::ofstream(path, std::ios::binary) << bytes;
}

ThrowawayKeys::ThrowawayKeys() {
    std::string pattern = (std::filesystem::temp_directory_path() / "quandrel-test-keys-XXXXXX").string();
    // mkdtemp replaces the X's in place, so the pattern has to be a writable string.
    m_folder = ::mkdtemp(pattern.data());
    m_home = m_folder + "/gnupg";
    std::filesystem::create_directory(m_home);
    // gpg warns about a home that others can access, and Shell would mix that warning into the
    // output it returns.
    std::filesystem::permissions(m_home, std::filesystem::perms::owner_all);
    // The empty passphrase leaves the keys unprotected, so later signing never stops to ask for
    // one.
    const std::string gpg = "gpg --batch --quiet --homedir " + m_home + " --passphrase '' ";
    Shell(gpg + "--quick-gen-key '" + kUserIds[0] + "' ed25519 sign never");
    Shell(gpg + "--quick-gen-key '" + kUserIds[1] + "' ed25519 sign never");
    Shell(gpg + kPast + " --quick-gen-key '" + kUserIds[2] + "' ed25519 sign 1d");
    // This key starts out as valid as A and B; it is revoked only once RevokeR() runs.
    Shell(gpg + "--quick-gen-key '" + kUserIds[3] + "' ed25519 sign never");
    Shell("signify-openbsd -G -n -c 'quandrel test' -p " + SignifyPublicKey() + " -s " + m_folder +
          "/signify.sec");
    Shell("minisign -G -f -W -p " + MinisignPublicKey() + " -s " + m_folder + "/minisign.key < /dev/null");
}

ThrowawayKeys::~ThrowawayKeys() {
    // Not run through Shell, whose exception would end the program if it left a destructor. The
    // agent is stopped before its home is removed.
    std::system(("gpgconf --homedir " + m_home + " --kill all").c_str());
    std::error_code ignored;
    std::filesystem::remove_all(m_folder, ignored);
}

std::string ThrowawayKeys::Fingerprint(char key) const {
    std::istringstream lines(Shell("gpg --batch --homedir " + m_home + " --with-colons --fingerprint '" +
                                   std::string(kUserIds[Index(key)]) + "'"));
    for (std::string line; std::getline(lines, line);) {
        // In gpg's colon format the fingerprint is the tenth field. "fpr" and nine colons make 12
        // characters, so it starts at offset 12 and runs to the next colon. The first such line
        // belongs to the primary key.
        if (line.rfind("fpr:", 0) == 0) {
            return line.substr(12, line.find(':', 12) - 12);
        }
    }
    return "";
}

std::string ThrowawayKeys::UserId(char key) const { return kUserIds[Index(key)]; }

std::string ThrowawayKeys::ExportKeyring(char key, const std::string& name) const {
    const std::string path = m_folder + "/" + name;
    Shell("gpg --batch --homedir " + m_home + " --yes --output " + path + " --export " + Fingerprint(key));
    return path;
}

void ThrowawayKeys::SignOpenPgp(char key, const std::string& how, const std::string& in,
                                const std::string& out) const {
    const std::string mode = how == "clear"   ? "--clearsign"
                             : how == "armor" ? "--armor --detach-sign"
                                              : "--detach-sign";
    // gpg will not sign with an expired key, so E signs under the same faked clock it was made
    // with.
    Shell("gpg --batch --quiet --yes --homedir " + m_home + (key == 'E' ? std::string(" ") + kPast : "") +
          " --local-user " + Fingerprint(key) + " " + mode + " --output " + out + " " + in);
}

void ThrowawayKeys::RevokeR() const {
    // gpg keeps the certificate with its armor line disarmed by a leading colon.
    std::string certificate = ReadAll(m_home + "/openpgp-revocs.d/" + Fingerprint('R') + ".rev");
    // The file has ":-----BEGIN", and erasing one character leaves a normal armor line. Without
    // that marker, erase gets npos and throws std::out_of_range.
    const size_t armor = certificate.find(":-----BEGIN");
    certificate.erase(armor, 1);
    WriteAll(m_folder + "/revocation.asc", certificate);
    // This changes the shared keyring although the method is const: R stays revoked for whatever
    // uses this object afterwards.
    Shell("gpg --batch --quiet --homedir " + m_home + " --import " + m_folder + "/revocation.asc");
}

void ThrowawayKeys::SignSignify(const std::string& in, const std::string& out, bool embedded) const {
    Shell("signify-openbsd -S " + std::string(embedded ? "-e " : "") + "-s " + m_folder + "/signify.sec -m " +
          in + " -x " + out);
}

void ThrowawayKeys::SignMinisign(const std::string& in, const std::string& trustedComment,
                                 bool legacy) const {
    // No output name is given, so minisign writes to its default, the input name with ".minisig"
    // added. The comment is put in single quotes and must not contain one itself.
    Shell("minisign -S " + std::string(legacy ? "-l " : "") + "-s " + m_folder + "/minisign.key -m " + in +
          " -t '" + trustedComment + "' < /dev/null");
}

std::string ThrowawayKeys::SignifyKeyNumber() const { return KeyNumberOf(SignifyPublicKey()); }
std::string ThrowawayKeys::MinisignKeyNumber() const { return KeyNumberOf(MinisignPublicKey()); }

}  // namespace quandrel::testing_keys
