#include <gtest/gtest.h>

#include "gathor/base/clock.h"
#include "gathor/base/date_time.h"

namespace gathor {
namespace {

TEST(GathorDateTime, CalendarArithmeticAcrossMonthsAndLeapDays) {
    const DateTime t{2024, 2, 28, 23, 30, 0};
    EXPECT_EQ(t.AddHours(1), (DateTime{2024, 2, 29, 0, 30, 0}));
    EXPECT_EQ(t.AddDays(2), (DateTime{2024, 3, 1, 23, 30, 0}));
    EXPECT_EQ((DateTime{2023, 12, 31, 23, 59, 59}).AddSeconds(1), (DateTime{2024, 1, 1, 0, 0, 0}));
    EXPECT_EQ(DateTime::FromSerialSeconds(t.ToSerialSeconds()), t);
    EXPECT_FALSE((DateTime{2023, 2, 29, 0, 0, 0}).IsValid());
    EXPECT_TRUE((DateTime{2024, 2, 29, 0, 0, 0}).IsValid());
    EXPECT_EQ((DateTime{2024, 11, 5, 13, 0, 7}).ToString(), "05.11.2024 13:00:07");
}

TEST(GathorClock, VirtualClockMovesOnlyWhenSlept) {
    VirtualClock clock({2024, 3, 1, 10, 0, 0});
    EXPECT_EQ(clock.Now().count(), 0);
    clock.Sleep(std::chrono::milliseconds(1500));
    clock.Sleep(Clock::Duration(-5));
    EXPECT_EQ(clock.Now(), std::chrono::milliseconds(1500));
    EXPECT_EQ(clock.LocalNow(), (DateTime{2024, 3, 1, 10, 0, 1}));
    clock.SetLocalNow({2024, 3, 2, 0, 0, 0});
    clock.Advance(std::chrono::seconds(61));
    EXPECT_EQ(clock.LocalNow(), (DateTime{2024, 3, 2, 0, 1, 1}));
}

}  // namespace
}  // namespace gathor
