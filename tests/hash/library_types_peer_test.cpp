// The further types against independent tools that Debian ships (coreutils' sha*sum and b2sum,
// b3sum, xxhsum, Python's hashlib) on a few hundred random inputs from 0 bytes to several MiB, each
// hashed as a file and fed in uneven pieces; CRC-32C against a bitwise reference.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "hash/crc32c.h"
#include "hash/formats.h"
#include "hash/hash_types.h"
#include "vector_file.h"

using namespace quandrel;

namespace {

// The random inputs, written once to a temporary folder for the tools to read.
class RandomInputs {
public:
    // Builds 304 inputs: 261 short ones of 0 to 260 bytes, 40 of random length and 3 of more than
    // 1 MiB. Entry i of m_paths and entry i of m_data hold the same bytes, and the tests rely on
    // that pairing.
    RandomInputs() {
        // mkdtemp overwrites the six X's in place, so this has to be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/quandrel-peers-XXXXXX";
        m_folder = mkdtemp(pattern);
        // The fixed seed gives the same lengths and bytes on every run, so a failing size can be
        // reproduced.
        std::mt19937 random(20261216);
        std::vector<size_t> sizes;
        for (size_t n = 0; n <= 260; ++n) {  // every length through a few blocks of every type
            sizes.push_back(n);
        }
        for (int i = 0; i < 40; ++i) {
            sizes.push_back(std::uniform_int_distribution<size_t>(261, 300000)(random));
        }
        // 1048589, 2621441 and 3145727 bytes: odd lengths, so that large inputs also end in a
        // partial block.
        for (size_t n : {(1u << 20) + 13, (5u << 19) + 1, (3u << 20) - 1}) {
            sizes.push_back(n);
        }
        for (size_t i = 0; i < sizes.size(); ++i) {
            std::string data(sizes[i], '\0');
            for (char& c : data) {
                c = static_cast<char>(random());
            }
            const std::string path = m_folder + "/in" + std::to_string(i);
            // The temporary stream is destroyed at the end of this statement, which flushes and
            // closes the file before a tool opens it.
            std::ofstream(path, std::ios::binary) << data;
            m_paths.push_back(path);
            // Moving has to come after the write above, since it leaves data without its contents.
            m_data.push_back(std::move(data));
        }
    }
    ~RandomInputs() { std::filesystem::remove_all(m_folder); }

    const std::vector<std::string>& Paths() const { return m_paths; }
    const std::vector<std::string>& Data() const { return m_data; }
    // Each path is preceded by a space, so the list can be appended straight to a command. The
    // paths go to the shell unquoted. Their order is the order in which digests are expected back.
    std::string PathList() const {
        std::string list;
        for (const std::string& path : m_paths) {
            list += " " + path;
        }
        return list;
    }

private:
    std::string m_folder;
    std::vector<std::string> m_paths;
    std::vector<std::string> m_data;
};

// Built on the first call and shared by the tests of this program; the folder is removed when the
// static object is destroyed at exit.
const RandomInputs& Inputs() {
    static const RandomInputs inputs;
    return inputs;
}

// Runs the command and returns the lowercase hex digest of each output line: the first word, or,
// in the tagged form "NAME (file) = digest", the last.
std::vector<std::string> ToolDigests(const std::string& command) {
    std::vector<std::string> digests;
    // Standard error stays apart: xxhsum writes its progress there.
    FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r");
    if (pipe == nullptr) {
        ADD_FAILURE() << "cannot run " << command;
        return digests;
    }
    std::string output;
    char buffer[4096];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
        output.append(buffer, n);
    }
    // pclose waits for the command and returns its exit status. A failure is recorded, but the
    // lines read so far are still returned.
    const int status = pclose(pipe);
    EXPECT_EQ(status, 0) << command << " failed (is the tool installed? ./test installs it)";
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        // "SHA256 (f) = ab12" gives "ab12", three characters past the match; "ab12  f" is cut at
        // its first space. A line with no space at all is kept whole, because find then returns
        // npos.
        const size_t tagged = line.rfind(" = ");
        digests.push_back(tagged != std::string::npos ? line.substr(tagged + 3)
                                                      : line.substr(0, line.find(' ')));
    }
    return digests;
}

// Our digest of the data, fed in pieces of random lengths (1 byte to a few KiB, and now and then
// several at once).
std::string DigestInPieces(THashClass cls, const std::string& data, std::mt19937& random) {
    auto hash = cls->Create();
    hash->Reset();
    for (size_t pos = 0; pos < data.size();) {
        const size_t cap = random() % 8 == 0 ? 300000 : 5000;
        // At least one byte is taken each time, so the loop ends, and never more than remains.
        // Empty data skips the loop and goes from Reset straight to Finish.
        const size_t n = std::min(data.size() - pos, std::uniform_int_distribution<size_t>(1, cap)(random));
        hash->Update(data.data() + pos, static_cast<int32_t>(n));
        pos += n;
    }
    hash->Finish();
    return EncodeDigest(std::string(reinterpret_cast<const char*>(hash->DigestBytes()), hash->DigestSize()),
                        FormatHexLower);
}

