// The task table: building it from device rows, the next slot and the choice of the next meter.
#include "gathor/core/poll_task.h"

#include <gtest/gtest.h>

namespace gathor::test {
namespace {

DeviceRow Row(const char* id, const char* port = "COM1", const char* baud = "9600",
              const char* link = "SERIAL", const char* phone = "") {
    DeviceRow row;
    row.deviceId = QString::fromUtf8(id);
    row.port = QString::fromUtf8(port);
    row.baud = QString::fromUtf8(baud);
    row.linkType = QString::fromUtf8(link);
    row.phone = QString::fromUtf8(phone);
    row.queryHour = 25;
    row.queryMinute = 0;
    row.queryRetry = 3;
    return row;
}

const DateTime kBuilt{2024, 11, 5, 10, 15, 42};

TEST(BuildTaskList, ThreeValidRowsAndOneWithoutAPortNumber) {
    PollTaskTable table;
    const std::vector<DeviceRow> rows = {Row("000101"), Row("000102", "COM2"),
                                         Row("000103", "com3", "57600", "MODEM", "5551234"),
                                         Row("000104", "COMX")};
    EXPECT_EQ(BuildTaskList(rows, kBuilt, table), 3);
    EXPECT_EQ(table.rowCount, 4);
    EXPECT_FALSE(table.Task(4).active);
    for (int i = 1; i <= 3; ++i) {
        EXPECT_TRUE(table.Task(i).active);
        EXPECT_EQ(table.Task(i).NextQuery, kBuilt);  // due in the first cycle
        EXPECT_EQ(table.Task(i).retry, 0);
    }
    EXPECT_EQ(table.Task(3).port, 3);
    EXPECT_EQ(table.Task(3).baud, 57600u);
    EXPECT_TRUE(table.Task(3).useModem);
    EXPECT_EQ(table.Task(3).Phone, "5551234");
    EXPECT_FALSE(table.Task(5).active);
}

TEST(BuildTaskList, FieldRulesOfARow) {
    struct Case {
        const char* name;
        DeviceRow row;
        bool active;
    };
    auto with = [](DeviceRow row, auto change) {
        change(row);
        return row;
    };
    const Case cases[] = {
        {"empty id", Row(""), false},
        {"port zero", Row("1", "COM0"), false},
        {"negative port", Row("1", "COM-2"), false},
        {"port beyond a byte", Row("1", "COM300"), false},
        {"bare number port", Row("1", "7"), true},
        {"baud not a number", Row("1", "COM1", "fast"), false},
        {"baud zero", Row("1", "COM1", "0"), false},
        {"modem without phone", Row("1", "COM1", "9600", "MODEM", ""), false},
        {"modem with phone", Row("1", "COM1", "9600", "MODEM", "123"), true},
        {"unknown link is a modem link", Row("1", "COM1", "9600", "GSM", ""), false},
        {"lower-case serial", Row("1", "COM1", "9600", "serial", ""), true},
        {"zero retries stays active", with(Row("1"), [](DeviceRow& r) { r.queryRetry = 0; }), true},
    };
    for (const Case& c : cases) {
        PollTaskTable table;
        EXPECT_EQ(BuildTaskList({c.row}, kBuilt, table), c.active ? 1 : 0) << c.name;
        EXPECT_EQ(table.Task(1).active, c.active) << c.name;
    }
}

TEST(BuildTaskList, ValuesAreCutAndForcedIntoTheirFields) {
    DeviceRow row = Row("12345678901234567890", "COM2", "19200", "Modem", "");
    row.phone = QString(70, u'9');
    row.queryHour = 10;
    row.queryMinute = 75;
    row.queryRetry = 300;
    row.pulse = 2;
    row.lastChecked = DateTime{2024, 11, 4, 9, 0, 0};
    PollTaskTable table;
    ASSERT_EQ(BuildTaskList({row}, kBuilt, table), 1);
    const PollTask& t = table.Task(1);
    EXPECT_EQ(t.DeviceID, "1234567890123456");
    EXPECT_EQ(t.Phone.size(), 64u);
    EXPECT_EQ(t.QueryMinute, 59);
    EXPECT_FALSE(t.hourly);
    EXPECT_EQ(t.QueryRetry, 255);
    EXPECT_TRUE(t.pulse);
    EXPECT_EQ(t.LastChecked, row.lastChecked);

    row.queryHour = 24;
    ASSERT_EQ(BuildTaskList({row}, kBuilt, table), 1);
    EXPECT_TRUE(table.Task(1).hourly);
}

TEST(BuildTaskList, EmptyListAndMoreRowsThanTheTable) {
    PollTaskTable table;
    EXPECT_EQ(BuildTaskList({}, kBuilt, table), 0);
    EXPECT_EQ(table.rowCount, 0);
    std::vector<DeviceRow> rows(600, Row("9"));
    EXPECT_EQ(BuildTaskList(rows, kBuilt, table), 512);
    EXPECT_EQ(table.rowCount, 512);
    // A rebuild from fewer rows leaves no entry of the old list active.
    EXPECT_EQ(BuildTaskList({Row("1")}, kBuilt, table), 1);
    EXPECT_FALSE(table.Task(2).active);
}

TEST(NextSlot, HourlyAndDailyKeepTheSecondsOfTheMoment) {
    struct Case {
        int hour, minute;
        DateTime at, next;
    };
    const Case cases[] = {
        {10, 0, {2024, 11, 5, 10, 0, 5}, {2024, 11, 6, 10, 0, 5}},       // daily at 10:00
        {25, 30, {2024, 11, 5, 10, 45, 17}, {2024, 11, 5, 11, 30, 17}},  // hourly at :30
        {25, 30, {2024, 11, 5, 10, 10, 0}, {2024, 11, 5, 11, 30, 0}},
        {25, 45, {2024, 12, 31, 23, 50, 1}, {2025, 1, 1, 0, 45, 1}},
        {7, 15, {2024, 2, 28, 23, 59, 59}, {2024, 2, 29, 7, 15, 59}},
    };
    for (const Case& c : cases) {
        PollTask task;
        task.QueryHour = static_cast<std::uint8_t>(c.hour);
        task.QueryMinute = static_cast<std::uint8_t>(c.minute);
        task.hourly = c.hour > 23;
        EXPECT_EQ(NextSlot(task, c.at), c.next) << c.at.ToString();
    }
}

class FindTaskTest : public ::testing::Test {
  protected:
    FindTaskTest() {
        BuildTaskList({Row("A"), Row("B"), Row("C")}, kBuilt, table);
        for (int i = 1; i <= 3; ++i) table.Task(i).QueryMinute = 30;
        share = WholeTable(table);
    }
    int Find(const DateTime& at) { return FindTask(table, share, at); }

