#include "teplix/link/exchange_chains.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <map>

#include "sim/meter/meter_memory_map.h"
#include "teplix/link/tests/chain_fixture.h"

namespace teplix {
namespace {

using testing::ChainFixture;
using testing::LinkFixture;
using testing::Record;
using testing::RecordingPanes;
using testing::RecordingUi;
using testing::TimerImage;

TEST(ExchangeChains, Type1StatisticsReadsTheSelectedRecordsSortedByTime) {
    ChainFixture f;
    // Slots in ring order: the newest records sit in front of older ones, and the two timer
    // records are older than the last FLASH ones, so table order is not time order.
    std::vector<sim::ArchiveSlot> archive = {Record(3, 2, 3, 24), Record(4, 2, 3, 24),
                                             Record(1, 1, 3, 24), Record(2, 1, 3, 24)};
    auto timer = TimerImage(0, 2);
    const auto t1 = Record(0, 1, 3, 24), t2 = Record(0, 2, 3, 24);
    std::copy(t1.begin(), t1.end(), timer.begin() + 1536);
    std::copy(t2.begin(), t2.end(), timer.begin() + 1664);
    sim::LoadType1(f.meter, timer, archive);
    f.clock.SetLocalNow({2024, 3, 10, 14, 30, 0});

    f.chains.ReadStatistics();
    EXPECT_TRUE(f.chains.Busy());
    f.chains.RunUntilIdle();
    EXPECT_TRUE(f.Texts().empty());
    ASSERT_EQ(f.ui.statistics.size(), 1u);
    const auto& records = f.ui.statistics[0];
    ASSERT_EQ(records.size(), 6u);
    for (std::size_t i = 1; i < records.size(); ++i)
        EXPECT_LE(records[i - 1].Time(), records[i].Time());
    EXPECT_EQ(records.front().Time(), (DateTime{2024, 3, 1, 0, 0, 0}));
    EXPECT_EQ(records.back().Time(), (DateTime{2024, 3, 2, 4, 0, 0}));
    // The snapshot comes from the current values of the same meter.
    std::array<std::uint8_t, 240> blockA;
    std::copy_n(timer.begin(), 240, blockA.begin());
    std::copy_n(timer.begin() + 354, 6, blockA.begin() + 225);
    const CurrentRecord current =
        DecodeCurrent(blockA, std::span<const std::uint8_t, 96>(timer.data() + 1792, 96));
    EXPECT_EQ(f.ui.settings[0].bytes, StatSettingsFromCurrent(current.bytes).bytes);
    EXPECT_EQ(f.ui.presetFrom, (DateTime{2024, 2, 8, 0, 0, 0}));
    EXPECT_EQ(f.ui.presetTo, (DateTime{2024, 3, 10, 0, 0, 0}));
    EXPECT_FALSE(f.chains.Busy());
    EXPECT_EQ(f.ui.shows, 1);
    EXPECT_GE(f.ui.hides, 1);
    EXPECT_TRUE(f.chains.Records().empty());  // handed over and freed

    // A range with no entry: a message and no document.
    f.ui.range = DateRangeChoice{false, {2024, 4, 1}, {2024, 4, 30}};
    f.chains.ReadStatistics();
    f.chains.RunUntilIdle();
    EXPECT_EQ(f.Texts(), std::vector<std::string>{"Статистики в выбранном диапазоне нет."});
    EXPECT_EQ(f.ui.statistics.size(), 1u);

    // A range of one day selects that day's records only, both ends included.
    f.ui.range = DateRangeChoice{false, {2024, 3, 2}, {2024, 3, 2}};
    f.chains.ReadStatistics();
    f.chains.RunUntilIdle();
    ASSERT_EQ(f.ui.statistics.size(), 2u);
    EXPECT_EQ(f.ui.statistics[1].size(), 3u);
}

TEST(ExchangeChains, BlocksTwoAndFourOfAType4Meter) {
    ChainFixture f(4);
    const std::vector<sim::ArchiveSlot> block1 = {Record(1, 1, 1, 25), Record(2, 1, 1, 25)};
    ASSERT_TRUE(sim::LoadBlock(f.meter, 1, TimerImage(0x21), block1));
    ASSERT_TRUE(sim::LoadBlock(f.meter, 0, TimerImage(0x20), block1));
    // Block 4 (index 3) is never written: its block A byte 4 reads 0xFF, so it is absent.
    f.ui.blocks = 0b1010;

    f.chains.ReadStatistics();
    f.chains.RunUntilIdle();
    EXPECT_EQ(f.ui.blockDialogs, 1);
    ASSERT_EQ(f.ui.statistics.size(), 1u);
    EXPECT_EQ(f.ui.statistics[0].size(), 2u);
    EXPECT_TRUE(f.Texts().empty());
    EXPECT_FALSE(f.chains.Busy());
    EXPECT_EQ(f.chains.BlockIndex(), 4);

    // Current values: documents for the chosen blocks present, block index 1 only.
    ASSERT_TRUE(sim::LoadBlock(f.meter, 3, TimerImage(0x23), {}));
    f.ui.blocks = 0b1010;
    f.chains.ReadCurrent();
    f.chains.RunUntilIdle();
    ASSERT_EQ(f.ui.current.size(), 2u);
    EXPECT_EQ(f.ui.current[0].bytes[0], 0x21);  // block A byte 0 of block index 1
    EXPECT_EQ(f.ui.current[1].bytes[0], 0x23);  // ... and of block index 3
    // The technical information of the same blocks, type detection once per chain.
    f.chains.ReadTechInfo();
    f.chains.RunUntilIdle();
    EXPECT_EQ(f.ui.tech.size(), 2u);
    EXPECT_EQ(f.ui.blockDialogs, 3);
}

TEST(ExchangeChains, NoBlockChosenEndsTheChain) {
    for (const std::optional<unsigned> choice :
         {std::optional<unsigned>{}, std::optional<unsigned>{0u}}) {
        ChainFixture f(3);
        f.ui.blocks = choice;
        f.chains.ReadCurrent();
        f.chains.RunUntilIdle();
        EXPECT_TRUE(f.ui.current.empty());
        EXPECT_TRUE(f.Texts().empty());
        EXPECT_FALSE(f.chains.Busy());
    }
}

TEST(ExchangeChains, ArchiveWithoutRecordsSaysSo) {
    ChainFixture f(2);
    ASSERT_TRUE(sim::LoadBlock(f.meter, 0, TimerImage(1, 0), {}));
    f.chains.ReadStatistics();
    f.chains.RunUntilIdle();
    EXPECT_EQ(f.Texts(), std::vector<std::string>{"Статистики в приборе нет!"});
    EXPECT_EQ(f.messages.shown[0].icon, MsgIcon::Error);
    EXPECT_TRUE(f.ui.statistics.empty());
    EXPECT_EQ(f.chains.Records().capacity(), 0u);  // the array of this read is freed
}

TEST(ExchangeChains, FailuresShowTheOperationText) {
    ChainFixture f;
    f.meter.Faults().silent = true;
    f.chains.ReadCurrent();
    f.chains.RunUntilIdle();
    EXPECT_EQ(f.Texts(), std::vector<std::string>{"Ошибка определения типа устройства!"});
    EXPECT_FALSE(f.chains.Busy());

    ChainFixture g;
    g.meter.Area2()[0] = 0;
    g.meter.Faults().silentAfterRequests = 3;  // identification passes, the current read fails
    g.chains.ReadCurrent();
    g.chains.RunUntilIdle();
    EXPECT_EQ(g.Texts(), std::vector<std::string>{"Ошибка чтения текущих данных!"});

    // The archive fails at its second record: no document, and the record array is freed.
    ChainFixture h(2);
    ASSERT_TRUE(sim::LoadBlock(h.meter, 0, TimerImage(1),
                               {Record(0, 4, 4, 24), Record(1, 4, 4, 24), Record(2, 4, 4, 24)}));
    h.meter.Faults().silentAfterRequests = 5;  // probe, three current pieces, record 0
    h.chains.ReadStatistics();
    h.chains.RunUntilIdle();
    EXPECT_EQ(h.Texts(), std::vector<std::string>{"Ошибка чтения статистики!"});
    EXPECT_TRUE(h.ui.statistics.empty());
    EXPECT_EQ(h.chains.Records().capacity(), 0u);
}

TEST(ExchangeChains, ClosedPortRefusesToStart) {
    ChainFixture f;
    f.opener.missingPort = 3;
    f.commands.OpenSelectedPort(3);
    EXPECT_EQ(f.panes.panes[1], "COM0");
    f.chains.ReadStatistics();
    f.chains.MemoryDump();
    EXPECT_EQ(f.Texts(),
              (std::vector<std::string>{"Ошибка открытия порта!", "Порт не инициализирован!",
                                        "Порт не инициализирован!"}));
    EXPECT_FALSE(f.chains.Busy());
}

TEST(ExchangeChains, CancelLeavesNoDocumentAndNoMessage) {
    ChainFixture f(4);
    std::vector<sim::ArchiveSlot> records(2032, Record(1, 1, 1, 25));
    ASSERT_TRUE(sim::LoadBlock(f.meter, 0, TimerImage(0), records));
    f.ui.blocks = 0b0001;
    f.Line().recordWrites = false;
    bool closed = false;
    f.Line().onWrite = [&](std::size_t written) {
        // The user closes the progress window in the middle of the archive.
        if (written >= 20000 && !closed) {
            closed = true;
            f.chains.Job().cancel = true;
            f.chains.Queue().Post({WM_EXCHANGE_CANCEL, 0, 0, {}});
        }
    };
    f.chains.ReadStatistics();
    f.chains.RunUntilIdle();
    EXPECT_TRUE(f.ui.statistics.empty());
    EXPECT_TRUE(f.Texts().empty());
    EXPECT_FALSE(f.chains.Busy());
    EXPECT_TRUE(f.chains.Records().empty());
    EXPECT_LT(f.meter.Counters().requests, 2000);
}

TEST(ExchangeChains, SpeedCommands) {
    // Cancel in the question: only the PC side changes.
    ChainFixture f;
    f.messages.answers.push_back(MsgAnswer::Cancel);
    f.chains.SetSpeed(19200);
    EXPECT_EQ(f.port.Speed(), 19200u);
    EXPECT_EQ(f.panes.panes[2], "19200 бит/с");
    EXPECT_EQ(f.meter.Counters().requests, 0);

    // OK with a type 1 meter: the meter takes the code, then the port follows.
    ChainFixture g;
    g.meter.Area2()[0] = 0;
    g.chains.SetSpeed(38400);
    g.chains.RunUntilIdle();
    EXPECT_EQ(g.messages.shown.size(), 1u);  // the question only
    EXPECT_EQ(g.meter.Baud(), 38400u);
    EXPECT_EQ(g.port.Speed(), 38400u);
    EXPECT_EQ(g.panes.panes[2], "38400 бит/с");

    // OK with a type 2 meter: the two-line message, nothing changed.
    ChainFixture h(2);
    h.chains.SetSpeed(19200);
    h.chains.RunUntilIdle();
    ASSERT_EQ(h.messages.shown.size(), 2u);
    EXPECT_EQ(h.messages.shown[1].text,
              "Ошибка установки скорости для\r\nподключенного устройства");
    EXPECT_EQ(h.messages.shown[1].icon, MsgIcon::None);
    EXPECT_EQ(h.port.Speed(), 9600u);
    EXPECT_EQ(h.meter.Baud(), 9600u);
}

TEST(ExchangeChains, SpeedDetectionAppliesTheFoundSpeed) {
    ChainFixture f;
    f.meter.SetBaud(19200);
    f.chains.DetectSpeed();
    f.chains.RunUntilIdle();
    EXPECT_EQ(f.commands.Speed(), 19200u);
    EXPECT_EQ(f.panes.panes[2], "19200 бит/с");
}

TEST(ExchangeChains, CyclicReadingRefreshesOneDocumentUntilItIsClosed) {
    ChainFixture f;
    sim::LoadType1(f.meter, TimerImage(0x01), {});
    f.chains.ToggleCyclic();
    EXPECT_TRUE(f.ui.timer);
    f.chains.RunUntilIdle();
    ASSERT_EQ(f.ui.current.size(), 1u);
    EXPECT_TRUE(f.chains.Busy());  // cyclic reading keeps the chain
    EXPECT_EQ(f.ui.shows, 0);      // the progress window stays hidden

    f.meter.Timer()[0] = 0x02;
    f.chains.OnCyclicTimer();
    f.chains.RunUntilIdle();
    EXPECT_EQ(f.ui.current.size(), 1u);
    EXPECT_EQ(f.ui.refreshes, 1);
    EXPECT_EQ(f.ui.current[0].bytes[0], 0x02);

    // The user closes the window: the next tick ends cyclic reading.
    f.ui.open.clear();
    f.chains.OnCyclicTimer();
    f.chains.RunUntilIdle();
    EXPECT_FALSE(f.chains.Cyclic());
    EXPECT_FALSE(f.chains.Busy());
    EXPECT_FALSE(f.ui.timer);
    EXPECT_EQ(f.ui.current.size(), 1u);

    // Toggling again while on stops it.
    f.chains.ToggleCyclic();
    f.chains.RunUntilIdle();
    f.chains.ToggleCyclic();
    EXPECT_FALSE(f.chains.Cyclic());
    EXPECT_FALSE(f.ui.timer);
}

TEST(ExchangeChains, MemoryDumpEndsWithAReset) {
    ChainFixture f;
    f.Line().recordWrites = false;
    f.chains.MemoryDump();
    f.chains.RunUntilIdle();
    EXPECT_TRUE(f.Texts().empty());
    EXPECT_FALSE(f.chains.Busy());
    EXPECT_EQ(QFileInfo(f.dir.filePath("memout.bin")).size(), 526336);
}

TEST(PortCommands, StatusPanesAndBusyRefusals) {
    LinkFixture f;
    RecordingMessages messages;
    RecordingPanes panes;
    PortCommands commands(f.port, messages, panes);

    commands.ApplyBaud(19200);  // closed port: nothing at all
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_FALSE(panes.panes.count(2));

    commands.OpenSelectedPort(12);
    EXPECT_TRUE(commands.PortOpen());
    EXPECT_EQ(panes.panes[1], "COM12");
    commands.ApplyBaud(57600);
    EXPECT_EQ(panes.panes[2], " ");
    EXPECT_EQ(f.port.Speed(), 57600u);
    commands.ApplyBaud(9600);
    EXPECT_EQ(panes.panes[2], " 9600 бит/с");

    commands.ApplyDeviceAddress(42);
    EXPECT_EQ(panes.panes[3], "Прибор:    42");
    EXPECT_EQ(f.port.NetworkAddress(), 42);
    f.port.SetPalmMode(true);
    commands.ApplyDeviceAddress(7);
    EXPECT_EQ(panes.panes[3], "Palm:     7");

    bool busy = true;
    commands.SetBusyQuery([&] { return busy; });
    commands.OpenSelectedPort(2);
    commands.ApplyBaud(19200);
    EXPECT_EQ(messages.shown.size(), 2u);
    EXPECT_EQ(messages.shown[0].text, "Порт занят!");
    EXPECT_EQ(commands.PortNumber(), 12);

    busy = false;
    f.opener.acceptSettings = false;
    commands.OpenSelectedPort(2);
    EXPECT_FALSE(commands.PortOpen());
    EXPECT_EQ(panes.panes[1], "COM0");
    EXPECT_EQ(messages.shown.back().text, "Ошибка открытия порта!");
}

TEST(RecordSelection, DateRangeAndSort) {
    std::vector<HeaderEntry> entries(4);
    entries[0].head = {0x00, 0x31, 0x12, 0x23};
    entries[1].head = {0x05, 0x01, 0x01, 0x24};
    entries[2].head = {0x23, 0x02, 0x01, 0x24};
    entries[3].head = {0x00, 0x45, 0x01, 0x24};  // no real date
    EXPECT_EQ(SelectByDateRange(entries, {}), 4);
    EXPECT_EQ(SelectByDateRange(entries, {false, {2024, 1, 1}, {2024, 1, 2, 8}}), 2);
    EXPECT_FALSE(entries[0].selected);
    EXPECT_FALSE(entries[3].selected);
    EXPECT_EQ(SelectByDateRange(entries, {false, {2023, 12, 31}, {2023, 12, 31}}), 1);

    EXPECT_EQ(ValidateDateRange({false, {2024, 1, 2}, {2024, 1, 1}}),
              "Первая дата должна быть меньше второй.");
    EXPECT_EQ(ValidateDateRange({false, {2024, 1, 1}, {2024, 1, 1}}), "");
    EXPECT_EQ(ValidateDateRange({true, {2024, 1, 2}, {2024, 1, 1}}), "");

    // The selection sort takes the first of equal minima; 1999 comes before 2000.
    auto rec = [](int y, int m, int d, int h, std::uint8_t tag) {
        StatRecord r;
        r.bytes[0] = static_cast<std::uint8_t>(h);
        r.bytes[1] = static_cast<std::uint8_t>(d);
        r.bytes[2] = static_cast<std::uint8_t>(m);
        r.bytes[3] = static_cast<std::uint8_t>(y);
        r.bytes[100] = tag;
        return r;
    };
    std::vector<StatRecord> records = {rec(0, 1, 1, 5, 1), rec(99, 12, 31, 23, 2),
                                       rec(0, 1, 1, 5, 3), rec(0, 1, 1, 4, 4), rec(24, 1, 1, 0, 5)};
    SortByTime(records, 4);  // the fifth stays where it is
    std::vector<int> tags;
    for (const auto& r : records) tags.push_back(r.bytes[100]);
    EXPECT_EQ(tags, (std::vector<int>{2, 4, 3, 1, 5}));
}

}  // namespace
}  // namespace teplix

