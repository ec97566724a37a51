// The controller dialogue on its own: how each way of failing ends (link closed, one report of
// the right kind), stops in both modes, and the tries of the checked reads.
#include "gathor/core/controller_dialogue.h"

#include "poll_fixture.h"

namespace gathor::test {
namespace {

struct RecordingSide final : DialogueSide {
    void LogLine(const std::string& text) override { lines.push_back(text); }
    bool StopRequested() override { return stop; }
    bool Wait(int) override { return !end; }
    void Failed(const Failure& failure) override { failures.push_back(failure); }

    bool Logged(const std::string& text) const {
        return std::find(lines.begin(), lines.end(), text) != lines.end();
    }

    std::vector<std::string> lines;
    std::vector<Failure> failures;
    bool stop = false;
    bool end = false;
};

struct DialogueRig {
    explicit DialogueRig(ModemControl::Mode mode = ModemControl::Mode::Session)
        : port(bench.Environment()), dialogue(port, i7188, bench.settings, side, mode) {
        bench.settings.modemDials = 1;
    }
    // COM1 directly, COM3 through the modem.
    Outcome Open(int number) {
        return dialogue.OpenLink({number, 115200, number == 3, "555", false});
    }

    PollBench bench;
    TkvxComPort port;
    TkvxI7188 i7188;
    RecordingSide side;
    ControllerDialogue dialogue;
};

TEST(ControllerDialogue, EveryFailureClosesTheLinkAndIsReportedOnce) {
    struct Case {
        const char* name;
        int port;
        std::string phone;
        std::function<void(DialogueRig&)> set;
        FailureKind kind;
        std::string message;
        std::string logged;
        int hangUps;  // a modem link is hung up once, by whoever ends it
    };
    const auto none = [](DialogueRig&) {};
    const Case cases[] = {
        {"port does not open", 7, "", none, FailureKind::PortNotOpened,
         "Невозможно открыть порт COM7", "Ошибка: Невозможно открыть порт COM7!", 0},
        {"no such port number", 300, "", none, FailureKind::PortNotOpened,
         "Невозможно открыть порт COM300", "Ошибка: Невозможно открыть порт COM300!", 0},
        {"no telephone number", 3, "", none, FailureKind::Modem, "",
         "!!!ОШИБКА: Не задан номер телефона.", 0},
        {"line busy", 3, "5551234",
         [](DialogueRig& r) { r.bench.modem.Settings().outcome = sim::DialOutcome::Busy; },
         FailureKind::Modem, "", "!!!ОШИБКА: Невозможно дозвониться по номеру 5551234", 1},
        {"silent controller", 1, "",
         [](DialogueRig& r) { r.bench.controller.Faults().silent = true; }, FailureKind::NoAnswer,
         "Ошибка - контроллер не отвечает", "Ошибка - нет ответа устройства [GETSTATUS] ", 0},
        {"line ends only", 1, "",
         [](DialogueRig& r) { r.bench.direct.OverrideText("GETSTATUS", "\r\n"); },
         FailureKind::NoLines, "", "Ошибка - нет ответа устройства [GETSTATUS] ", 0},
        {"controller busy", 3, "5551234",
         [](DialogueRig& r) { r.bench.remote.Faults().statusDigit = '3'; }, FailureKind::DataStatus,
         "Контроллер занят - повторите попытку позже", "DATASTATUS=3", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DialogueRig r;
        c.set(r);
        Outcome outcome = r.dialogue.OpenLink({c.port, 115200, c.port == 3, c.phone, false});
        if (outcome == Outcome::Go) outcome = r.dialogue.CheckStatus();
        EXPECT_EQ(outcome, Outcome::Failed);
        EXPECT_TRUE(r.side.Logged(c.logged));
        ASSERT_EQ(r.side.failures.size(), 1u);
        EXPECT_EQ(r.side.failures[0].kind, c.kind);
        EXPECT_EQ(r.side.failures[0].message, c.message);
        EXPECT_FALSE(r.port.Active());
        EXPECT_EQ(std::count(r.side.lines.begin(), r.side.lines.end(), ">>>+++ATH0"), c.hangUps);
        EXPECT_NE(r.bench.modem.CurrentState(), sim::ModemSim::State::Online);
    }
}

TEST(ControllerDialogue, StopHangsUpAndTellsTheOperatorOnlyInASession) {
    for (const auto mode : {ModemControl::Mode::Session, ModemControl::Mode::Automatic}) {
        const bool session = mode == ModemControl::Mode::Session;
        SCOPED_TRACE(session ? "session" : "thread");
        DialogueRig r(mode);
        ASSERT_EQ(r.Open(3), Outcome::Go);
        EXPECT_EQ(r.bench.modem.CurrentState(), sim::ModemSim::State::Online);
        ASSERT_EQ(r.dialogue.CheckStatus(), Outcome::Go);
        // The VERSION line is the session's alone.
        EXPECT_EQ(r.side.Logged("I-7188 LUCH-27B VERSION 1.05"), session);
        EXPECT_EQ(r.dialogue.Stop(), Outcome::Stopped);
        EXPECT_EQ(r.side.Logged("!!!Прервано пользователем"), session);
        EXPECT_TRUE(r.side.Logged(">>>+++ATH0"));
        EXPECT_FALSE(r.port.Active());
        EXPECT_TRUE(r.side.failures.empty());
    }
    // The thread's end during the wake-up wait stops the check before getstatus.
    DialogueRig r(ModemControl::Mode::Automatic);
    r.side.end = true;
    ASSERT_EQ(r.Open(1), Outcome::Go);
    EXPECT_EQ(r.dialogue.CheckStatus(), Outcome::Stopped);
    EXPECT_EQ(r.bench.controller.Commands(), std::vector<std::string>{""});
    EXPECT_FALSE(r.port.Active());
}

TEST(ControllerDialogue, CheckedReadsTryAgainOnlyWhileTriesAreLeft) {
    DialogueRig r;
    ASSERT_EQ(r.Open(1), Outcome::Go);
    std::array<std::uint8_t, TkvxI7188::kBlockReplySize> block{};
    r.bench.controller.Faults().badCrcReplies = 2;
    EXPECT_TRUE(r.dialogue.ReadBlock(1, block, 3));  // the third read is good
    EXPECT_TRUE(
        std::equal(block.begin(), block.begin() + 256, r.bench.controller.BufferBlock(1).begin()));
    r.bench.controller.Faults().badCrcReplies = 1;
    std::vector<std::uint8_t> blocks(2 * 256 + 4);
    EXPECT_FALSE(r.dialogue.ReadBlocks(9, 2, blocks, 1));
    EXPECT_TRUE(r.dialogue.ReadBlocks(9, 2, blocks, 1));
    r.bench.controller.Faults().cutReplies = 3;
    r.bench.controller.Faults().cutAt = 5;
    EXPECT_FALSE(r.dialogue.ReadInterval({2024, 11, 5, 0, 0, 0}, {2024, 11, 5, 23, 0, 0}, 3));
    const auto records =
        r.dialogue.ReadInterval({2024, 11, 5, 0, 0, 0}, {2024, 11, 5, 23, 0, 0}, 1);
    ASSERT_TRUE(records);
    EXPECT_LE(records->first, records->second);
    // BUSY ends the tries of a FLASH block at once.
    r.bench.controller.Faults().busyReplies = 1;
    EXPECT_FALSE(r.dialogue.ReadFlashBlock(5, block, 4, nullptr));
    EXPECT_TRUE(r.side.Logged("Контроллер занят - повторите попытку позже"));
    FlashTimes times;
    EXPECT_TRUE(r.dialogue.ReadFlashBlock(5, block, 4, &times));
    EXPECT_EQ(times.sends, 1);
    EXPECT_TRUE(r.side.Logged("OK"));
    EXPECT_EQ(std::vector<std::uint8_t>(block.begin(), block.begin() + 256),
              r.bench.controller.FlashBlock(5));
    const auto& commands = r.bench.controller.Commands();
    EXPECT_EQ(std::count(commands.begin(), commands.end(), "DREADFLASH 5"), 2);
    EXPECT_TRUE(r.side.failures.empty());  // a read that fails is the session's to report
}

}  // namespace
}  // namespace gathor::test
