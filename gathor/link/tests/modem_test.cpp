#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "gathor/link/kvx_i7188.h"
#include "gathor/link/modem_control.h"
#include "sim_peer.h"

namespace gathor {
namespace {

using testing::PipeBench;
using testing::ScriptedPeer;
using testing::SimPeer;

// Stops once the virtual clock has passed a moment.
class StopAt final : public WaitWatch {
  public:
    explicit StopAt(const Clock& clock, std::int64_t atUs = INT64_MAX)
        : clock_(clock), atUs_(atUs) {}
    bool StopRequested() override { return clock_.Now().count() >= atUs_; }
    void Idle() override { ++idles; }
    int idles = 0;

  private:
    const Clock& clock_;
    std::int64_t atUs_;
};

class ModemLink : public ::testing::Test {
  protected:
    ModemLink() : controller(testing::TestImage()), peer(modem), bench(peer), watch(bench.clock) {
        modem.Attach(&controller);
        modem.Settings().dialDelayUs = 2'500'000;
        EXPECT_TRUE(bench.port->Open());
    }
    ModemControl Control(ModemTimings timings = {3, 40},
                         ModemControl::Mode mode = ModemControl::Mode::Session) {
        return ModemControl(*bench.port, log, watch, timings, mode);
    }
    double Seconds() const { return static_cast<double>(bench.NowUs()) / 1e6; }

