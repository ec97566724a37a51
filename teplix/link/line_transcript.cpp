#include "teplix/link/line_transcript.h"

#include <cstdio>
#include <string>

namespace teplix {

void HexTranscript::Record(Direction direction, const std::uint8_t* data, std::size_t size) {
    char head[48];
    std::snprintf(head, sizeof head, "%7lld ms %s",
                  static_cast<long long>(
                      std::chrono::duration_cast<Clock::Millis>(clock_.Now() - start_).count()),
                  direction == Direction::Sent ? ">>" : "<<");
    std::string line = head;
    static constexpr char kHex[] = "0123456789ABCDEF";
    for (std::size_t i = 0; i < size; ++i) {
        line += ' ';
        line += kHex[data[i] >> 4];
        line += kHex[data[i] & 0x0F];
    }
    std::lock_guard lock(mutex_);
    // Flushed line by line: a run that is killed keeps the transcript up to its last byte.
    out_ << line << '\n' << std::flush;
}

}  // namespace teplix
