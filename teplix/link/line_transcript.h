// One place sees every byte on the meter line: a transcript of direction, time and hex that
// turns a field fault into a replay fixture. Off unless a sink is set on the port.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <ostream>

#include "teplix/base/platform_names.h"

namespace teplix {

class LineTranscript {
  public:
    enum class Direction { Sent, Received };
    virtual ~LineTranscript() = default;
    virtual void Record(Direction direction, const std::uint8_t* data, std::size_t size) = 0;
};

// Lines like "   1234 ms >> 00 00 00" (sent) and "   1289 ms << 70" (received).
class HexTranscript final : public LineTranscript {
  public:
    HexTranscript(std::ostream& out, Clock& clock)
        : out_(out), clock_(clock), start_(clock.Now()) {}
    void Record(Direction direction, const std::uint8_t* data, std::size_t size) override;

  private:
    std::mutex mutex_;
    std::ostream& out_;
    Clock& clock_;
    Clock::Duration start_;
};

}  // namespace teplix