struct ToolCase {
    const char* TypeName;
    std::string Command;  // followed by the paths of the inputs
};

// GoogleTest finds this by argument-dependent lookup and prints it for a failing parameter.
void PrintTo(const ToolCase& c, std::ostream* out) { *out << c.TypeName << " against " << c.Command; }

// With -c, sys.argv[0] is "-c", so the algorithm name appended after the trailing space becomes
// sys.argv[1] and the input paths start at sys.argv[2].
const char* const kPythonHashlib =
    "python3 -c 'import hashlib, sys\n"
    "for path in sys.argv[2:]:\n"
    "    print(hashlib.new(sys.argv[1], open(path, \"rb\").read()).hexdigest())' ";

class LibraryTypesAgainstTools : public testing::TestWithParam<ToolCase> {};

TEST_P(LibraryTypesAgainstTools, FilesAndUnevenPiecesMatchTheTool) {
    const ToolCase& c = GetParam();
    const THashClass cls = FindHashTypeByDisplayName(c.TypeName);
    ASSERT_NE(cls, nullptr) << c.TypeName;
    const std::vector<std::string> expected = ToolDigests(c.Command + Inputs().PathList());
    // Digests are matched to inputs by position alone, so a missing or extra output line must stop
    // the test before the loop indexes both lists.
    ASSERT_EQ(expected.size(), Inputs().Paths().size()) << c.Command;
    std::mt19937 random(7);
    for (size_t i = 0; i < expected.size(); ++i) {
        const std::string& data = Inputs().Data()[i];
        EXPECT_EQ(cls->HashFile(Inputs().Paths()[i], FormatHexLower), expected[i]) << data.size() << " bytes";
        EXPECT_EQ(DigestInPieces(cls, data, random), expected[i]) << data.size() << " bytes in pieces";
    }
}

INSTANTIATE_TEST_SUITE_P(Tools, LibraryTypesAgainstTools,
                         testing::Values(ToolCase{"SHA-224", "sha224sum"}, ToolCase{"SHA-256", "sha256sum"},
                                         ToolCase{"SHA-384", "sha384sum"}, ToolCase{"SHA-512", "sha512sum"},
                                         ToolCase{"SHA-512/224", std::string(kPythonHashlib) + "sha512_224"},
                                         ToolCase{"SHA-512/256", std::string(kPythonHashlib) + "sha512_256"},
                                         ToolCase{"SHA3-224", std::string(kPythonHashlib) + "sha3_224"},
                                         ToolCase{"SHA3-256", std::string(kPythonHashlib) + "sha3_256"},
                                         ToolCase{"SHA3-384", std::string(kPythonHashlib) + "sha3_384"},
                                         ToolCase{"SHA3-512", std::string(kPythonHashlib) + "sha3_512"},
                                         ToolCase{"BLAKE2s-256", std::string(kPythonHashlib) + "blake2s"},
                                         ToolCase{"BLAKE2b-512", "b2sum"},
                                         ToolCase{"BLAKE3", "b3sum --no-names"},
                                         ToolCase{"XXH64", "xxhsum -H1"}, ToolCase{"XXH3-128", "xxhsum -H2"},
                                         ToolCase{"XXH3-64", "xxhsum -H3"}),
                         [](const testing::TestParamInfo<ToolCase>& info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, and they must be unique: "SHA-512/224" becomes
                             // "SHA_512_224".
                             std::string name = info.param.TypeName;
                             for (char& ch : name) {
                                 ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                             }
                             return name;
                         });

// CRC-32C one bit at a time, straight from its definition.
uint32_t BitwiseCrc32c(const std::string& data) {
    uint32_t crc = 0xFFFFFFFF;
    // The unsigned type matters: a signed char of 0x80 would be widened to 0xFFFFFF80 and disturb
    // the upper 24 bits.
    for (unsigned char byte : data) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit) {
            // Bits leave at the low end, so the register shifts right and the constant is XORed in
            // when the bit shifted out was 1.
            crc = (crc & 1) ? (crc >> 1) ^ 0x82F63B78 : crc >> 1;
        }
    }
    // Empty data leaves the register at 0xFFFFFFFF, so the result is 0.
    return ~crc;
}

TEST(Crc32c, MatchesTheBitwiseDefinitionMostSignificantByteFirst) {
    const THashClass cls = &ClassOf<THash_CRC32C>();
    std::mt19937 random(11);
    for (size_t i = 0; i < Inputs().Data().size(); ++i) {
        const std::string& data = Inputs().Data()[i];
        // Eight hex digits and the terminating null; %08x keeps leading zeros, so empty input is
        // expected as "00000000".
        char expected[9];
        std::snprintf(expected, sizeof expected, "%08x", BitwiseCrc32c(data));
        EXPECT_EQ(cls->HashFile(Inputs().Paths()[i], FormatHexLower), expected) << data.size() << " bytes";
        EXPECT_EQ(DigestInPieces(cls, data, random), expected) << data.size() << " bytes in pieces";
    }
}

}  // namespace
