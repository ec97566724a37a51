// Every fault of the line, the controller and the modem, one row each, on the manual poll in
// virtual time: the session ends with the message and the log line of the step that failed (or
// polls through a fault the protocol rides out), within the time its waits and budgets allow,
// stores nothing wrong, leaves the port closed, and the next poll on a healed line works.
#include <algorithm>
#include <array>
#include <chrono>

#include "poll_fixture.h"

namespace gathor::test {
namespace {

using namespace std::chrono_literals;

constexpr const char* kNoAnswerBox = "Ошибка - контроллер не отвечает";
constexpr const char* kNoAnswerLog = "Ошибка - нет ответа устройства [GETSTATUS] ";
constexpr const char* kBlockFailed = "Ошибка чтения данных, блок 0";
constexpr const char* kModemSilent = "!!!ОШИБКА: Модем не отвечает.";
constexpr const char* kNotReached = "!!!ОШИБКА: Невозможно дозвониться по номеру 5551234";

// A healthy direct poll: the lone CR and its second, then eight reads and SETTIME in moments.
constexpr auto kDirectPoll = 2s;
// The modem's part of a session: ATZ (1.5 s), the dial (2 s to CONNECT), the hang-up (3 s).
constexpr auto kModemSession = 7s;
// One failed dial: its answer (2 s), the 2 s wait and the hang-up (3 s).
constexpr auto kFailedDial = 7s;

struct FaultRow {
    const char* name;
    bool modem;
    std::function<void(PollBench&)> inject;
    const char* shown;   // the message box, nullptr for none
    const char* logged;  // a line the log must hold; nullptr when the poll stores its image
    std::chrono::milliseconds budget;
};

const std::vector<FaultRow>& Rows() {
    static const std::vector<FaultRow> rows = {
        {"silent controller", false, [](PollBench& b) { b.controller.Faults().silent = true; },
         kNoAnswerBox, kNoAnswerLog, kDirectPoll},
        {"a reply that loses its end", false,
         [](PollBench& b) {
             b.controller.Faults().cutReplies = 1;
             b.controller.Faults().cutAt = 700;
         },
         kBlockFailed, kBlockFailed, kDirectPoll},
        {"a byte too many after every checksum", false,
         [](PollBench& b) { b.controller.Faults().extraByteReplies = 100; }, nullptr, nullptr,
         kDirectPoll},
        {"bad checksum", false, [](PollBench& b) { b.controller.Faults().badCrcReplies = 1; },
         kBlockFailed, kBlockFailed, kDirectPoll},
        {"status 1", false, [](PollBench& b) { b.controller.Faults().statusDigit = '1'; },
         "Нет данных", "DATASTATUS=1", kDirectPoll},
        {"status 2", false, [](PollBench& b) { b.controller.Faults().statusDigit = '2'; },
         "Ошибка чтения данных", "DATASTATUS=2", kDirectPoll},
        {"busy controller", false, [](PollBench& b) { b.controller.Faults().statusDigit = '3'; },
         "Контроллер занят - повторите попытку позже", "DATASTATUS=3", kDirectPoll},
        {"status 4", false, [](PollBench& b) { b.controller.Faults().statusDigit = '4'; },
         "Неизвестная ошибка", "DATASTATUS=4", kDirectPoll},
        {"status 7", false, [](PollBench& b) { b.controller.Faults().statusDigit = '7'; },
         "Неизвестная ошибка", "Неизвестная ошибка", kDirectPoll},
        // The time-out is 200 ms: the first character of a text reply is awaited for 10 poll
        // steps of 20 ms, every later byte for about the time-out and one step.
        {"first byte after 180 ms", false,
         [](PollBench& b) { b.controller.Faults().replyDelayUs = 180'000; }, nullptr, nullptr,
         kDirectPoll + 10 * 180ms},
        {"first byte after 240 ms", false,
         [](PollBench& b) { b.controller.Faults().replyDelayUs = 240'000; }, kNoAnswerBox,
         kNoAnswerLog, kDirectPoll},
        {"180 ms between bytes", false,
         [](PollBench& b) { b.controller.Faults().byteGapUs = 180'000; }, nullptr, nullptr,
         (8 * 1028 + 100) * 220ms + kDirectPoll},  // every byte within one time-out
        {"240 ms between bytes", false,
         [](PollBench& b) { b.controller.Faults().byteGapUs = 240'000; }, nullptr, kNoAnswerLog,
         kDirectPoll},
        {"silent modem", true, [](PollBench& b) { b.modem.Settings().silent = true; }, nullptr,
         kModemSilent, 1500ms + 3s + 1500ms},
        {"no carrier", true,
         [](PollBench& b) { b.modem.Settings().outcome = sim::DialOutcome::NoCarrier; }, nullptr,
         kNotReached, 1500ms + 3 * kFailedDial + 2 * 5200ms},
        {"busy line", true,
         [](PollBench& b) { b.modem.Settings().outcome = sim::DialOutcome::Busy; }, nullptr,
         kNotReached, 1500ms + 3 * kFailedDial + 2 * 5200ms},
        {"babbling modem", true, [](PollBench& b) { b.modem.Settings().babbleEveryUs = 50'000; },
         nullptr, kNotReached, 1500ms + 3 * kFailedDial + 2 * 5200ms},
        {"carrier lost in the middle of a block", true,
         [](PollBench& b) { b.modem.Settings().dropAfterBytes = 1500; },
         "Ошибка чтения данных, блок 1", "Ошибка чтения данных, блок 1",
         kModemSession + kDirectPoll + 2s},
    };
    return rows;
}

class FaultMatrix : public ::testing::Test {
  protected:
    FaultMatrix() : port(bench.Environment()) {}

    void Poll(bool modem) {
        bench.settings.port = modem ? 3 : 1;
        bench.settings.useModem = modem;
        PollSession session(port, i7188, bench.settings, bench.state, bench.host, bench.clock,
                            buffer);
        session.ManualPoll();
    }
    std::vector<std::string> Shown() const {
        std::vector<std::string> texts;
        for (const auto& s : bench.host.shown) texts.push_back(s.text);
        return texts;
    }
    // The one image stored holds the timer image the controller had when it was polled.
    void ExpectStored(const std::array<std::uint8_t, 2048>& timer) {
        ASSERT_EQ(bench.host.stored.size(), 1u);
        EXPECT_TRUE(
            std::equal(timer.begin(), timer.end(), bench.host.stored[0].image.begin() + 256));
    }

    PollBench bench;
    TkvxComPort port;
    TkvxI7188 i7188;
    std::vector<std::uint8_t> buffer = std::vector<std::uint8_t>(kImageBufferSize, 0);
};

TEST_F(FaultMatrix, EveryFaultEndsAsItsStepSaysInItsBudgetAndTheNextPollWorks) {
    for (const FaultRow& row : Rows()) {
        SCOPED_TRACE(row.name);
        bench.host.lines.clear();
        bench.host.shown.clear();
        bench.host.stored.clear();
        row.inject(bench);
        sim::ControllerSim& controller = row.modem ? bench.remote : bench.controller;
        const auto timer = controller.Image().Timer();
        const auto started = bench.clock.Now();
        Poll(row.modem);
        const auto took =
            std::chrono::duration_cast<std::chrono::milliseconds>(bench.clock.Now() - started);
        EXPECT_LE(took, row.budget);
        EXPECT_FALSE(port.Active());
        EXPECT_FALSE(bench.state.Flags().manualRunning);
        if (row.shown) {
            EXPECT_EQ(Shown(), std::vector<std::string>{row.shown});
        } else {
            EXPECT_EQ(Shown(), std::vector<std::string>{});
        }
        if (row.logged) {
            EXPECT_TRUE(bench.host.Logged(row.logged));
            EXPECT_TRUE(bench.host.stored.empty());
        } else {
            ExpectStored(timer);
        }
        if (row.modem) {
            EXPECT_EQ(bench.modem.CurrentState(), sim::ModemSim::State::Command);
        }

        // The line heals, and a slow reply still on its way has ended by the next poll.
        bench.controller.Faults() = {};
        bench.remote.Faults() = {};
        bench.modem.Settings() = {};
        bench.modem.Settings().dialDelayUs = 2'000'000;
        bench.host.shown.clear();
        bench.host.stored.clear();
        bench.clock.Advance(30s);
        const auto healed = controller.Image().Timer();
        Poll(row.modem);
        EXPECT_TRUE(Shown().empty());
        ExpectStored(healed);
    }
}

}  // namespace
}  // namespace gathor::test
