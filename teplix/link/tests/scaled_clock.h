// A clock for tests against simulators that run in real time on pseudo-terminals: its time
// runs `scale` times faster than the real one, so a program's long waits (a dial's minute)
// take a fraction of it while the simulator's answers still arrive between them.
#pragma once

#include <chrono>
#include <thread>

#include "teplix/base/platform_names.h"

namespace teplix::testing {

class ScaledClock final : public Clock {
  public:
    explicit ScaledClock(int scale) : scale_(scale), start_(std::chrono::steady_clock::now()) {}

    Duration Now() const override {
        return std::chrono::duration_cast<Duration>(std::chrono::steady_clock::now() - start_) *
               scale_;
    }
    void Sleep(Duration duration) override { std::this_thread::sleep_for(duration / scale_); }
    DateTime LocalNow() const override { return system_.LocalNow(); }

  private:
    int scale_;
    std::chrono::steady_clock::time_point start_;
    SystemClock system_;
};

}  // namespace teplix::testing
