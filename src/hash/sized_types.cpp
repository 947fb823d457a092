/*
 * Maps a BLAKE2b or BLAKE3 type and a byte length to a class value for that length. SizedVariant
 * checks family and range, then returns either the listed type or an entry of a per-family table
 * built on first use. Each entry carries a factory that creates a hash object of its length.
 * Building a table does not open libb2; constructing the first BLAKE2b object does, and throws if
 * the library or a function is missing.
 */
#include "hash/sized_types.h"

#include <blake2.h>

#include <array>
#include <cstring>
#include <string>
#include <utility>

#include "hash/blake3.h"
#include "hash/openssl_digests.h"
#include "hash/shared_library.h"

namespace quandrel {

namespace {

// libb2's functions, loaded by the first BLAKE2b of a chosen length in a run.
struct Blake2Library {
    // Must stay the first member: the three pointers below are initialized from it, in declaration
    // order.
    SharedLibrary Library{QUANDREL_B2_SONAME};
    decltype(&blake2b_init) Init = Library.Function<decltype(&blake2b_init)>("blake2b_init");
    decltype(&blake2b_update) Update = Library.Function<decltype(&blake2b_update)>("blake2b_update");
    decltype(&blake2b_final) Final = Library.Function<decltype(&blake2b_final)>("blake2b_final");
};

const Blake2Library& Blake2() {
    static const Blake2Library library;
    return library;
}

// BLAKE2b of a chosen length from libb2 (OpenSSL's libcrypto 3.0 offers only the 64-byte one).
class TBlake2bSized final : public THash {
public:
    explicit TBlake2bSized(int32_t bytes) : m_bytes(bytes), m_library(Blake2()) {
        // Error covers the library and all three functions, so once construction succeeds the
        // methods below can call the pointers without testing them.
        if (!m_library.Library.Error().empty()) {
            throw EHashUnavailable("BLAKE2b-" + std::to_string(bytes * 8) +
                                   " cannot be computed: " + m_library.Library.Error());
        }
    }
    // BLAKE2b mixes the digest length into its initial state, so a 32-byte digest is not the first
    // half of the 64-byte one.
    void Reset() override { m_library.Init(&m_state, static_cast<size_t>(m_bytes)); }
    void UpdatePieces(const uint8_t* pieces, int64_t length) override {
        m_library.Update(&m_state, pieces, static_cast<size_t>(length));
    }
    void Finish() override {
        m_library.Final(&m_state, m_digest, static_cast<size_t>(m_bytes));
        // The cleared state is no longer a started hash; Reset has to run before more data is
        // added.
        std::memset(&m_state, 0, sizeof m_state);
    }
    const uint8_t* DigestBytes() const override { return m_digest; }
    int32_t DigestSize() const override { return m_bytes; }

protected:
    void Absorb(const uint8_t* data, int32_t length, uint8_t) override {
        m_library.Update(&m_state, data, static_cast<size_t>(length));
    }

private:
    int32_t m_bytes;
    const Blake2Library& m_library;
    blake2b_state m_state{};
    uint8_t m_digest[kMaxBlake2bBytes] = {};
};

// BLAKE3 with an extended output: the same tree, more output blocks from its root.
class TBlake3Sized final : public THash_BLAKE3 {
public:
    explicit TBlake3Sized(int32_t bytes) : m_bytes(bytes) {}
    void Finish() override { FinishOutput(m_digest, static_cast<size_t>(m_bytes)); }
    const uint8_t* DigestBytes() const override { return m_digest; }
    int32_t DigestSize() const override { return m_bytes; }

private:
    int32_t m_bytes;
    uint8_t m_digest[kMaxBlake3Bytes] = {};
};

// A factory is a plain function pointer without arguments, so the length has to be part of its
// type.
template <class T, int32_t Bytes>
std::unique_ptr<THash> Make() {
    return std::make_unique<T>(Bytes);
}

// One class value per length, with a class name that says the length in bits, as b2sum's tag does
// ("THash_BLAKE2b-256" reads as the tag "BLAKE2b-256").
template <class T, int32_t Count>
class SizedTable {
public:
    explicit SizedTable(const char* family) { Fill(family, std::make_integer_sequence<int32_t, Count>{}); }
    // Valid for 1 to Count only and not checked here; SizedVariant tests the range first. Length
    // 32 is entry 31, named "THash_BLAKE2b-256" in the BLAKE2b table.
    THashClass Get(int32_t bytes) const { return &m_classes[static_cast<size_t>(bytes - 1)]; }

private:
    template <int32_t... I>
    void Fill(const char* family, std::integer_sequence<int32_t, I...>) {
        constexpr std::unique_ptr<THash> (*kFactories[])() = {&Make<T, I + 1>...};
        for (int32_t i = 0; i < Count; ++i) {
            m_names[i] = std::string("THash_") + family + "-" + std::to_string((i + 1) * 8);
            // ClassName points into m_names, so the table must stay where it was built; the
            // function-local statics below ensure that.
            m_classes[i] = HashClass{m_names[i].c_str(), i + 1, kFactories[i], true};
        }
    }

    std::array<std::string, Count> m_names;
    std::array<HashClass, Count> m_classes;
};

const SizedTable<TBlake2bSized, kMaxBlake2bBytes>& Blake2bTable() {
    static const SizedTable<TBlake2bSized, kMaxBlake2bBytes> table("BLAKE2b");
    return table;
}

const SizedTable<TBlake3Sized, kMaxBlake3Bytes>& Blake3Table() {
    static const SizedTable<TBlake3Sized, kMaxBlake3Bytes> table("BLAKE3");
    return table;
}

bool StartsWith(const char* text, const char* start) {
    return std::strncmp(text, start, std::strlen(start)) == 0;
}

}  // namespace

// Sized classes are recognized by name prefix, so the names built in Fill must keep this form.
bool IsBlake2bFamily(THashClass cls) {
    return cls != nullptr &&
           (cls == &ClassOf<THash_BLAKE2b512>() || StartsWith(cls->ClassName, "THash_BLAKE2b-"));
}

bool IsBlake3Family(THashClass cls) {
    return cls != nullptr && (cls == &ClassOf<THash_BLAKE3>() || StartsWith(cls->ClassName, "THash_BLAKE3-"));
}

THashClass SizedVariant(THashClass cls, int32_t bytes) {
    if (IsBlake2bFamily(cls) && bytes >= 1 && bytes <= kMaxBlake2bBytes) {
        // The default length yields the listed type, so each length has one class address.
        // Starting from BLAKE2b-256, 64 leads back to the listed type, while 65 falls through to
        // null.
        return bytes == kMaxBlake2bBytes ? &ClassOf<THash_BLAKE2b512>() : Blake2bTable().Get(bytes);
    }
    if (IsBlake3Family(cls) && bytes >= 1 && bytes <= kMaxBlake3Bytes) {
        return bytes == THash_BLAKE3::kDigestSize ? &ClassOf<THash_BLAKE3>() : Blake3Table().Get(bytes);
    }
    return nullptr;
}

}  // namespace quandrel
