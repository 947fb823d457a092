// Peer implementations and reference loops measured beside Quandrel's own types, in the same run.
// Each bench source registers its contenders with QUANDREL_CONTENDER at static initialisation.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct Contender {
    std::string TypeName;  // display name of the Quandrel type it is compared with
    std::string Name;      // e.g. "OpenSSL", "libmhash", "byte-table loop"
    // Hashes the whole buffer (one call per measurement).
    void (*Hash)(const uint8_t* data, size_t size);
    // The goal: Quandrel's speed divided by this contender's speed must reach it. 0 = no goal
    // (measured for information only). A scale (e.g. 3/5 for 5-pass against 3-pass HAVAL) is
    // applied to the contender's speed before the ratio is taken.
    double Goal = 0;
    double Scale = 1;
};

std::vector<Contender>& Contenders();

struct ContenderRegistration {
    explicit ContenderRegistration(Contender c) { Contenders().push_back(std::move(c)); }
};

#define QUANDREL_CONTENDER_CAT2(a, b) a##b
#define QUANDREL_CONTENDER_CAT(a, b) QUANDREL_CONTENDER_CAT2(a, b)
#define QUANDREL_CONTENDER(...) \
    static ContenderRegistration QUANDREL_CONTENDER_CAT(contender_, __LINE__)(Contender{__VA_ARGS__})
