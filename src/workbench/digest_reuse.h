// Digests kept for one command-line run: its records create the checksum of the same file again and
// again (once per record), and a file that is unchanged since it was hashed with a type gives that
// digest without being read anew.
#pragma once

#include <optional>
#include <vector>

#include "hash/hash.h"
#include "workbench/file_access.h"

namespace quandrel {

class DigestReuse {
public:
    // Keeps digests from now until Stop; nothing is kept or found outside a run.
    void Start() {
        m_active = true;
        m_digests.clear();
    }
    void Stop() {
        m_active = false;
        m_digests.clear();
    }
    bool Active() const { return m_active; }

    // The digest of the file in this state with the class, if it was hashed so in this run.
    const ByteString* Find(const FileIdentity& file, THashClass cls) const {
        for (const Entry& entry : m_digests) {
            if (entry.File == file && entry.Class == cls) {
                return &entry.Digest;
            }
        }
        return nullptr;
    }
    void Remember(const FileIdentity& file, THashClass cls, const ByteString& digest) {
        if (m_active && !Find(file, cls)) {
            m_digests.push_back({file, cls, digest});
        }
    }

private:
    struct Entry {
        FileIdentity File;
        THashClass Class;
        ByteString Digest;
    };
    bool m_active = false;
    std::vector<Entry> m_digests;
};

}  // namespace quandrel