    sim::ModemSim modem;
    sim::ControllerSim controller;
    SimPeer peer;
    PipeBench bench;
    RecordingLog log;
    StopAt watch;
};

TEST_F(ModemLink, ResetChecksOkAndTheTelephoneNumber) {
    EXPECT_EQ(Control().ModemReset("5551234"), ModemResult::Ok);
    EXPECT_EQ(log.lines,
              (std::vector<std::string>{"Инициализация модема...", ">>>ATZ", "ATZ\r\r\nOK"}));
    EXPECT_EQ(bench.NowUs(), 1'500'000);
    EXPECT_TRUE(bench.port->Active());

    log.lines.clear();
    EXPECT_EQ(Control().ModemReset(""), ModemResult::Failed);
    EXPECT_EQ(log.lines.back(), "!!!ОШИБКА: Не задан номер телефона.");
    EXPECT_FALSE(bench.port->Active());

    ASSERT_TRUE(bench.port->Open());
    modem.Settings().silent = true;
    log.lines.clear();
    EXPECT_EQ(Control().ModemReset("5551234"), ModemResult::Failed);
    EXPECT_EQ(log.lines.back(), "!!!ОШИБКА: Модем не отвечает.");
    EXPECT_FALSE(bench.port->Active());
}

// A session that died on line (gathor-cli killed by SIGPIPE) left the modem connected: the next
// reset escapes to command mode, hangs up and resets again, and the session dials as usual.
TEST_F(ModemLink, ResetBringsBackAModemLeftOnLine) {
    ASSERT_EQ(Control().ModemReset("5551234"), ModemResult::Ok);
    ASSERT_EQ(Control().DialModem("5551234", false), ModemResult::Ok);
    bench.port->Close();
    ASSERT_EQ(modem.CurrentState(), sim::ModemSim::State::Online);

    ASSERT_TRUE(bench.port->Open());
    log.lines.clear();
    EXPECT_EQ(Control().ModemReset("5551234"), ModemResult::Ok);
    EXPECT_EQ(modem.CurrentState(), sim::ModemSim::State::Command);
    EXPECT_EQ(log.lines.back(), "ATZ\r\r\nOK");
    EXPECT_EQ(std::count(log.lines.begin(), log.lines.end(), ">>>+++ATH0"), 1);
    EXPECT_EQ(Control().DialModem("5551234", false), ModemResult::Ok);
}

TEST_F(ModemLink, ResetAbortedDuringItsWaitHangsUpAndCloses) {
    StopAt stop(bench.clock, 700'000);
    ModemControl control(*bench.port, log, stop, {3, 40}, ModemControl::Mode::Session);
    EXPECT_EQ(control.ModemReset("1"), ModemResult::Stopped);
    EXPECT_EQ(std::vector<std::string>(log.lines.begin() + 2, log.lines.begin() + 6),
              (std::vector<std::string>{" ", "!!!Прервано пользователем", " ", ">>>+++ATH0"}));
    EXPECT_FALSE(bench.port->Active());
}

TEST_F(ModemLink, EchoThenConnectConnectsInTheTurnOfTheConnectLine) {
    EXPECT_EQ(Control().DialModem("5551234", false), ModemResult::Ok);
    EXPECT_EQ(log.lines, (std::vector<std::string>{" ", "-=[Попытка дозвона 1 из 3]=-", " ",
                                                   ">>>ATDT5551234", "CONNECT 9600"}));
    EXPECT_EQ(bench.NowUs(), 3'000'000);  // the echo in turn 1, CONNECT at 2.5 s: turn 3
    EXPECT_EQ(modem.CurrentState(), sim::ModemSim::State::Online);
    EXPECT_EQ(modem.Dialled(), (std::vector<std::string>{"5551234"}));

    // Through the connection the controller answers.
    TkvxI7188 i7188;
    i7188.SetComPort(bench.port.get());
    std::string reply;
    i7188.SendCommand("getstatus", 1, reply, false, 254);
    EXPECT_NE(reply.find("DATASTATUS=0"), std::string::npos);
}

TEST_F(ModemLink, FastModemWhoseEchoAndConnectShareATurnConnects) {
    modem.Settings().dialDelayUs = 200'000;
    EXPECT_EQ(Control().DialModem("77", true), ModemResult::Ok);
    EXPECT_EQ(log.lines[3], ">>>ATDP77");
    EXPECT_EQ(log.lines.back(), "CONNECT 9600");
    EXPECT_EQ(bench.NowUs(), 1'000'000);
    const std::pair<std::string, std::string> answers[] = {
        {"ATDT1\r", ""},
        {"ATDT1\r\r\nCONNECT 9600\r\n", "CONNECT 9600\r\n"},
        {"ATDT1", ""},
        {"\r\nBUSY\r\n", "\r\nBUSY\r\n"},
        {"", ""}};
    for (const auto& [turn, answer] : answers) EXPECT_EQ(DialAnswerOf(turn), answer) << turn;
}

TEST_F(ModemLink, ModemDialsZeroDialsNothing) {
    EXPECT_EQ(Control({0, 40}).DialModem("5551234", false), ModemResult::Ok);
    EXPECT_TRUE(log.lines.empty());
    EXPECT_TRUE(modem.Dialled().empty());
    EXPECT_EQ(bench.NowUs(), 0);
}

TEST_F(ModemLink, SilentModemGivesUpAfterModemWaitTurns) {
    modem.Settings().silent = true;
    EXPECT_EQ(Control({1, 10}).DialModem("5551234", false), ModemResult::Failed);
    EXPECT_EQ(log.lines, (std::vector<std::string>{
                             " ", "-=[Попытка дозвона 1 из 1]=-", " ", ">>>ATDT5551234",
                             "!!!ОШИБКА: Модем не отвечает.", ">>>+++ATH0", "", " ",
                             "!!!ОШИБКА: Невозможно дозвониться по номеру 5551234", " "}));
    EXPECT_DOUBLE_EQ(Seconds(), 10.0 + 3.0);  // ten turns, then the hang-up
    EXPECT_FALSE(bench.port->Active());
}

TEST_F(ModemLink, BusyLineIsRetriedWithPausesThenFails) {
    modem.Settings().outcome = sim::DialOutcome::Busy;
    EXPECT_EQ(Control({2, 40}).DialModem("123", false), ModemResult::Failed);
    const std::vector<std::string> attempt1 = {
        " ", "-=[Попытка дозвона 1 из 2]=-", " ", ">>>ATDT123", "!!!ОШИБКА: BUSY", ">>>+++ATH0"};
    EXPECT_EQ(std::vector<std::string>(log.lines.begin(), log.lines.begin() + 6), attempt1);
    EXPECT_EQ(log.lines[7], ">>>Пауза 5 сек перед повтором...");
    EXPECT_EQ(log.lines[9], "-=[Попытка дозвона 2 из 2]=-");
    EXPECT_EQ(log.lines[log.lines.size() - 2], "!!!ОШИБКА: Невозможно дозвониться по номеру 123");
    // Each attempt: 3 turns to the answer, 2 s, 3 s hang-up; 5.2 s pause between them.
    EXPECT_DOUBLE_EQ(Seconds(), 2 * (3 + 2 + 3) + 5.2);
    EXPECT_EQ(modem.Dialled().size(), 2u);
    EXPECT_FALSE(bench.port->Active());
}

TEST_F(ModemLink, BabblingModemFailsEveryAttemptWithinItsBudget) {
    modem.Settings().babbleEveryUs = 50'000;
    modem.Settings().dialDelayUs = 60'000'000;  // noise long before any answer
    EXPECT_EQ(Control({2, 40}).DialModem("123", false), ModemResult::Failed);
    EXPECT_EQ(log.lines[4].rfind("!!!ОШИБКА: ", 0), 0u);
    EXPECT_NE(log.lines[4].find("#@!~"), std::string::npos);
    // Each attempt: one turn of noise, 2 s, 3 s hang-up; 5.2 s between them.
    EXPECT_DOUBLE_EQ(Seconds(), 2 * (1 + 2 + 3) + 5.2);
    EXPECT_EQ(log.lines[log.lines.size() - 2], "!!!ОШИБКА: Невозможно дозвониться по номеру 123");
    EXPECT_FALSE(bench.port->Active());
}

TEST_F(ModemLink, SilentFirstAttemptGoesOnToTheNextAfterBothPauses) {
    modem.Settings().outcomeByNumber["9"] = sim::DialOutcome::Silence;
    ModemControl control = Control({2, 2}, ModemControl::Mode::Automatic);
    EXPECT_EQ(control.DialModem("9", false), ModemResult::Failed);
    const std::vector<std::string> expected = {" ",
                                               "-=[Попытка дозвона 1 из 2]=-",
                                               " ",
                                               ">>>ATDT9",
                                               "!!!ОШИБКА: Модем не отвечает.",
                                               ">>>+++ATH0",
                                               "!!!ОШИБКА: ",
                                               ">>>+++ATH0",
                                               ">>>Пауза 5 сек перед повтором...",
                                               " ",
                                               "-=[Попытка дозвона 2 из 2]=-",
                                               " ",
                                               ">>>ATDT9",
                                               "!!!ОШИБКА: Модем не отвечает.",
                                               ">>>+++ATH0",
                                               " ",
                                               "!!!ОШИБКА: Невозможно дозвониться по номеру 9",
                                               " "};
    EXPECT_EQ(log.lines, expected);  // the polling thread logs no hang-up answer
}

TEST_F(ModemLink, StopDuringTheDialHangsUpAndCloses) {
    StopAt stop(bench.clock, 1'500'000);
    modem.Settings().dialDelayUs = 30'000'000;
    ModemControl control(*bench.port, log, stop, {3, 40}, ModemControl::Mode::Automatic);
    EXPECT_EQ(control.DialModem("1", false), ModemResult::Stopped);
    EXPECT_EQ(log.lines.back(), ">>>+++ATH0");
    EXPECT_FALSE(bench.port->Active());
    EXPECT_EQ(bench.NowUs(), 1'500'000 + 3'000'000);  // noticed at once, then the hang-up

    ASSERT_TRUE(bench.port->Open());  // a stop already requested: not even the first attempt
    log.lines.clear();
    EXPECT_EQ(control.DialModem("1", false), ModemResult::Stopped);
    EXPECT_TRUE(log.lines.empty());
    EXPECT_FALSE(bench.port->Active());
}

TEST_F(ModemLink, SessionStopDuringTheDialLogsTheAbort) {
    // Stopped while waiting for an answer: the abort lines, then the hang-up.
    StopAt duringTurns(bench.clock, 1'500'000);
    modem.Settings().dialDelayUs = 30'000'000;
    ModemControl first(*bench.port, log, duringTurns, {3, 40}, ModemControl::Mode::Session);
    EXPECT_EQ(first.DialModem("1", false), ModemResult::Stopped);
    ASSERT_GE(log.lines.size(), 8u);
    EXPECT_EQ(std::vector<std::string>(log.lines.begin() + 4, log.lines.begin() + 8),
              (std::vector<std::string>{" ", "!!!Прервано пользователем", " ", ">>>+++ATH0"}));
    EXPECT_FALSE(bench.port->Active());

    // Stopped in the pause before the next attempt: already hung up, so only the abort lines.
    ASSERT_TRUE(bench.port->Open());
    log.lines.clear();
    modem.Settings().outcome = sim::DialOutcome::Busy;
    modem.Settings().dialDelayUs = 2'500'000;
    const std::int64_t start = bench.NowUs();
    StopAt duringPause(bench.clock, start + 9'000'000);  // answer 3 s, 2 s, hang-up 3 s, pause
    ModemControl second(*bench.port, log, duringPause, {3, 40}, ModemControl::Mode::Session);
    EXPECT_EQ(second.DialModem("1", false), ModemResult::Stopped);
    ASSERT_GE(log.lines.size(), 4u);
    const std::vector<std::string> tail(log.lines.end() - 4, log.lines.end());
    EXPECT_EQ(tail, (std::vector<std::string>{">>>Пауза 5 сек перед повтором...", " ",
                                              "!!!Прервано пользователем", " "}));
    EXPECT_EQ(modem.Dialled().size(), 2u);
    EXPECT_FALSE(bench.port->Active());
}

TEST_F(ModemLink, HangUpLeavesTheDataModeAndLogsTheAnswer) {
    ASSERT_EQ(Control().DialModem("1", false), ModemResult::Ok);
    log.lines.clear();
    Control().HangUp();
    EXPECT_EQ(modem.CurrentState(), sim::ModemSim::State::Command);
    EXPECT_EQ(modem.Commands().back(), "ATZ");
    EXPECT_EQ(log.lines, (std::vector<std::string>{">>>+++ATH0", "ATZ\r\r\nOK"}));
    EXPECT_EQ(watch.idles, 30);  // the window stays alive through the 3 s
}

TEST(ModemProfiles, InitialisationSendsOnlyTheFilledLines) {
    sim::ModemSim modem;
    SimPeer peer(modem);
    PipeBench bench(peer);
    RecordingLog log;
    RecordingMessages messages;
    NoStop watch;
    TModemInit profile;
    profile.enabled = true;
    profile.name = "GSM";
    profile.commands[1] = "AT&F";
    profile.commands[4] = "ATE0";
    InitModemProfile(*bench.port, profile, 1, 9600, log, messages, watch);
    EXPECT_EQ(modem.Commands(), (std::vector<std::string>{"AT&F", "ATE0"}));
    EXPECT_EQ(log.lines,
              (std::vector<std::string>{"Инициализация GSM...", ">>>AT&F", "AT&F\r\r\nOK\r\n",
                                        ">>>ATE0", "ATE0\r\r\nOK\r\n"}));
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_FALSE(bench.port->Active());
    EXPECT_EQ(bench.NowUs(), 1'400'000);

    modem.Settings().silent = true;
    log.lines.clear();
    InitModemProfile(*bench.port, profile, 1, 9600, log, messages, watch);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, "Модем не отвечает");
    EXPECT_EQ(messages.shown[0].caption, "Ошибка");
    EXPECT_EQ(log.lines.back(), "Ошибка: Модем не отвечает");
    EXPECT_EQ(modem.Commands().size(), 2u);  // stopped after the first line
    EXPECT_FALSE(bench.port->Active());

    InitModemProfile(*bench.port, profile, 7, 9600, log, messages, watch);  // no COM7
    EXPECT_EQ(messages.shown.back().text, "Невозможно открыть порт COM7");
    EXPECT_EQ(log.lines.back(), "Ошибка: Невозможно открыть порт COM7!");

    modem.Settings().silent = false;
    InitModemProfile(*bench.port, profile, 257, 9600, log, messages, watch);  // not COM1
    EXPECT_EQ(messages.shown.back().text, "Невозможно открыть порт COM257");
    EXPECT_EQ(modem.Commands().size(), 2u);
    EXPECT_FALSE(bench.port->Active());
}

TEST(SignalLevel, CsqValuesAndColours) {
    struct Case {
        std::string reply;
        SignalReading reading;
    };
    const Case cases[] = {
        {"AT+CSQ\r\r\n+CSQ: 7,99\r\n\r\nOK\r\n", {"7", SignalColour::Yellow}},
        {"+CSQ: 10,0\r\nOK", {"10", SignalColour::Yellow}},
        {"+CSQ: 11,0\r\nOK", {"11", SignalColour::Blue}},
        {"+CSQ: 20,0\r\nOK", {"20", SignalColour::Blue}},
        {"+CSQ: 25,99\r\nOK", {"25", SignalColour::Lime}},
        {"+CSQ: 31,99\r\nOK", {"31", SignalColour::Lime}},
        {"+CSQ: 32,99\r\nOK", {"??", SignalColour::Red}},
        {"+CSQ: 99,99\r\nOK", {"??", SignalColour::Red}},
        {"+CSQ: ,\r\nOK", {"ERR", SignalColour::Red}},
        {"+CSQ: 99999999999999\r\nOK", {"ERR", SignalColour::Red}},
        {"+CSQ: 15,99\r\nERROR", {"ERR", SignalColour::Red}},
        {"OK", {"ERR", SignalColour::Red}},
        {"", {"ERR", SignalColour::Red}},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseCsqReply(c.reply), c.reading) << c.reply;
    EXPECT_EQ(WaitingReading(), (SignalReading{"WAIT", SignalColour::Background}));
}

TEST(SignalLevel, ProbeAsksTheModem) {
    sim::ModemSim modem;
    modem.Settings().csq = 25;
    SimPeer peer(modem);
    PipeBench bench(peer);
    EXPECT_EQ(ProbeSignal(*bench.port), (SignalReading{"ERR", SignalColour::Red}));  // closed
    ASSERT_TRUE(bench.port->Open());
    EXPECT_EQ(ProbeSignal(*bench.port), (SignalReading{"25", SignalColour::Lime}));
    EXPECT_EQ(bench.NowUs(), 200'000);
    modem.Settings().babbleEveryUs = 10'000;         // noise and no OK
    EXPECT_EQ(ProbeSignal(*bench.port).text, "25");  // the OK still comes between the noise
    modem.Settings().silent = true;
    EXPECT_EQ(ProbeSignal(*bench.port), (SignalReading{"ERR", SignalColour::Red}));
}

}  // namespace
}  // namespace gathor
