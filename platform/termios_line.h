// A serial line on Linux: termios with CMSPAR for mark and space parity, termios2 for any speed,
// non-blocking I/O and poll() against the total and inter-byte deadlines of the budgets.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/clock.h"
#include "platform/line_settings.h"

namespace platform {

class TermiosLine final {
  public:
    // Opens a terminal device for this program alone; nullptr when it does not exist, is no
    // terminal or is in use. The clock must run in real time: the waits are poll()'s.
    static std::unique_ptr<TermiosLine> Open(const std::string& path, Clock& clock);
    ~TermiosLine();
    TermiosLine(const TermiosLine&) = delete;
    TermiosLine& operator=(const TermiosLine&) = delete;

    // Applied after bytes already written have left, so they keep the parity they were sent with.
    bool ApplySettings(const LineSettings& settings);
    bool ApplyTimeouts(const LineTimeouts& timeouts);
    bool SetQueueSizes(std::size_t input, std::size_t output);
    // Return the number of bytes transferred within the budgets.
    std::size_t Read(std::uint8_t* buffer, std::size_t count);
    std::size_t Write(const std::uint8_t* data, std::size_t count);
    // Waits until a byte can be read or `limit` has passed; true when one can.
    bool WaitReadable(Clock::Duration limit);
    // Discards both queues.
    bool Purge();
    bool ClearErrors();

  private:
    TermiosLine(int fd, Clock& clock) : fd_(fd), clock_(clock) {}
    // Waits until the descriptor is ready for events or the deadline passes.
    bool WaitUntil(short events, Clock::Duration deadline);

    int fd_;
    Clock& clock_;
    LineTimeouts timeouts_;
};

}  // namespace platform
