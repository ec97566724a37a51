// Switching automatic polling on and off over a real device database, and the start and stop
// times of the one-minute timer.
#include "gathor/core/auto_polling.h"

#include <QTemporaryDir>

#include "poll_fixture.h"

namespace gathor::test {
namespace {

// The usual host over the message log and the database; the toggles are recorded.
struct ToggleHost final : StandardSessionHost {
    using StandardSessionHost::StandardSessionHost;
    void PutToggleDown(AutoToggle toggle) override { toggles.push_back(toggle); }
    std::vector<AutoToggle> toggles;
};

class AutoPollingTest : public ::testing::Test {
  protected:
    AutoPollingTest() {
        EXPECT_TRUE(db->Open().ok);
        bench.settings.threadInterval = 30;
        bench.clock.SetLocalNow({2024, 11, 5, 11, 10, 0});
    }

    std::unique_ptr<DeviceDatabase> MakeDatabase() {
        DatabaseConfig config;
        config.file = dir.filePath("data.db");
        config.patternFile = QStringLiteral(GATHOR_PATTERN_DB);
        config.backupFolder = dir.filePath("Backup");
        return std::make_unique<DeviceDatabase>(config, bench.clock, log);
    }
    DeviceRow Row(const char* id, const char* port, const char* link = "SERIAL",
                  const char* phone = "") {
        DeviceRow row;
        row.deviceId = QString::fromUtf8(id);
        row.tableName = row.deviceId;
        row.port = QString::fromUtf8(port);
        row.baud = QStringLiteral("115200");
        row.linkType = QString::fromUtf8(link);
        row.phone = QString::fromUtf8(phone);
        row.queryHour = 25;
        row.queryMinute = 0;
        row.queryRetry = 3;
        return row;
    }
    void AddDevices(const std::vector<DeviceRow>& rows) {
        for (const DeviceRow& row : rows) ASSERT_TRUE(db->AddDevice(row).ok);
        log.ClearLog();
    }
    AutoPolling& Auto() {
        if (!autoPolling) {
            autoPolling =
                std::make_unique<AutoPolling>(bench.Environment(), bench.dispatcher, bench.settings,
                                              bench.state, host, *db, buffer);
            autoPolling->SetStartSuspended(true);
        }
        return *autoPolling;
    }
    QStringList Texts() const {
        QStringList texts;
        for (const QString& line : log.Lines()) texts << line.mid(23);
        return texts;
    }

