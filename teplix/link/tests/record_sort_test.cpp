#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "teplix/link/record_selection.h"

namespace teplix {
namespace {

// The plain selection sort whose order the chains have always given: the first of equal least
// records is taken, and the swap moves the record it displaces.
void ReferenceSelectionSort(std::vector<StatRecord>& records, std::size_t count) {
    for (std::size_t i = 0; i + 1 < count; ++i) {
        std::size_t least = i;
        for (std::size_t j = i + 1; j < count; ++j)
            if (records[j].Time() < records[least].Time()) least = j;
        std::swap(records[i], records[least]);
    }
}

StatRecord Record(int year, int month, int day, int hour, std::uint16_t tag) {
    StatRecord r;
    r.bytes[0] = static_cast<std::uint8_t>(hour);
    r.bytes[1] = static_cast<std::uint8_t>(day);
    r.bytes[2] = static_cast<std::uint8_t>(month);
    r.bytes[3] = static_cast<std::uint8_t>(year);
    r.bytes[100] = static_cast<std::uint8_t>(tag);
    r.bytes[101] = static_cast<std::uint8_t>(tag >> 8);
    return r;
}

TEST(SortByTime, GivesExactlyTheSelectionSortOrderIncludingEqualHours) {
    std::mt19937 random(20261224);
    for (int round = 0; round < 200; ++round) {
        const std::size_t n = random() % 300;
        std::vector<StatRecord> records;
        // Few distinct hours, so that equal records are common, across the 1999/2000 turn.
        for (std::size_t i = 0; i < n; ++i)
            records.push_back(Record(random() % 2 ? 99 : 0, 1 + random() % 2, 1 + random() % 3,
                                     random() % 3, static_cast<std::uint16_t>(i)));
        const std::size_t count = n == 0 ? 0 : random() % (n + 1);
        std::vector<StatRecord> expected = records;
        ReferenceSelectionSort(expected, count);
        SortByTime(records, count);
        ASSERT_EQ(records.size(), expected.size());
        for (std::size_t i = 0; i < n; ++i)
            ASSERT_EQ(records[i].bytes, expected[i].bytes) << "round " << round << " index " << i;
    }
}

TEST(SortByTime, CountBeyondTheArrayIsBoundedAndTinyArraysStay) {
    std::vector<StatRecord> one = {Record(24, 3, 1, 5, 1)};
    SortByTime(one, 10);
    EXPECT_EQ(one[0].Hour(), 5);
    std::vector<StatRecord> none;
    SortByTime(none, 3);
    EXPECT_TRUE(none.empty());
    std::vector<StatRecord> two = {Record(24, 3, 1, 5, 1), Record(24, 3, 1, 4, 2)};
    SortByTime(two, 99);
    EXPECT_EQ(two[0].Hour(), 4);
}

}  // namespace
}  // namespace teplix
