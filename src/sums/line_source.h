// Lines of a list, read from a stream in blocks: memory stays bounded however long the list or
// its lines are. A line longer than kLineLimit is handed on empty and marked too long.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "hash/hash.h"

namespace quandrel::sums {

class LineSource {
public:
    static constexpr size_t kLineLimit = size_t{64} << 10;

    explicit LineSource(TStream& stream) : m_stream(stream), m_block(size_t{64} << 10) {}

    // The next line without its line feed; false at the end of the stream. Throws what the
    // stream's Read throws.
    bool Next(std::string& line, bool& tooLong);
    // The number of the line last returned, from 1.
    uint64_t LineNumber() const { return m_lineNumber; }

private:
    bool Fill();

    TStream& m_stream;
    std::vector<uint8_t> m_block;
    size_t m_position = 0;
    size_t m_length = 0;
    bool m_ended = false;
    uint64_t m_lineNumber = 0;
};

}  // namespace quandrel::sums
