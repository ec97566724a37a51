// Manual poll and interval read against simulated controllers in virtual time.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <limits>
#include <set>

#include "gathor/core/poll_task.h"
#include "gathor/link/archive_date.h"
#include "gathor/link/hex_text.h"
#include "poll_fixture.h"

namespace gathor::test {
namespace {

class SessionTest : public ::testing::Test {
  protected:
    SessionTest() : port(bench.Environment()) {}

    PollSession& Session() {
        if (!session)
            session = std::make_unique<PollSession>(port, i7188, bench.settings, bench.state,
                                                    bench.host, bench.clock, buffer);
        return *session;
    }
    RecordingHost& Host() { return bench.host; }
    const std::vector<std::string>& Commands() const { return bench.controller.Commands(); }
    int CommandCount(const std::string& prefix) const {
        return static_cast<int>(std::count_if(Commands().begin(), Commands().end(),
                                              [&](auto& c) { return c.rfind(prefix, 0) == 0; }));
    }
    std::vector<std::string> Shown() const {
        std::vector<std::string> texts;
        for (const auto& s : bench.host.shown) texts.push_back(s.text);
        return texts;
    }
    void ExpectIdle() {
        EXPECT_FALSE(bench.state.Flags().manualRunning);
        EXPECT_FALSE(bench.state.Flags().abortRequested);
        EXPECT_FALSE(port.Active());
    }
    // An interval of whole days (the dialog's dates).
    void ChooseDays(DateTime from, DateTime to) {
        from.hour = from.minute = from.second = 0;
        to.hour = to.minute = to.second = 0;
        bench.host.interval = DateInterval{from, to};
    }

    PollBench bench;
    TkvxComPort port;
    TkvxI7188 i7188;
    std::vector<std::uint8_t> buffer = std::vector<std::uint8_t>(kImageBufferSize, 0xAA);
    std::unique_ptr<PollSession> session;
};

TEST_F(SessionTest, ManualPollReadsBlocksZeroToThirtyTwoSetsTheClockAndStoresThePolledForm) {
    std::vector<std::vector<std::uint8_t>> blocks;  // before SETTIME changes the clock bytes
    for (unsigned b = 0; b <= 32; ++b) blocks.push_back(bench.controller.BufferBlock(b));
    Session().ManualPoll();
    ASSERT_EQ(Host().stored.size(), 1u);
    EXPECT_EQ(Host().stored[0].form, ImageForm::Polled);
    const auto& image = Host().stored[0].image;
    for (unsigned b = 0; b <= 32; ++b) {
        const auto& expected = blocks[b];
        EXPECT_TRUE(std::equal(expected.begin(), expected.end(), image.begin() + 256 * b)) << b;
    }
    // The checksum of the last read (block 32 alone) lies at 8448; the rest of the first 64 KiB
    // was cleared and what lies beyond it is untouched.
    EXPECT_TRUE(BlockCrcMatches(std::span(image).subspan(8192, 260)));
    EXPECT_TRUE(
        std::all_of(image.begin() + 8452, image.begin() + 65536, [](auto b) { return b == 0; }));
    EXPECT_EQ(image[65536], 0xAA);

    const std::vector<std::string> expected = {"",
                                               "getstatus",
                                               "GETBUF 0 4",
                                               "GETBUF 4 4",
                                               "GETBUF 8 4",
                                               "GETBUF 12 4",
                                               "GETBUF 16 4",
                                               "GETBUF 20 4",
                                               "GETBUF 24 4",
                                               "GETBUF 28 4",
                                               "GETBUF 32 1"};
    ASSERT_EQ(Commands().size(), expected.size() + 1);
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), Commands().begin()));
    EXPECT_EQ(Commands().back().rfind("SETTIME 13:20:3", 0), 0u) << Commands().back();

    EXPECT_EQ(Host().lines[0], "Открытие порта COM1...");
    EXPECT_EQ(Host().lines[1], "Опрос устройства...");
    EXPECT_TRUE(Host().Logged("I-7188 LUCH-27B VERSION 1.05"));
    EXPECT_TRUE(Host().Logged("DATASTATUS=0"));
    EXPECT_TRUE(Host().Logged("ОК"));
    EXPECT_TRUE(Host().Logged("Чтение статистики - 33 блока"));
    EXPECT_TRUE(Host().Logged("TIME SET " + Commands().back().substr(8) + "\r\nOK\r\n"));
    EXPECT_EQ(Host().progress.front(), "start 8");
    EXPECT_EQ(Host().progress.back(), "end");
    EXPECT_EQ(std::count(Host().progress.begin(), Host().progress.end(), "pos 8"), 1);
    EXPECT_TRUE(Host().shown.empty());
    EXPECT_EQ(i7188.Timeout(), 200u);  // the serial time-out for a direct link
    EXPECT_EQ(port.BaudRate(), 115200u);
    ExpectIdle();
}