    PollBench bench;
    QTemporaryDir dir;
    MessageLog log{bench.clock, dir.path()};
    RecordingMessages messages;
    std::unique_ptr<DeviceDatabase> db = MakeDatabase();
    ToggleHost host{log, messages, *db, bench.settings, dir.path().toStdString()};
    std::vector<std::uint8_t> buffer = std::vector<std::uint8_t>(kImageBufferSize, 0);
    std::unique_ptr<AutoPolling> autoPolling;
};

TEST_F(AutoPollingTest, ThreeValidRowsArePolledIntoTheDatabaseAndTheFourthNever) {
    // Meters 654321 on COM1, 000777 behind the modem on COM3; a second direct row on COM1 too.
    bench.controller.Image() = MeterImage(654321);
    AddDevices({Row("654321", "COM1"), Row("000777", "COM3", "MODEM", "5553333"),
                Row("654321-2", "COM1"), Row("BAD", "USB")});
    Auto().Start();
    EXPECT_EQ(Texts().mid(0, 5),
              (QStringList{" ", "Запуск автоматического опроса", " ", "Построение списка задач...",
                           "3 приборов в списке."}));
    EXPECT_TRUE(bench.state.Flags().autoRunning);
    ASSERT_TRUE(Auto().Running());
    EXPECT_FALSE(Auto().Table().Task(4).active);

    for (int cycle = 0; cycle < 4; ++cycle) ASSERT_TRUE(Auto().Thread()->Cycle());
    // The thread reads block 32 too: all 48 newest records, stored once although polled twice.
    EXPECT_EQ(db->RowCount(QStringLiteral("654321_S")).value_or(0), 48);
    // The first poll's SETTIME moved the meter clock: the second brought a new current row.
    EXPECT_EQ(db->RowCount(QStringLiteral("654321_T")).value_or(0), 2);
    EXPECT_EQ(db->RowCount(QStringLiteral("000777_S")).value_or(0), 48);
    EXPECT_EQ(bench.modem.Dialled(), std::vector<std::string>{"5553333"});
    EXPECT_TRUE(db->FindDevice(QStringLiteral("000777"))->lastChecked.has_value());
    for (int i = 1; i <= 3; ++i) EXPECT_TRUE(Auto().Table().Task(i).LastChecked) << i;
    EXPECT_TRUE(Texts().contains("Все операции с базой данных завершены"));

    Auto().Stop();
    const QStringList tail = Texts().mid(Texts().size() - 4);
    EXPECT_EQ(tail, (QStringList{"Останов фонового потока опроса приборов...", " ",
                                 "Автоматический опрос остановлен", " "}));
    EXPECT_FALSE(Auto().Running());
    EXPECT_FALSE(bench.state.Flags().autoRunning);
}

TEST_F(AutoPollingTest, EmptyOrInvalidListStopsAtOnce) {
    for (bool withRow : {false, true}) {
        log.ClearLog();
        if (withRow) AddDevices({Row("1", "COM1", "MODEM", "")});  // modem without a number
        Auto().Start();
        EXPECT_EQ(Texts().back(), "!!!ОШИБКА:Список задач пуст - автоматический опрос остановлен!");
        EXPECT_FALSE(Auto().Running());
        EXPECT_FALSE(bench.state.Flags().autoRunning);
        EXPECT_EQ(host.toggles.back(), AutoToggle::Stop);
    }
}

TEST_F(AutoPollingTest, StartAndStopRespectTheOtherState) {
    AddDevices({Row("1", "COM1")});
    bench.state.Flags().manualRunning = true;
    Auto().Start();  // a manual session runs: only the stop toggle goes back down
    EXPECT_TRUE(log.Lines().isEmpty());
    EXPECT_EQ(host.toggles, std::vector<AutoToggle>{AutoToggle::Stop});
    EXPECT_FALSE(Auto().Running());
    Auto().Stop();  // not running: ignored
    EXPECT_TRUE(log.Lines().isEmpty());

    bench.state.Flags().manualRunning = false;
    Auto().Start();
    ASSERT_TRUE(Auto().Running());
    Auto().Start();  // already running
    EXPECT_EQ(host.toggles.back(), AutoToggle::Stop);
    EXPECT_EQ(Texts().count("Запуск автоматического опроса"), 1);

    Auto().StopForClose();
    EXPECT_EQ(Texts().back(), "Останов автоматического опроса...");
    EXPECT_FALSE(Auto().Running());
}

TEST_F(AutoPollingTest, StartTimeIsReachedByHourAndMinuteEachAndOncePerDay) {
    AddDevices({Row("1", "COM1")});
    bench.settings.queryStart = true;
    bench.settings.startHour = 10;
    bench.settings.startMinute = 30;
    bench.settings.queryStop = true;
    bench.settings.stopHour = 12;
    bench.settings.stopMinute = 0;
    bench.state.RememberQueryDays(5);

    Auto().CheckStartStopTimes();  // 11:10: minute 10 is below 30
    EXPECT_FALSE(Auto().Running());
    bench.clock.SetLocalNow({2024, 11, 5, 11, 30, 0});
    Auto().CheckStartStopTimes();
    EXPECT_TRUE(Auto().Running());
    EXPECT_TRUE(Texts().contains("Попытка запустить автоматический опрос..."));
    EXPECT_EQ(host.toggles.front(), AutoToggle::Start);
    EXPECT_TRUE(bench.state.Flags().startDoneToday);

    bench.clock.SetLocalNow({2024, 11, 5, 12, 0, 0});
    Auto().CheckStartStopTimes();
    EXPECT_FALSE(Auto().Running());
    EXPECT_TRUE(Texts().contains("Попытка остановить автоматический опрос..."));
    EXPECT_TRUE(Texts().contains("Автоматический опрос остановлен"));
    EXPECT_TRUE(bench.state.Flags().stopDoneToday);

    bench.clock.SetLocalNow({2024, 11, 5, 12, 31, 0});  // done today: no second start
    Auto().CheckStartStopTimes();
    EXPECT_FALSE(Auto().Running());

    bench.clock.SetLocalNow({2024, 11, 6, 0, 1, 0});  // a new day clears the flags first
    Auto().CheckStartStopTimes();
    EXPECT_FALSE(Auto().Running());
    EXPECT_FALSE(bench.state.Flags().startDoneToday);
    EXPECT_FALSE(bench.state.Flags().stopDoneToday);
    EXPECT_EQ(bench.state.Flags().startDay, 6);
    bench.clock.SetLocalNow({2024, 11, 6, 10, 30, 0});
    Auto().CheckStartStopTimes();
    EXPECT_TRUE(Auto().Running());
}

TEST_F(AutoPollingTest, StartTimeWaitsForAManualSession) {
    AddDevices({Row("1", "COM1")});
    bench.settings.queryStart = true;
    bench.settings.startHour = 11;
    bench.state.RememberQueryDays(5);
    bench.state.Flags().manualRunning = true;
    Auto().CheckStartStopTimes();
    EXPECT_FALSE(Auto().Running());
    EXPECT_FALSE(bench.state.Flags().startDoneToday);
    bench.state.Flags().manualRunning = false;
    Auto().CheckStartStopTimes();
    EXPECT_TRUE(Auto().Running());
}

}  // namespace
}  // namespace gathor::test
