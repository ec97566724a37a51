// The automatic polling thread's cycle against simulated controllers in virtual time, driven
// cycle by cycle on the test's thread, and once as a real thread with its hand-overs.
#include "gathor/core/luch_thread.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include "poll_fixture.h"

namespace gathor::test {
namespace {

// A thread with its own task table over the simulated controllers of a PollBench.
struct ThreadRig {
    ThreadRig() {
        bench.settings.threadInterval = 30;
        bench.settings.phone = QStringLiteral("111");  // the manual-poll number, never dialled
    }

    // Task `number` on `port`, hourly at minute 30, three attempts a slot, due now; a modem
    // link when a phone number is given.
    PollTask& AddTask(int number, std::uint8_t port, const std::string& phone = "") {
        PollTask& t = table.Task(number);
        t.active = true;
        t.DeviceID = "00010" + std::to_string(number);
        t.port = port;
        t.baud = 115200;
        t.hourly = true;
        t.QueryHour = 25;
        t.QueryMinute = 30;
        t.QueryRetry = 3;
        t.NextQuery = bench.clock.LocalNow();
        t.useModem = !phone.empty();
        t.Phone = phone;
        table.rowCount = std::max(table.rowCount, number);
        return t;
    }
    TLuchThread& Thread() {
        if (!thread)
            thread = std::make_unique<TLuchThread>(bench.Environment(), bench.dispatcher, table,
                                                   bench.settings, bench.state.Flags(), bench.host,
                                                   shared);
        return *thread;
    }
    RecordingHost& Host() { return bench.host; }