    PollTaskTable table;
    TaskShare share;
    const DateTime now = kBuilt.AddSeconds(30);
};

TEST_F(FindTaskTest, FirstDueTaskAndNoneWhenNothingIsDue) {
    EXPECT_EQ(Find(now), 1);
    for (int i = 1; i <= 3; ++i) table.Task(i).NextQuery = now.AddSeconds(1);
    EXPECT_EQ(Find(now), 0);
    table.Task(3).NextQuery = now;  // due at exactly now
    EXPECT_EQ(Find(now), 3);
    table.Task(3).active = false;
    EXPECT_EQ(Find(now), 0);
}

TEST_F(FindTaskTest, AFreshTaskGoesBeforeOneThatHasFailedInItsSlot) {
    table.Task(1).retry = 1;
    EXPECT_EQ(Find(now), 2);
    table.Task(2).retry = 1;  // not fewer failures than A: A stays chosen
    table.Task(3).retry = 2;
    EXPECT_EQ(Find(now), 1);
    table.Task(1).retry = 2;
    table.Task(2).retry = 1;
    EXPECT_EQ(Find(now), 2);
}

TEST_F(FindTaskTest, WithMoreDueThanCyclesServeTheSearchGoesOnAfterTheLastChosen) {
    // Every task stays due (polled, but due again before the others had their turn): the end
    // of the list is still reached, in turn.
    std::vector<int> order;
    for (int cycle = 0; cycle < 6; ++cycle) order.push_back(Find(now));
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 1, 2, 3}));
    PollTaskTable rebuilt;
    BuildTaskList({Row("A"), Row("B")}, kBuilt, rebuilt);
    TaskShare fresh = WholeTable(rebuilt);
    EXPECT_EQ(fresh.numbers, (std::vector<int>{1, 2}));
    EXPECT_EQ(FindTask(rebuilt, fresh, now), 1);
}

TEST(TaskShares, OneSharePerPortOfTheActiveEntriesAndEachChoosesOnlyItsOwn) {
    PollTaskTable table;
    BuildTaskList({Row("A", "COM2"), Row("B", "COM1"), Row("C", "com2", "9600", "MODEM", "555"),
                   Row("D", "COM3", "x"), Row("E", "COM1")},
                  kBuilt, table);
    std::vector<TaskShare> shares = SharesByPort(table);
    ASSERT_EQ(shares.size(), 2u);  // D is inactive: COM3 gets no worker
    EXPECT_EQ(shares[0].port, 1);
    EXPECT_EQ(shares[0].numbers, (std::vector<int>{2, 5}));
    EXPECT_EQ(shares[1].port, 2);
    EXPECT_EQ(shares[1].numbers, (std::vector<int>{1, 3}));  // a modem's meters share its port

    // Each share goes round its own entries; a task failed in its slot gives way within it.
    std::vector<int> order;
    for (int i = 0; i < 3; ++i) order.push_back(FindTask(table, shares[1], kBuilt));
    EXPECT_EQ(order, (std::vector<int>{1, 3, 1}));
    table.Task(2).retry = 1;
    EXPECT_EQ(FindTask(table, shares[0], kBuilt), 5);
    EXPECT_EQ(WholeTable(table).numbers, (std::vector<int>{1, 2, 3, 4, 5}));
}

TEST_F(FindTaskTest, UsedUpAttemptsMoveTheTaskToItsNextSlot) {
    table.Task(1).retry = 3;  // QueryRetry 3
    const DateTime at{2024, 11, 5, 10, 45, 12};
    EXPECT_EQ(Find(at), 2);
    EXPECT_EQ(table.Task(1).NextQuery, (DateTime{2024, 11, 5, 11, 30, 12}));
    EXPECT_EQ(table.Task(1).retry, 0);

    // With QueryRetry 0 a task is only ever rescheduled.
    for (int i = 1; i <= 3; ++i) {
        table.Task(i).QueryRetry = 0;
        table.Task(i).NextQuery = at;
    }
    EXPECT_EQ(Find(at), 0);
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(table.Task(i).NextQuery, (DateTime{2024, 11, 5, 11, 30, 12}));
}

}  // namespace
}  // namespace gathor::test