// The archive records of the polled form lie in blocks 9 to 32: the newest two are in block 32.
TEST_F(SessionTest, ManualPollStoresTheNewestArchiveRecordsIntoTheDatabase) {
    TestDatabase store(bench.clock);
    DeviceDatabase& db = store.db;
    ASSERT_TRUE(db.IsOpen());
    StandardSessionHost host(store.log, store.messages, db, bench.settings,
                             store.dir.path().toStdString());
    PollSession(port, i7188, bench.settings, bench.state, host, bench.clock, buffer).ManualPoll();

    // The controller's 48 newest records end on 5 November 2024 at 12:00 (its clock: 13:00).
    EXPECT_EQ(db.RowCount(QStringLiteral("654321_S")).value_or(0), 48);
    const auto rows = db.ArchiveRows(QStringLiteral("654321"), {2024, 11, 5, 0, 0, 0},
                                     {2024, 11, 5, 23, 0, 0}, -1);
    ASSERT_TRUE(rows && !rows->empty());
    EXPECT_EQ(rows->back().date, (DateTime{2024, 11, 5, 12, 0, 0}));
    const std::vector<std::size_t> newest = bench.controller.Image().NewestSlots(2);
    for (std::size_t i = 0; i < 2; ++i) {
        const std::uint8_t* record = bench.controller.Image().Record(newest[i]);
        EXPECT_EQ((*rows)[rows->size() - 2 + i].data.toStdString(), HexEncode(record, 128)) << i;
    }
    EXPECT_TRUE(store.messages.shown.empty());
}

// How the status check ends a session, for both kinds.
struct StatusCase {
    const char* name;
    std::string reply;  // the answer to getstatus; empty: the controller's own
    char statusDigit;
    bool silent;
    bool reads;           // the session goes on to reading blocks
    std::string message;  // message box, empty for none
    std::string logged;   // a line the log must hold
};

class StatusCheck : public SessionTest, public ::testing::WithParamInterface<StatusCase> {};

