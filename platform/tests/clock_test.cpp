#include "platform/clock.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace platform {
namespace {

using namespace std::chrono_literals;

TEST(VirtualClock, SleepingMovesTimeAndTheCalendar) {
    VirtualClock clock({2026, 12, 31, 23, 59, 30});
    EXPECT_EQ(clock.Now(), 0ms);
    clock.Sleep(1000ms);
    clock.Sleep(-5ms);  // negative waits do not turn time back
    EXPECT_EQ(clock.Now(), 1000ms);
    clock.Sleep(87us);  // one byte at 115200 bit/s: microseconds count, the calendar keeps seconds
    EXPECT_EQ(clock.Now(), 1000ms + 87us);
    EXPECT_EQ(clock.LocalNow(), (DateTime{2026, 12, 31, 23, 59, 31}));
    clock.Advance(28s - 87us);
    EXPECT_EQ(clock.LocalNow(), (DateTime{2026, 12, 31, 23, 59, 59}));
    clock.Advance(1s);
    EXPECT_EQ(clock.LocalNow(), (DateTime{2027, 1, 1, 0, 0, 0}));
    clock.SetLocalNow({2030, 6, 1, 12});
    clock.Advance(3600s);
    EXPECT_EQ(clock.LocalNow(), (DateTime{2030, 6, 1, 13}));
}

TEST(VirtualClock, IsSafeToShareBetweenThreads) {
    VirtualClock clock;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 1000; ++i) clock.Sleep(1ms);
        });
    }
    for (auto& th : threads) th.join();
    EXPECT_EQ(clock.Now(), 4000ms);
}

TEST(SystemClock, IsMonotonicAndSleeps) {
    SystemClock clock;
    const auto before = clock.Now();
    clock.Sleep(2ms);
    EXPECT_GE(clock.Now() - before, 2ms);
    EXPECT_TRUE(clock.LocalNow().IsValid());
}

}  // namespace
}  // namespace platform
