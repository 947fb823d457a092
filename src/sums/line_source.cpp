/*
 * Cuts a stream into lines: Next takes bytes from the current block up to a line feed and calls
 * Fill for another block when the current one is used up, so a line may be pieced together from
 * several blocks.
 */
#include "sums/line_source.h"

#include <cstring>

namespace quandrel::sums {

bool LineSource::Fill() {
    if (m_ended) {
        return false;
    }
    const int64_t n = m_stream.Read(m_block.data(), static_cast<int64_t>(m_block.size()));
    m_position = 0;
    m_length = n > 0 ? static_cast<size_t>(n) : 0;
    m_ended = n <= 0;
    return !m_ended;
}

bool LineSource::Next(std::string& line, bool& tooLong) {
    line.clear();
    tooLong = false;
    bool any = false;
    for (;;) {
        if (m_position == m_length && !Fill()) {
            // The last line counts even without a line feed; after a final line feed no further
            // empty line follows.
            if (any) {
                ++m_lineNumber;
            }
            return any;
        }
        any = true;
        const uint8_t* start = m_block.data() + m_position;
        const size_t available = m_length - m_position;
        const void* found = std::memchr(start, '\n', available);
        const size_t take =
            found != nullptr ? static_cast<size_t>(static_cast<const uint8_t*>(found) - start) : available;
        if (!tooLong) {
            // 65536 bytes still fit, one more does not; the rest of the line is then skipped up to
            // its line feed.
            if (line.size() + take > kLineLimit) {
                tooLong = true;
                line.clear();
                line.shrink_to_fit();
            } else {
                line.append(reinterpret_cast<const char*>(start), take);
            }
        }
        m_position += take;
        if (found != nullptr) {
            ++m_position;
            ++m_lineNumber;
            return true;
        }
    }
}

}  // namespace quandrel::sums