namespace teplix {
namespace {

TEST(ExchangeChains, ACommandWhileAChainRunsStartsNothing) {
    ChainFixture f(4);
    ASSERT_TRUE(sim::LoadBlock(f.meter, 0, TimerImage(0), {}));
    f.ui.blocks = 1;
    f.chains.ReadCurrent();
    f.chains.ReadStatistics();  // ignored: the first chain owns the port
    f.chains.MemoryDump();
    f.chains.SetSpeed(19200);
    f.chains.RunUntilIdle();
    EXPECT_EQ(f.ui.current.size(), 1u);
    EXPECT_TRUE(f.ui.statistics.empty());
    EXPECT_TRUE(f.messages.shown.empty());
    EXPECT_FALSE(f.chains.Busy());
}

}  // namespace
}  // namespace teplix

namespace teplix {
namespace {

TEST(ExchangeChains, Type2StatisticsAddsTheTimerRecords) {
    ChainFixture f(2);
    auto timer = TimerImage(0, 2);
    const auto t1 = Record(3, 4, 4, 24), t2 = Record(4, 4, 4, 24);
    std::copy(t1.begin(), t1.end(), timer.begin() + 1536);
    std::copy(t2.begin(), t2.end(), timer.begin() + 1664);
    ASSERT_TRUE(sim::LoadBlock(f.meter, 0, timer,
                               {Record(0, 4, 4, 24), Record(1, 4, 4, 24), Record(2, 4, 4, 24)}));
    f.chains.ReadStatistics();
    f.chains.RunUntilIdle();
    ASSERT_EQ(f.ui.statistics.size(), 1u);
    ASSERT_EQ(f.ui.statistics[0].size(), 5u);
    for (int h = 0; h < 5; ++h) EXPECT_EQ(f.ui.statistics[0][h].Hour(), h);
    EXPECT_EQ(f.ui.blockDialogs, 0);
}

TEST(ExchangeChains, CyclicReadingKeepsThePortBetweenTicks) {
    ChainFixture f;
    sim::LoadType1(f.meter, TimerImage(1), {});
    f.chains.ToggleCyclic();
    f.chains.RunUntilIdle();
    ASSERT_TRUE(f.chains.Busy());
    const int requests = f.meter.Counters().requests;
    // Between two ticks no other chain may take the port.
    f.chains.ReadStatistics();
    f.chains.ReadTechInfo();
    f.chains.MemoryDump();
    f.chains.DetectSpeed();
    f.chains.RunUntilIdle();
    EXPECT_FALSE(f.chains.WorkerRunning());
    EXPECT_EQ(f.meter.Counters().requests, requests);
    EXPECT_TRUE(f.ui.statistics.empty());
    EXPECT_TRUE(f.ui.tech.empty());
    EXPECT_TRUE(f.Texts().empty());
    // The tick still reads.
    f.chains.OnCyclicTimer();
    f.chains.RunUntilIdle();
    EXPECT_GT(f.meter.Counters().requests, requests);
    EXPECT_EQ(f.ui.refreshes, 1);
    EXPECT_TRUE(f.chains.Cyclic());
}

TEST(ExchangeChains, FailureDuringCyclicReadingStopsTheTimer) {
    ChainFixture f;
    sim::LoadType1(f.meter, TimerImage(1), {});
    f.chains.ToggleCyclic();
    f.chains.RunUntilIdle();
    ASSERT_TRUE(f.chains.Cyclic());
    f.meter.Faults().silent = true;
    f.chains.OnCyclicTimer();
    f.chains.RunUntilIdle();
    EXPECT_FALSE(f.chains.Cyclic());
    EXPECT_FALSE(f.ui.timer);
    EXPECT_EQ(f.Texts(), std::vector<std::string>{"Ошибка определения типа устройства!"});
    f.chains.OnCyclicTimer();  // a late tick starts nothing
    EXPECT_FALSE(f.chains.Busy());
}

TEST(ExchangeChains, ResetEndsAModemConnectionAfterItsPause) {
    for (const bool phone : {true, false}) {
        ChainFixture f;
        f.chains.SetModemConnection(phone);
        const auto before = f.clock.Now();
        f.chains.ResetExchange();
        EXPECT_EQ(f.clock.Now() - before, Clock::Millis(phone ? 1000 : 500));
        const auto again = f.clock.Now();
        f.chains.ResetExchange();  // the connection is over: no further pause
        EXPECT_EQ(f.clock.Now(), again);
    }
}

}  // namespace
}  // namespace teplix
