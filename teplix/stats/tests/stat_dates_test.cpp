// The date list of a statistics window and reading its texts back.
#include "teplix/stats/stat_dates.h"

#include <gtest/gtest.h>

#include "fixtures.h"

namespace teplix {
namespace {

StatRecord At(int day, int hour) {
    testing::ArchiveFields f;
    f.day = day;
    f.month = 6;
    f.year = 7;
    f.hour = hour;
    return testing::Record(f);
}

TEST(StatisticsDates, EachDayOnceWithoutTheClosingMidnight) {
    testing::ArchiveFields bad;
    bad.day = 31;
    bad.month = 2;
    bad.hour = 5;
    const std::vector<StatRecord> records{
        At(14, 23), At(15, 0), At(15, 1), At(15, 2), testing::Record(bad),
        At(16, 0),  At(17, 0), At(17, 5), At(15, 3)};
    const std::vector<DateTime> dates = StatisticsDates(records);
    // 16.06 has only its 00:00 record; a day seen again later is listed again, as the list
    // only compares with the last date added.
    const std::vector<DateTime> expected{
        {2007, 6, 14}, {2007, 6, 15}, {2007, 6, 17}, {2007, 6, 15}};
    EXPECT_EQ(dates, expected);
    EXPECT_EQ(DateListText(dates[0]), "14.06.07");
    EXPECT_EQ(DateListText({1999, 12, 31}), "31.12.99");
}

TEST(ParseDateListText, ReadsOnlyWholeNumbersOfARealDate) {
    struct Case {
        const char* text;
        std::optional<DateTime> date;
    };
    const Case cases[] = {
        {"15.06.07", DateTime{2007, 6, 15}},
        {"01.01.99", DateTime{1999, 1, 1}},
        {"1.2.38", DateTime{2038, 2, 1}},
        {"29.02.04", DateTime{2004, 2, 29}},
        {"1a.06.07", std::nullopt},
        {"15.06.o7", std::nullopt},
        {"15..07", std::nullopt},
        {"15.06", std::nullopt},
        {"", std::nullopt},
        {"31.02.07", std::nullopt},
        {"15.06.07.", std::nullopt},
        {"-1.06.07", std::nullopt},
        {" 15.06.07", std::nullopt},
        {"15.06.2007", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseDateListText(c.text), c.date) << c.text;
}

}  // namespace
}  // namespace teplix