TEST_P(StatusCheck, EndsTheSessionAsTheStatusSays) {
    const StatusCase& c = GetParam();
    if (!c.reply.empty()) bench.direct.OverrideText("GETSTATUS", c.reply);
    bench.controller.Faults().statusDigit = c.statusDigit;
    bench.controller.Faults().silent = c.silent;
    for (bool interval : {false, true}) {
        SCOPED_TRACE(interval ? "interval read" : "manual poll");
        Host().lines.clear();
        Host().shown.clear();
        Host().stored.clear();
        const auto before = Commands().size();
        if (interval) {
            ChooseDays({2024, 11, 1}, {2024, 11, 5});
            Session().IntervalRead();
        } else {
            Session().ManualPoll();
        }
        const bool read =
            std::any_of(Commands().begin() + static_cast<long>(before), Commands().end(),
                        [](auto& cmd) { return cmd.rfind("GETBUF", 0) == 0; });
        EXPECT_EQ(read, c.reads);
        EXPECT_EQ(Host().stored.size(), c.reads ? 1u : 0u);
        if (c.message.empty()) {
            EXPECT_TRUE(Host().shown.empty());
        } else {
            EXPECT_EQ(Shown(), std::vector<std::string>{c.message});
        }
        EXPECT_TRUE(Host().Logged(c.logged));
        ExpectIdle();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Replies, StatusCheck,
    ::testing::Values(StatusCase{"NoDataStatusLine", "\r\nI-7188 VERSION 2\r\n", '0', false, true,
                                 "", "I-7188 VERSION 2"},
                      StatusCase{"Busy", "", '3', false, false,
                                 "Контроллер занят - повторите попытку позже", "DATASTATUS=3"},
                      StatusCase{"NoData", "", '1', false, false, "Нет данных", "Нет данных"},
                      StatusCase{"DigitSeven", "", '7', false, false, "Неизвестная ошибка",
                                 "DATASTATUS=7"},
                      StatusCase{"Silent", "", '0', true, false, "Ошибка - контроллер не отвечает",
                                 "Ошибка - нет ответа устройства [GETSTATUS] "},
                      StatusCase{"OnlyLineEnds", "\r\n\r\n", '0', false, false, "",
                                 "Ошибка - нет ответа устройства [GETSTATUS] "}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SessionTest, ManualPollDoesNotRepeatABadReadAndStoresNothing) {
    struct Fault {
        const char* name;
        std::function<void(sim::ControllerFaults&)> set;
    };
    const Fault faults[] = {
        {"bad checksum", [](auto& f) { f.badCrcReplies = 1; }},
        {"cut reply",
         [](auto& f) {
             f.cutReplies = 1;
             f.cutAt = 700;
         }},
    };
    for (const Fault& fault : faults) {
        SCOPED_TRACE(fault.name);
        Host().lines.clear();
        Host().shown.clear();
        fault.set(bench.controller.Faults());
        const auto before = CommandCount("GETBUF");
        Session().ManualPoll();
        EXPECT_EQ(CommandCount("GETBUF") - before, 1);
        EXPECT_EQ(CommandCount("SETTIME"), 0);
        EXPECT_EQ(Shown(), std::vector<std::string>{"Ошибка чтения данных, блок 0"});
        EXPECT_TRUE(Host().Logged("Ошибка чтения данных, блок 0"));
        EXPECT_EQ(Host().progress.back(), "end");
        EXPECT_TRUE(Host().stored.empty());
        ExpectIdle();
    }
}

TEST_F(SessionTest, StopButtonEndsTheManualPollBeforeTheNextRead) {
    Host().onEvents = [&] {
        if (CommandCount("GETBUF") == 3) bench.state.Flags().abortRequested = true;
    };
    Session().ManualPoll();
    EXPECT_EQ(CommandCount("GETBUF"), 3);
    const auto at =
        std::find(Host().lines.begin(), Host().lines.end(), "!!!Прервано пользователем");
    ASSERT_NE(at, Host().lines.end());
    EXPECT_EQ(*(at - 1), " ");
    EXPECT_EQ(*(at + 1), " ");
    EXPECT_TRUE(Host().stored.empty());
    EXPECT_EQ(CommandCount("SETTIME"), 0);
    ExpectIdle();
}

TEST_F(SessionTest, PortThatDoesNotOpenEndsWithMessageAndLogLine) {
    bench.settings.port = 7;
    Session().ManualPoll();
    EXPECT_EQ(Host().lines, (std::vector<std::string>{"Открытие порта COM7...",
                                                      "Ошибка: Невозможно открыть порт COM7!"}));
    ASSERT_EQ(Host().shown.size(), 1u);
    EXPECT_EQ(Host().shown[0].text, "Невозможно открыть порт COM7");
    EXPECT_EQ(Host().shown[0].caption, "Ошибка");
    EXPECT_EQ(Host().shown[0].icon, MsgIcon::Error);
    ExpectIdle();
}

TEST_F(SessionTest, StartersAreIgnoredWhileAnotherSessionOrAutomaticPollingRuns) {
    for (bool automatic : {false, true}) {
        bench.state.Flags().autoRunning = automatic;
        bench.state.Flags().manualRunning = !automatic;
        Session().ManualPoll();
        Session().IntervalRead();
        Session().PollSelectedDevice(DeviceRow{});
        EXPECT_TRUE(Host().lines.empty());
        EXPECT_EQ(Host().intervalAsked, 0);
        EXPECT_FALSE(bench.state.Flags().restorePending);
        EXPECT_EQ(bench.state.Flags().autoRunning, automatic);  // nothing switched
    }
}

TEST_F(SessionTest, ModemLinkResetsDialsPollsAndHangsUp) {
    bench.settings.port = 3;
    bench.settings.useModem = true;
    bench.settings.pulse = true;
    const auto timer = bench.remote.Image().Timer();
    Session().ManualPoll();
    ASSERT_EQ(Host().stored.size(), 1u);
    EXPECT_TRUE(std::equal(timer.begin(), timer.end(), Host().stored[0].image.begin() + 256));
    EXPECT_EQ(bench.modem.Dialled(), std::vector<std::string>{"5551234"});
    EXPECT_EQ(i7188.Timeout(), 500u);  // the modem time-out
    EXPECT_TRUE(Host().Logged(">>>ATDP5551234"));
    EXPECT_EQ(Host().Count(">>>+++ATH0"), 1);
    EXPECT_EQ(bench.modem.CurrentState(), sim::ModemSim::State::Command);
    ExpectIdle();
}

TEST_F(SessionTest, ModemFailuresEndTheSessionWithThePortClosed) {
    bench.settings.port = 3;
    bench.settings.useModem = true;
    bench.settings.phone.clear();
    Session().ManualPoll();
    EXPECT_EQ(Host().lines.back(), "!!!ОШИБКА: Не задан номер телефона.");
    EXPECT_TRUE(bench.modem.Dialled().empty());
    ExpectIdle();

    bench.settings.phone = QStringLiteral("5550000");
    bench.settings.modemDials = 2;
    bench.modem.Settings().outcome = sim::DialOutcome::Busy;
    Session().ManualPoll();
    EXPECT_EQ(bench.modem.Dialled().size(), 2u);
    EXPECT_TRUE(Host().Logged("!!!ОШИБКА: Невозможно дозвониться по номеру 5550000"));
    EXPECT_TRUE(Host().stored.empty());
    EXPECT_TRUE(bench.remote.Commands().empty());
    ExpectIdle();
}

TEST_F(SessionTest, StopButtonDuringTheDialHangsUpAndEnds) {
    bench.settings.port = 3;
    bench.settings.useModem = true;
    Host().onLine = [&](const std::string& line) {
        if (line == ">>>ATDT5551234") bench.state.Flags().abortRequested = true;
    };
    Session().ManualPoll();
    EXPECT_TRUE(Host().Logged(">>>+++ATH0"));
    EXPECT_TRUE(bench.remote.Commands().empty());
    EXPECT_TRUE(Host().stored.empty());
    ExpectIdle();
}

TEST_F(SessionTest, DebugWritesTheManualDumpBesideTheProgram) {
    QTemporaryDir dir;
    Host().folder = dir.path().toStdString();
    bench.settings.debug = true;
    Session().ManualPoll();
    const QString path = dir.filePath("7188_dump.bin");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    ASSERT_EQ(bytes.size(), 65536);
    EXPECT_TRUE(
        std::equal(bytes.begin(), bytes.end(), Host().stored.at(0).image.begin(),
                   [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; }));
    EXPECT_TRUE(Host().Logged("Данные записаны в файл " + path.toStdString()));
}

// ---- Interval read ------------------------------------------------------------------------

// Slots 0..15 hold records from 4 November 14:00 to 5 November 05:00: the day 5 November is
// records 10..15.
sim::ControllerImage SixteenHours() {
    return sim::ControllerImage::Synthetic(4321, {24, 11, 5, 6}, 16);
}

TEST_F(SessionTest, IntervalReadFetchesFourBlocksForRecordsTenToFifteen) {
    bench.controller.Image() = SixteenHours();
    ChooseDays({2024, 11, 5}, {2024, 11, 5});
    const auto timer = bench.controller.Image().Timer();
    Session().IntervalRead();
    EXPECT_EQ(Host().lines.front(), "Чтение статистики за интервал с 05.11.2024 по 05.11.2024");
    std::vector<std::string> flash;
    for (const auto& c : Commands())
        if (c.rfind("DREADFLASH", 0) == 0 || c.rfind("FINDHEADERS", 0) == 0) flash.push_back(c);
    EXPECT_EQ(flash, (std::vector<std::string>{"FINDHEADERS 24110500 24110523", "DREADFLASH 5",
                                               "DREADFLASH 6", "DREADFLASH 7", "DREADFLASH 8"}));
    EXPECT_EQ(CommandCount("GETDBUF BIN"), 4);
    EXPECT_TRUE(Host().Logged("Чтение статистики - 3 блоков..."));
    ASSERT_EQ(Host().stored.size(), 1u);
    EXPECT_EQ(Host().stored[0].form, ImageForm::Dump);
    const auto& image = Host().stored[0].image;
    // Blocks 5, 6, 7 are records 10..15; block 8 holds erased slots, which are not copied.
    for (int j = 0; j < 3; ++j)
        for (int half = 0; half < 2; ++half)
            EXPECT_TRUE(std::equal(image.begin() + 256 * j + 128 * half,
                                   image.begin() + 256 * j + 128 * half + 128,
                                   bench.controller.Image().Record(10 + 2 * j + half)))
                << j << " " << half;
    EXPECT_TRUE(
        std::all_of(image.begin() + 768, image.begin() + 0x80000, [](auto b) { return b == 0; }));
    EXPECT_TRUE(std::equal(timer.begin(), timer.end(), image.begin() + 0x80000));
    EXPECT_EQ(Commands().back().rfind("SETTIME", 0), 0u);
    EXPECT_EQ(Host().progress.front(), "start 8");
    EXPECT_TRUE(std::find(Host().progress.begin(), Host().progress.end(), "start 3") !=
                Host().progress.end());
    ExpectIdle();
}

TEST_F(SessionTest, IntervalWithoutRecordsOrWithFirstBlock2048EndsWithInformation) {
    // 0xFFFFFFFF from the controller (nothing found), and a first record in block 2048.
    for (const std::optional<std::uint32_t> first :
         {std::optional<std::uint32_t>{}, std::optional<std::uint32_t>{4096}}) {
        Host().shown.clear();
        Host().stored.clear();
        if (first) bench.direct.OverrideInterval(*first, *first + 10);
        ChooseDays({2023, 1, 1}, {2023, 1, 2});
        Session().IntervalRead();
        ASSERT_EQ(Host().shown.size(), 1u);
        EXPECT_EQ(Host().shown[0].text, "Нет статистики за выбранный интервал!");
        EXPECT_EQ(Host().shown[0].caption, "Информация");
        EXPECT_EQ(Host().shown[0].icon, MsgIcon::Information);
        EXPECT_EQ(CommandCount("DREADFLASH"), 0);
        EXPECT_TRUE(Host().stored.empty());
        ExpectIdle();
    }
}

TEST_F(SessionTest, IntervalWithBadChecksumThreeTimesIsADateError) {
    ChooseDays({2024, 11, 1}, {2024, 11, 5});
    bench.direct.Override("FINDHEADERS", std::vector<std::uint8_t>(12, 0x01));
    Session().IntervalRead();
    EXPECT_EQ(CommandCount("GETBUF"), 8);
    EXPECT_EQ(Shown(), std::vector<std::string>{"Ошибка чтения интервала дат"});
    EXPECT_TRUE(Host().stored.empty());
    ExpectIdle();
}

TEST_F(SessionTest, CurrentBlocksGetThreeReadsThenReconnectsThenTheSessionEnds) {
    ChooseDays({2024, 11, 5}, {2024, 11, 5});
    // Three bad reads of block 1 use one reconnect; the fourth read is good.
    bench.settings.qCount = 1;
    bench.controller.Faults().badCrcReplies = 3;
    Session().IntervalRead();
    EXPECT_EQ(CommandCount("GETBUF 1"), 4);
    EXPECT_EQ(Host().Count("Невозможно прочитать данные, блок 1"), 1);
    EXPECT_EQ(Host().stored.size(), 1u);

    // With no reconnect left the next three bad reads end it.
    Host().stored.clear();
    bench.settings.qCount = 0;
    bench.controller.Faults().badCrcReplies = 3;
    Session().IntervalRead();
    EXPECT_EQ(Shown(), std::vector<std::string>{"Невозможно прочитать данные, блок 1"});
    EXPECT_TRUE(Host().stored.empty());
    EXPECT_EQ(Host().progress.back(), "end");
    ExpectIdle();
}

TEST_F(SessionTest, BusyFlashBlocksUseReconnectsAndThenStoreWhatWasRead) {
    bench.controller.Image() = SixteenHours();
    ChooseDays({2024, 11, 5}, {2024, 11, 5});
    bench.settings.qCount = 0;
    bench.controller.Faults().busyReplies = 1;
    Session().IntervalRead();
    EXPECT_EQ(CommandCount("DREADFLASH"), 1);  // BUSY ends the tries at once
    EXPECT_TRUE(Host().Logged("BUSY"));
    EXPECT_TRUE(Host().Logged("Контроллер занят - повторите попытку позже"));
    EXPECT_EQ(Shown(), std::vector<std::string>{"Статистика: Невозможно прочитать блок 0"});
    // What was read so far (the current values) is still stored.
    ASSERT_EQ(Host().stored.size(), 1u);
    const auto& timer = bench.controller.Image().Timer();
    EXPECT_TRUE(std::equal(timer.begin(), timer.end(), Host().stored[0].image.begin() + 0x80000));
    EXPECT_EQ(CommandCount("SETTIME"), 0);
    ExpectIdle();

    // Two reconnects carry the read over two busy answers; a direct link just tries again.
    Host().stored.clear();
    Host().lines.clear();
    bench.settings.qCount = 2;
    bench.controller.Faults().busyReplies = 2;
    Session().IntervalRead();
    EXPECT_EQ(Host().Count("Статистика: Невозможно прочитать блок 0"), 2);
    EXPECT_EQ(Host().stored.size(), 1u);
    EXPECT_TRUE(Host().shown.size() == 1u);  // only the first run's message
    for (const auto& line : Host().lines)
        EXPECT_EQ(line.find("Восстановление связи"), std::string::npos);
}

TEST_F(SessionTest, FlashTriesFollowModemRetriesAndSkipOtherReplies) {
    bench.controller.Image() = SixteenHours();
    ChooseDays({2024, 11, 5}, {2024, 11, 5});
    bench.settings.modemRetry = 2;
    bench.settings.qCount = 0;
    bench.direct.OverrideText("DREADFLASH", "ERROR\r\n");
    Session().IntervalRead();
    EXPECT_EQ(bench.direct.Hits("DREADFLASH"), 2);  // two tries, then no reconnect is left
    EXPECT_EQ(CommandCount("GETDBUF"), 0);
    EXPECT_EQ(Shown(), std::vector<std::string>{"Статистика: Невозможно прочитать блок 0"});
}

TEST_F(SessionTest, ReconnectOverTheModemRedialsAndCountsTheAttempts) {
    bench.remote.Image() = SixteenHours();
    bench.settings.port = 3;
    bench.settings.useModem = true;
    bench.settings.qCount = 3;
    bench.remote.Faults().busyReplies = 2;
    ChooseDays({2024, 11, 5}, {2024, 11, 5});
    Session().IntervalRead();
    EXPECT_TRUE(Host().Logged("Восстановление связи: попытка 1 из 3"));
    EXPECT_TRUE(Host().Logged("Восстановление связи: попытка 2 из 3"));
    EXPECT_FALSE(Host().Logged("Восстановление связи: попытка 3 из 3"));
    EXPECT_EQ(bench.modem.Dialled().size(), 3u);
    ASSERT_EQ(Host().stored.size(), 1u);
    EXPECT_TRUE(std::equal(Host().stored[0].image.begin(), Host().stored[0].image.begin() + 128,
                           bench.remote.Image().Record(10)));
    ExpectIdle();
}

TEST_F(SessionTest, FailedRedialEndsTheReadInsteadOfDiallingAClosedPort) {
    bench.remote.Image() = SixteenHours();
    bench.settings.port = 3;
    bench.settings.useModem = true;
    bench.settings.modemDials = 1;
    bench.settings.qCount = 3;
    bench.remote.Faults().busyReplies = 1;
    // The first dial connects; the redial after the busy block finds the line busy.
    Host().onLine = [&](const std::string& line) {
        if (line == "Восстановление связи: попытка 1 из 3")
            bench.modem.Settings().outcome = sim::DialOutcome::Busy;
    };
    ChooseDays({2024, 11, 5}, {2024, 11, 5});
    Session().IntervalRead();
    EXPECT_EQ(bench.modem.Dialled().size(), 2u);
    EXPECT_FALSE(Host().Logged("Восстановление связи: попытка 2 из 3"));
    EXPECT_EQ(Shown(), std::vector<std::string>{"Статистика: Невозможно прочитать блок 0"});
    EXPECT_EQ(Host().stored.size(), 1u);  // the current values read before
    ExpectIdle();
}

TEST_F(SessionTest, WrappedRingIsWalkedRoundWithoutLosingTheNewestBlocks) {
    // 4100 hours: the ring has wrapped, the newest records lie in slots 0..3.
    bench.controller.Image() = sim::ControllerImage::Synthetic(4321, {24, 11, 5, 13}, 4100);
    ChooseDays({2024, 11, 3}, {2024, 11, 5});
    Session().IntervalRead();
    ASSERT_EQ(Host().stored.size(), 1u);
    for (const auto& c : Commands())
        if (c.rfind("DREADFLASH ", 0) == 0) {
            EXPECT_LT(std::stoul(c.substr(11)), 2048u) << c;
        }
    // Every record of the interval is in the buffer.
    const auto& image = Host().stored[0].image;
    std::set<std::uint32_t> read;
    for (std::size_t k = 0; k < 4096; ++k)
        read.insert(ArchiveDateValue(std::span(image).subspan(128 * k).first<4>()));
    int inInterval = 0;
    for (std::size_t slot = 0; slot < 4096; ++slot) {
        const auto hour = bench.controller.Image().RecordHour(slot);
        if (!hour || hour->month != 11 || hour->day < 3) continue;
        ++inInterval;
        const std::span<const std::uint8_t, 4> date(bench.controller.Image().Record(slot), 4);
        EXPECT_TRUE(read.count(ArchiveDateValue(date))) << slot;
    }
    EXPECT_EQ(inInterval, 24 + 24 + 13);
}

TEST_F(SessionTest, CountPastTheArchiveAreaIsBoundedToTheWholeRing) {
    bench.direct.OverrideInterval(4094, 4092);  // wrapped all the way round: blocks 2047 .. 2046
    ChooseDays({2024, 11, 1}, {2024, 11, 5});
    const auto timer = bench.controller.Image().Timer();
    Session().IntervalRead();
    EXPECT_EQ(CommandCount("DREADFLASH"), 2048);
    EXPECT_TRUE(Host().Logged("Чтение статистики - 2047 блоков..."));
    EXPECT_TRUE(Host().Logged("!!!Интервал длиннее архива: читается 2048 блоков, весь архив"));
    ASSERT_EQ(Host().stored.size(), 1u);
    // The timer image after the archive area is the meter's, not a copied record.
    EXPECT_TRUE(std::equal(timer.begin(), timer.end(), Host().stored[0].image.begin() + 0x80000));
}

TEST_F(SessionTest, FlashRangeCountsBlocksAndRing) {
    struct Case {
        std::uint32_t first, last, block, count;
        bool bounded;
    };
    const Case cases[] = {
        {10, 15, 5, 3, false},      // the documented example: four blocks 5..8
        {0, 0, 0, 1, false},        // one record
        {4090, 5, 2045, 6, false},  // wrapped: 2045, 2046, 2047, 0, 1, 2
        {0, 4095, 0, 2047, true},   // the whole ring
        {4094, 4092, 2047, 2047, true},
        {0, 4093, 0, 2047, false},  // 2047 blocks + 1 fill the area exactly
    };
    for (const Case& c : cases) {
        const FlashRange r = FlashRangeOf(c.first, c.last);
        EXPECT_EQ(r.first, c.block) << c.first << ".." << c.last;
        EXPECT_EQ(r.count, c.count) << c.first << ".." << c.last;
        EXPECT_EQ(r.bounded, c.bounded) << c.first << ".." << c.last;
    }
}

TEST_F(SessionTest, DebugTimesEveryFlashRoundTripAndWritesTheArchiveDump) {
    QTemporaryDir dir;
    Host().folder = dir.path().toStdString();
    bench.settings.debug = true;
    bench.controller.Image() = SixteenHours();
    bench.controller.Faults().replyDelayUs = 25'000;
    ChooseDays({2024, 11, 5}, {2024, 11, 5});
    Session().IntervalRead();
    EXPECT_EQ(Host().Count("OK"), 4);
    int timed = 0;
    for (const auto& line : Host().lines)
        if (line.rfind(">>>DREADFLASH ", 0) == 0) {
            ++timed;
            EXPECT_NE(line.find(" : 0.0"), std::string::npos) << line;
            EXPECT_EQ(line.substr(line.size() - 4), " sec");
        }
    EXPECT_EQ(timed, 4);
    const auto stats = std::find_if(Host().lines.begin(), Host().lines.end(), [](auto& l) {
        return l.rfind("Stats: Send = 4 Tmin = ", 0) == 0;
    });
    EXPECT_NE(stats, Host().lines.end());
    EXPECT_EQ(QFile(dir.filePath("$stat$.bin")).size(), 524288);
    EXPECT_TRUE(
        Host().Logged("Данные записаны в файл " + dir.filePath("$stat$.bin").toStdString()));
}

TEST(SecondsText, HasThreeDigitsInAll) {
    EXPECT_EQ(FormatSeconds(0.0321), "0.03");
    EXPECT_EQ(FormatSeconds(0.1234), "0.12");
    EXPECT_EQ(FormatSeconds(1.2345), "1.23");
    EXPECT_EQ(FormatSeconds(12.345), "12.3");
    EXPECT_EQ(FormatSeconds(123.45), "123");
    EXPECT_EQ(FormatSeconds(10000.0), "10000");
    EXPECT_EQ(FormatSeconds(-10000.0), "-10000");
    EXPECT_EQ(FormatSeconds(std::nan("")), "error");
    EXPECT_EQ(FormatSeconds(std::numeric_limits<double>::infinity()), "error");
}

TEST_F(SessionTest, IntervalDialogRulesAndCancel) {
    const DateTime now{2024, 11, 5, 13, 20, 30};
    const DateInterval shown = DefaultInterval(now);
    EXPECT_EQ(shown.end, (DateTime{2024, 11, 5, 0, 0, 0}));
    EXPECT_EQ(shown.start, (DateTime{2024, 10, 5, 0, 0, 0}));
    EXPECT_TRUE(IntervalAccepted(shown, now));
    EXPECT_TRUE(IntervalAccepted({shown.end, shown.end}, now));
    EXPECT_FALSE(IntervalAccepted({shown.end, shown.start}, now));      // end before start
    EXPECT_FALSE(IntervalAccepted({shown.start, {2024, 11, 6}}, now));  // after today

    Host().interval.reset();  // "Отмена"
    Session().IntervalRead();
    EXPECT_EQ(Host().intervalAsked, 1);
    EXPECT_TRUE(Host().lines.empty());
    EXPECT_TRUE(Commands().empty());
    ExpectIdle();
}

// ---- Device-list sessions -----------------------------------------------------------------

TEST(DeviceLink, RowTextsGivePortSpeedAndLink) {
    struct Case {
        const char* port;
        const char* baud;
        const char* link;
        int pulse;
        int wantPort, wantBaud;
        bool wantModem;
    };
    const Case cases[] = {
        {"com3", "57600", "Modem", 1, 3, 4, true},    {"USB", "9600", "SERIAL", 0, 1, 0, false},
        {"COM16", "115200", "modem", 0, 16, 5, true}, {"COM20", "19200", "MODEM ", 0, 16, 1, false},
        {"COM0", "28800", "", 0, 1, 2, false},        {"12", "38400", "SERIAL", -1, 12, 3, false},
        {"COM2", "4800", "SERIAL", 0, 2, 0, false},
    };
    for (const Case& c : cases) {
        DeviceRow row;
        row.port = QString::fromUtf8(c.port);
        row.baud = QString::fromUtf8(c.baud);
        row.linkType = QString::fromUtf8(c.link);
        row.pulse = c.pulse;
        row.phone = QStringLiteral("8w495p");
        const ManualPollSettings link = DeviceLinkOf(row);
        EXPECT_EQ(link.port, c.wantPort) << c.port;
        EXPECT_EQ(link.baud, c.wantBaud) << c.baud;
        EXPECT_EQ(link.useModem, c.wantModem) << c.link;
        EXPECT_EQ(link.pulse, c.pulse > 0);
        EXPECT_EQ(link.phone, QStringLiteral("8W495P"));
        EXPECT_TRUE(link.init.isEmpty());
    }
}

TEST_F(SessionTest, DeviceListSessionsRunWithTheRowAndLeaveTheManualSettingsUnchanged) {
    bench.settings.port = 1;
    bench.settings.baud = 2;
    bench.settings.useModem = false;
    bench.settings.pulse = true;
    bench.settings.init = QStringLiteral("AT&F");
    bench.settings.phone = QStringLiteral("111");
    const Settings before = bench.settings;
    DeviceRow row;
    row.port = QStringLiteral("com3");
    row.baud = QStringLiteral("57600");
    row.linkType = QStringLiteral("Modem");
    row.phone = QStringLiteral("5557777");

    Session().PollSelectedDevice(row);
    ASSERT_EQ(Host().stored.size(), 1u);
    EXPECT_EQ(port.ComPort(), 3);
    EXPECT_EQ(port.BaudRate(), 57600u);
    EXPECT_EQ(bench.modem.Dialled(), std::vector<std::string>{"5557777"});

    bench.remote.Image() = SixteenHours();
    ChooseDays({2024, 11, 5}, {2024, 11, 5});
    Session().ReadSelectedDevice(row);
    EXPECT_EQ(Host().stored.size(), 2u);
    EXPECT_EQ(bench.modem.Dialled().size(), 2u);

    row.port = QStringLiteral("USB");  // COM1, the direct controller behind the row's modem link
    row.linkType = QStringLiteral("SERIAL");
    Session().PollSelectedDevice(row);
    EXPECT_EQ(port.ComPort(), 1);
    EXPECT_EQ(Host().stored.size(), 3u);

    const Settings& after = bench.settings;
    EXPECT_EQ(after.port, before.port);
    EXPECT_EQ(after.baud, before.baud);
    EXPECT_EQ(after.useModem, before.useModem);
    EXPECT_EQ(after.pulse, before.pulse);
    EXPECT_EQ(after.init, before.init);
    EXPECT_EQ(after.phone, before.phone);
    EXPECT_FALSE(bench.state.Flags().restorePending);
}

}  // namespace
}  // namespace gathor::test
