// The one source of time: every wait, sleep, time-out and "now" goes through a Clock, so tests
// run the meter's retry loops, dial loops and polling cycles in virtual time.
#pragma once

#include <chrono>
#include <mutex>

#include "platform/date_time.h"

namespace platform {

class Clock {
  public:
    // Microseconds, so that a paced line at 115200 bit/s (87 us a byte) can be modelled;
    // waits in milliseconds convert to it implicitly.
    using Duration = std::chrono::microseconds;
    using Millis = std::chrono::milliseconds;
    virtual ~Clock() = default;

    // Monotonic time since an arbitrary origin; only differences are meaningful.
    virtual Duration Now() const = 0;
    virtual void Sleep(Duration duration) = 0;
    // The wall-clock "now" in local time, as a plain calendar date-time.
    virtual DateTime LocalNow() const = 0;
};

class SystemClock final : public Clock {
  public:
    Duration Now() const override;
    void Sleep(Duration duration) override;
    DateTime LocalNow() const override;
};

// Time moves only when someone sleeps or the test advances it. Thread-safe.
class VirtualClock final : public Clock {
  public:
    explicit VirtualClock(DateTime start = {2026, 1, 1, 0, 0, 0}) : start_(start) {}

    Duration Now() const override;
    void Sleep(Duration duration) override;
    DateTime LocalNow() const override;

    void Advance(Duration duration) { Sleep(duration); }
    void SetLocalNow(DateTime now);

  private:
    mutable std::mutex mutex_;
    DateTime start_;
    Duration elapsed_{0};
    Duration startOffset_{0};  // elapsed_ at the moment start_ was set
};

}  // namespace platform
