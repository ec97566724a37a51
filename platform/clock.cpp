#include "platform/clock.h"

#include <ctime>
#include <thread>

namespace platform {

Clock::Duration SystemClock::Now() const {
    return std::chrono::duration_cast<Duration>(
        std::chrono::steady_clock::now().time_since_epoch());
}

void SystemClock::Sleep(Duration duration) {
    if (duration.count() > 0) std::this_thread::sleep_for(duration);
}

DateTime SystemClock::LocalNow() const {
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

Clock::Duration VirtualClock::Now() const {
    std::lock_guard lock(mutex_);
    return elapsed_;
}

void VirtualClock::Sleep(Duration duration) {
    if (duration.count() <= 0) return;
    std::lock_guard lock(mutex_);
    elapsed_ += duration;
}

DateTime VirtualClock::LocalNow() const {
    std::lock_guard lock(mutex_);
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(elapsed_ - startOffset_);
    return start_.AddSeconds(seconds.count());
}

void VirtualClock::SetLocalNow(DateTime now) {
    std::lock_guard lock(mutex_);
    start_ = now;
    startOffset_ = elapsed_;
}

}  // namespace platform