    PollBench bench;
    PollTaskTable table;
    std::vector<std::uint8_t> shared = std::vector<std::uint8_t>(kImageBufferSize, 0xAA);
    std::unique_ptr<TLuchThread> thread;
};

int Count(const std::vector<std::string>& commands, const std::string& prefix) {
    return static_cast<int>(std::count_if(commands.begin(), commands.end(),
                                          [&](auto& c) { return c.rfind(prefix, 0) == 0; }));
}

class ThreadTest : public ::testing::Test, public ThreadRig {};

TEST_F(ThreadTest, CycleWaitsPollsThirtyFourBlocksStoresAndSchedulesTheNextSlot) {
    PollTask& task = AddTask(1, 1);
    std::vector<std::vector<std::uint8_t>> blocks;
    for (unsigned b = 0; b < 34; ++b) blocks.push_back(bench.controller.BufferBlock(b));
    const auto start = bench.clock.Now();
    ASSERT_TRUE(Thread().Cycle());

    ASSERT_EQ(Host().stored.size(), 1u);
    EXPECT_EQ(Host().stored[0].form, ImageForm::Polled);
    for (unsigned b = 0; b < 34; ++b)
        EXPECT_TRUE(std::equal(blocks[b].begin(), blocks[b].end(),
                               Host().stored[0].image.begin() + 256 * b))
            << b;
    // The thread's 32 KiB image went over whole; the rest of the shared buffer is untouched.
    EXPECT_TRUE(std::all_of(Host().stored[0].image.begin() + 34 * 256,
                            Host().stored[0].image.begin() + 32768, [](auto b) { return b == 0; }));
    EXPECT_EQ(Host().stored[0].image[32768], 0xAA);

    const auto& commands = bench.controller.Commands();
    EXPECT_EQ(commands[0], "");
    EXPECT_EQ(commands[1], "getstatus");
    for (int b = 0; b < 34; ++b) EXPECT_EQ(commands[2 + b], "GETBUF " + std::to_string(b));
    EXPECT_EQ(commands.back().rfind("SETTIME 13:21:", 0), 0u) << commands.back();

    // The wait came first: 300 sleeps, the picture advancing every sixth.
    EXPECT_GE(bench.clock.Now() - start, std::chrono::seconds(30));
    ASSERT_GE(Host().frames.size(), 53u);
    EXPECT_EQ(std::vector<int>(Host().frames.begin(), Host().frames.begin() + 5),
              (std::vector<int>{1, 2, 3, 0, 1}));
    EXPECT_EQ(std::vector<int>(Host().frames.end() - 3, Host().frames.end()),
              (std::vector<int>{4, 5, 0}));
    EXPECT_TRUE(Host().Logged("Опрос прибора №000101..."));
    EXPECT_TRUE(Host().Logged("DATASTATUS=0"));
    EXPECT_FALSE(Host().Logged("I-7188 LUCH-27B VERSION 1.05"));  // the thread leaves it out
    EXPECT_EQ(Host().progress.front(), "start 34");

    ASSERT_TRUE(task.LastChecked);
    EXPECT_EQ(task.NextQuery, NextSlot(task, *task.LastChecked));
    EXPECT_EQ(task.NextQuery.hour, 14);
    EXPECT_EQ(task.NextQuery.minute, 30);
    EXPECT_EQ(Host().lines.back(),
              "Установка даты и времени следующего опроса ..." + task.NextQuery.ToString());
    EXPECT_FALSE(Thread().Port().Active());

    // Not due again within the hour: the next cycle only waits.
    const auto commandsBefore = commands.size();
    ASSERT_TRUE(Thread().Cycle());
    EXPECT_EQ(commands.size(), commandsBefore);
}

TEST_F(ThreadTest, WithoutWaitAnimationOnlyThePollsFramesGoOver) {
    AddTask(1, 1);
    Thread().SetWaitAnimation(false);
    ASSERT_TRUE(Thread().Cycle());
    EXPECT_EQ(Host().frames, (std::vector<int>{kFramePolling, kFrameStoring, kFrameWaitFirst}));
}

TEST_F(ThreadTest, FailedAttemptsAreRetriedAfterFresherTasksAndThenRescheduled) {
    bench.controller.Faults().silent = true;
    PollTask& a = AddTask(1, 1);
    PollTask& b = AddTask(2, 3, "5552222");
    a.QueryRetry = 2;

    ASSERT_TRUE(Thread().Cycle());  // A fails
    EXPECT_EQ(a.retry, 1);
    EXPECT_TRUE(Host().Logged("Ошибка - нет ответа устройства [GETSTATUS] "));
    EXPECT_EQ(Host().frames.back(), 0);
    EXPECT_NE(std::find(Host().frames.begin(), Host().frames.end(), kFrameFailed),
              Host().frames.end());
    EXPECT_TRUE(Host().stored.empty());

    ASSERT_TRUE(Thread().Cycle());  // B has not failed: it goes first, through its own number
    EXPECT_EQ(Host().stored.size(), 1u);
    EXPECT_EQ(bench.modem.Dialled(), std::vector<std::string>{"5552222"});
    EXPECT_EQ(b.retry, 0);

    ASSERT_TRUE(Thread().Cycle());  // A's second attempt
    EXPECT_EQ(a.retry, 2);
    const DateTime atGiveUp = bench.clock.LocalNow();
    ASSERT_TRUE(Thread().Cycle());  // used up: moved to the next slot, nothing polled
    EXPECT_EQ(a.retry, 0);
    EXPECT_EQ(a.NextQuery.hour, atGiveUp.hour + 1);
    EXPECT_EQ(a.NextQuery.minute, 30);
    EXPECT_EQ(Count(bench.controller.Commands(), "getstatus"), 2);
    EXPECT_FALSE(a.LastChecked);
}

TEST_F(ThreadTest, EveryWayAnAttemptFailsCountsOneFailure) {
    struct Case {
        const char* name;
        std::function<void(ThreadRig&)> set;
        std::uint8_t port;
        const char* logged;
        bool failedFrame;
    };
    const Case cases[] = {
        {"port does not open", [](ThreadRig&) {}, 9, "Ошибка: Невозможно открыть порт COM9!",
         false},
        {"busy status", [](ThreadRig& t) { t.bench.controller.Faults().statusDigit = '3'; }, 1,
         "Контроллер занят - повторите попытку позже", true},
        {"no lines", [](ThreadRig& t) { t.bench.direct.OverrideText("GETSTATUS", "\r\n"); }, 1,
         "Ошибка - нет ответа устройства [GETSTATUS] ", false},
        {"bad block three times",
         [](ThreadRig& t) { t.bench.controller.Faults().badCrcReplies = 3; }, 1,
         "Ошибка чтения данных, блок 0", true},
        {"modem says nothing", [](ThreadRig& t) { t.bench.modem.Settings().silent = true; }, 3,
         "!!!ОШИБКА: Модем не отвечает.", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ThreadRig r;
        PollTask& task = r.AddTask(1, c.port, c.port == 3 ? "5552222" : "");
        c.set(r);
        ASSERT_TRUE(r.Thread().Cycle());
        EXPECT_EQ(task.retry, 1);
        EXPECT_TRUE(r.Host().Logged(c.logged));
        EXPECT_EQ(std::find(r.Host().frames.begin(), r.Host().frames.end(), kFrameFailed) !=
                      r.Host().frames.end(),
                  c.failedFrame);
        EXPECT_TRUE(r.Host().stored.empty());
        EXPECT_FALSE(r.Thread().Port().Active());
    }
}

TEST_F(ThreadTest, DebugListsTheChosenTask) {
    bench.settings.debug = true;
    AddTask(1, 3, "5552222").pulse = true;
    ASSERT_TRUE(Thread().Cycle());
    const std::vector<std::string> expected = {
        "[DEBUG][THREAD]:FindTask = 1",
        "*********************************************",
        "[DEBUG][TASK] DeviceId  = 000101",
        "[DEBUG][TASK] LastGood  = ",
        "[DEBUG][TASK] NextQuery = 05.11.2024 13:20:30",
        "[DEBUG][TASK] Hourly    = True",
        "[DEBUG][TASK] QueryHour = 25",
        "[DEBUG][TASK] QueryMin  = 30",
        "[DEBUG][TASK] UseModem  = True",
        "[DEBUG][TASK] Phone     = 5552222",
        "[DEBUG][TASK] RetryCnt  = 3",
        "[DEBUG][TASK] Retry     = 0",
        "*********************************************",
        " ",
        "Опрос прибора №000101...",
    };
    ASSERT_GE(Host().lines.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(Host().lines.begin(), Host().lines.begin() + 15), expected);
    EXPECT_EQ(bench.modem.Dialled(), std::vector<std::string>{"5552222"});
    EXPECT_TRUE(Host().Logged(">>>ATDP5552222"));
    ASSERT_TRUE(Thread().Cycle());
    EXPECT_TRUE(Host().Logged("[DEBUG][THREAD]:FindTask = 0"));
}

TEST(ThreadTermination, EndsTheThreadAtEveryStepWithoutStoring) {
    struct Case {
        const char* name;
        std::string line;  // terminate when a line starting so is logged; empty: at once
        bool dials;
        bool readsBlocks;
    };
    const Case cases[] = {
        {"during the wait", "", false, false},
        {"while dialling", ">>>ATDT5552222", true, false},
        {"after the status", "ОК", true, false},
        {"after the blocks", "SETTIME", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ThreadRig r;
        r.AddTask(1, 3, "5552222");
        r.Host().onLine = [&](const std::string& line) {
            if (!c.line.empty() && line.rfind(c.line, 0) == 0) r.Thread().Terminate();
        };
        TLuchThread& t = r.Thread();
        if (c.line.empty()) t.Terminate();
        EXPECT_FALSE(t.Cycle());
        EXPECT_TRUE(r.Host().stored.empty());
        EXPECT_FALSE(t.Port().Active());
        EXPECT_EQ(!r.bench.modem.Dialled().empty(), c.dials);
        EXPECT_EQ(Count(r.bench.remote.Commands(), "GETBUF") > 0, c.readsBlocks);
        // A link that was made is hung up before the thread ends.
        EXPECT_NE(r.bench.modem.CurrentState(), sim::ModemSim::State::Online);
        EXPECT_FALSE(r.table.Task(1).LastChecked);
    }
}

// The abort flag (set when the main window is asked to close) ends the modem's waits in the
// thread too: during the reset the attempt fails, after a refused dial the thread ends at once.
TEST(ThreadAbortFlag, EndsTheResetAsAFailureAndTheDialWithTheThread) {
    {
        ThreadRig r;
        PollTask& task = r.AddTask(1, 3, "5552222");
        r.Host().onLine = [&](const std::string& line) {
            if (line == ">>>ATZ") r.bench.state.Flags().abortRequested = true;
        };
        EXPECT_TRUE(r.Thread().Cycle());
        EXPECT_EQ(task.retry, 1);
        EXPECT_TRUE(r.bench.modem.Dialled().empty());
        EXPECT_TRUE(r.Host().stored.empty());
        EXPECT_FALSE(r.Thread().Port().Active());
    }
    {
        ThreadRig r;
        r.bench.settings.modemDials = 2;
        r.bench.modem.Settings().outcome = sim::DialOutcome::Busy;
        PollTask& task = r.AddTask(1, 3, "5552222");
        std::optional<Clock::Duration> refused;
        r.Host().onLine = [&](const std::string& line) {
            if (line.rfind("!!!ОШИБКА: BUSY", 0) == 0) {
                r.bench.state.Flags().abortRequested = true;
                refused = r.bench.clock.Now();
            }
        };
        EXPECT_FALSE(r.Thread().Cycle());
        ASSERT_TRUE(refused);
        // One sleep of the 2 s wait, then the 3 s hang-up; no pause, no second dial.
        EXPECT_LT(r.bench.clock.Now() - *refused, std::chrono::milliseconds(3500));
        EXPECT_EQ(r.bench.modem.Dialled().size(), 1u);
        EXPECT_FALSE(r.Host().Logged(">>>Пауза 5 сек перед повтором..."));
        EXPECT_TRUE(r.Host().Logged(">>>+++ATH0"));
        EXPECT_EQ(task.retry, 0);
        EXPECT_FALSE(r.Thread().Port().Active());
    }
}

// The thread as it runs in the program: its own thread, hand-overs to the application's
// thread, stopped from there.
TEST_F(ThreadTest, RealThreadHandsEverythingToTheApplicationThreadAndStops) {
    int argc = 1;
    char name[] = "gathor_core_tests";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    QtUiDispatcher dispatcher;
    AddTask(1, 1);
    AddTask(2, 3, "5552222");
    bool offThread = false;
    Host().onLine = [&](const std::string&) {
        offThread |= QThread::currentThread() != app.thread();
    };
    TLuchThread worker(bench.Environment(), dispatcher, table, bench.settings, bench.state.Flags(),
                       bench.host, shared);
    worker.Start();
    QElapsedTimer waited;
    waited.start();
    while (Host().stored.size() < 2 && waited.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    worker.Terminate();
    worker.WaitFor();
    EXPECT_TRUE(worker.Finished());
    EXPECT_EQ(Host().stored.size(), 2u);
    EXPECT_FALSE(offThread);
    EXPECT_FALSE(worker.Port().Active());
}

}  // namespace
}  // namespace gathor::test
