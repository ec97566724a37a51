#include "platform/date_time.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(DateTime, ValidityFollowsTheCalendar) {
    EXPECT_TRUE((DateTime{2024, 2, 29, 23, 59, 59}.IsValid()));
    EXPECT_FALSE((DateTime{2023, 2, 29}.IsValid()));
    EXPECT_FALSE((DateTime{1900, 2, 29}.IsValid()));
    EXPECT_TRUE((DateTime{2000, 2, 29}.IsValid()));
    EXPECT_FALSE((DateTime{2024, 4, 31}.IsValid()));
    EXPECT_FALSE((DateTime{2024, 13, 1}.IsValid()));
    EXPECT_FALSE((DateTime{2024, 0, 1}.IsValid()));
    EXPECT_FALSE((DateTime{2024, 1, 0}.IsValid()));
    EXPECT_FALSE((DateTime{2024, 1, 1, 24}.IsValid()));
}

TEST(DateTime, ArithmeticIsCalendarArithmetic) {
    const DateTime t{2026, 3, 29, 0};  // a daylight-saving night in Europe: still 24 hours here
    EXPECT_EQ(t.AddHours(24), (DateTime{2026, 3, 30, 0}));
    EXPECT_EQ((DateTime{2024, 2, 28, 23}.AddHours(1)), (DateTime{2024, 2, 29, 0}));
    EXPECT_EQ((DateTime{2024, 2, 28, 23, 30}.AddDays(2)), (DateTime{2024, 3, 1, 23, 30}));
    EXPECT_EQ((DateTime{2024, 2, 29, 17, 5}.StartOfDay()), (DateTime{2024, 2, 29}));
    EXPECT_EQ((DateTime{1999, 12, 31, 23}.AddHours(1)), (DateTime{2000, 1, 1, 0}));
    EXPECT_EQ((DateTime{2000, 1, 1}.AddSeconds(-1)), (DateTime{1999, 12, 31, 23, 59, 59}));
    EXPECT_EQ((DateTime{1970, 1, 1}.ToSerialSeconds()), 0);
    EXPECT_EQ((DateTime{1969, 12, 31, 23, 59, 59}.ToSerialSeconds()), -1);
    for (std::int64_t s : {std::int64_t{-86401}, std::int64_t{0}, std::int64_t{951782400},
                           std::int64_t{4102444799}}) {
        EXPECT_EQ(DateTime::FromSerialSeconds(s).ToSerialSeconds(), s);
    }
}

TEST(DateTime, WeekdayFormatAndOrder) {
    EXPECT_EQ((DateTime{1970, 1, 1}.DayOfWeek()), 4);
    EXPECT_EQ((DateTime{2026, 12, 24}.DayOfWeek()), 4);
    EXPECT_EQ((DateTime{1969, 12, 28}.DayOfWeek()), 0);
    EXPECT_EQ((DateTime{2007, 6, 15, 23, 5, 9}.Format("%d.%m.%Y %H:%M:%S %y %%")),
              "15.06.2007 23:05:09 07 %");
    EXPECT_EQ((DateTime{2024, 11, 5, 13, 0, 7}.ToString()), "05.11.2024 13:00:07");
    EXPECT_LT((DateTime{2007, 6, 15, 22}), (DateTime{2007, 6, 15, 23}));
    EXPECT_LT((DateTime{2006, 12, 31, 23}), (DateTime{2007, 1, 1, 0}));
}

}  // namespace
}  // namespace platform
