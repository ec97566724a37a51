// The one source of time for Teplix: every wait, time-out and "now" goes through a Clock,
// so tests run the meter's long retry loops in virtual time.
#pragma once

#include <chrono>
#include <mutex>

#include "date_time.h"

namespace teplix {

class Clock {
  public:
    using Millis = std::chrono::milliseconds;
    virtual ~Clock() = default;

    // Monotonic time since an arbitrary origin; only differences are meaningful.
    virtual Millis Now() const = 0;
    virtual void Sleep(Millis duration) = 0;
    // The wall-clock "now" in local time, as a plain calendar date-time.
    virtual DateTime LocalNow() const = 0;
};

class SystemClock final : public Clock {
  public:
    Millis Now() const override;
    void Sleep(Millis duration) override;
    DateTime LocalNow() const override;
};

// Time moves only when someone sleeps or the test advances it. Thread-safe.
class VirtualClock final : public Clock {
  public:
    explicit VirtualClock(DateTime start = {2026, 1, 1, 0, 0, 0}) : start_(start) {}

    Millis Now() const override;
    void Sleep(Millis duration) override;
    DateTime LocalNow() const override;

    void Advance(Millis duration) { Sleep(duration); }
    void SetLocalNow(DateTime now);

  private:
    mutable std::mutex mutex_;
    DateTime start_;
    Millis elapsed_{0};
    Millis startOffset_{0};  // elapsed_ at the moment start_ was set
};

}  // namespace teplix
