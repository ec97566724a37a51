#include "gathor/core/signal_level.h"

#include <gtest/gtest.h>

#include "gathor/core/modem_profiles.h"
#include "gathor/link/tests/sim_peer.h"

namespace gathor {
namespace {

using testing::PipeBench;
using testing::SimPeer;

struct SignalBench {
    SignalBench() : peer(modem), bench(peer) {}
    SignalLevel Level(int portNumber, PortUsers users = {}) {
        return SignalLevel(*bench.port, bench.resolver, messages, portNumber, 19200,
                           [users] { return users; });
    }
    sim::ModemSim modem;
    SimPeer peer;
    PipeBench bench;  // COM1 leads to the modem
    RecordingMessages messages;
};

TEST(SignalLevel, ReadsCsqEverySecondInItsColours) {
    SignalBench s;
    SignalLevel level = s.Level(1);
    EXPECT_EQ(SignalLevel::Waiting(), (SignalReading{"WAIT", SignalColour::Background}));
    ASSERT_TRUE(level.Open());
    EXPECT_TRUE(s.bench.port->Active());
    EXPECT_EQ(s.bench.port->BaudRate(), 19200u);
    const struct {
        int csq;
        SignalReading reading;
    } cases[] = {{7, {"7", SignalColour::Yellow}}, {11, {"11", SignalColour::Blue}},
                 {20, {"20", SignalColour::Blue}}, {25, {"25", SignalColour::Lime}},
                 {31, {"31", SignalColour::Lime}}, {99, {"??", SignalColour::Red}}};
    for (const auto& c : cases) {
        s.modem.Settings().csq = c.csq;
        EXPECT_EQ(level.Tick(), c.reading) << c.csq;
    }
    s.modem.Settings().silent = true;
    EXPECT_EQ(level.Tick(), (SignalReading{"ERR", SignalColour::Red}));
    level.Close();
    EXPECT_FALSE(s.bench.port->Active());
    EXPECT_EQ(level.Tick(), (SignalReading{"ERR", SignalColour::Red}));
    EXPECT_TRUE(s.messages.shown.empty());
}

TEST(SignalLevel, APortThatDoesNotOpenClosesTheWindowWithItsMessage) {
    SignalBench s;
    SignalLevel level = s.Level(7);
    EXPECT_FALSE(level.Open());
    ASSERT_EQ(s.messages.shown.size(), 1u);
    EXPECT_EQ(s.messages.shown[0].text, "Невозможно открыть COM-порт");
    EXPECT_EQ(s.messages.shown[0].caption, "Ошибка");
    EXPECT_EQ(s.messages.shown[0].icon, MsgIcon::Error);
}

TEST(SignalLevel, NeverTakesThePortOfThePollingThreadOrOfASession) {
    SignalBench s;
    s.bench.resolver.Map(5, "sim:com1");  // COM5 is another name of COM1
    const struct {
        int port;
        PortUsers users;
        bool refused;
    } cases[] = {
        {1, {false, {2, 3}}, false},
        {1, {false, {3, 1}}, true},
        {1, {false, {5}}, true},
        {1, {true, {}}, true},
    };
    for (const auto& c : cases) {
        s.messages.shown.clear();
        s.bench.port->SetComPort(9);
        SignalLevel level = s.Level(c.port, c.users);
        EXPECT_EQ(level.Open(), !c.refused);
        EXPECT_EQ(s.messages.shown.size(), c.refused ? 1u : 0u);
        if (!c.refused) continue;
        EXPECT_EQ(s.bench.port->ComPort(), 9);  // the owner's port is left alone
        EXPECT_FALSE(s.bench.port->Active());
        EXPECT_NE(s.messages.shown[0].text.find("COM1"), std::string::npos);
    }
}

TEST(SignalLevel, PollingPortsAreThoseOfTheActiveTasks) {
    PollTaskTable table;
    table.rowCount = 3;
    const struct {
        bool active;
        std::uint8_t port;
    } tasks[] = {{true, 4}, {false, 1}, {true, 2}, {true, 9}};  // the fourth beyond the rows read
    for (int n = 1; n <= 4; ++n) {
        table.Task(n).active = tasks[n - 1].active;
        table.Task(n).port = tasks[n - 1].port;
    }
    EXPECT_EQ(PollingPortsOf(table), (std::vector<int>{4, 2}));
}

TEST(ModemProfiles, MenuHoldsTheEnabledProfilesByName) {
    std::array<TModemInit, 9> profiles;
    profiles[1].enabled = true;
    profiles[1].name = "GSM";
    profiles[4].enabled = true;
    profiles[8].name = "Старый";
    EXPECT_EQ(ModemMenuItems(profiles), (std::vector<ModemMenuItem>{{2, "GSM"}, {5, "Без имени"}}));
}

TEST(ModemProfiles, AnItemInitialisesTheModemOnTheManualPortAsAManualOperation) {
    sim::ModemSim modem;
    SimPeer peer(modem);
    PipeBench bench(peer);
    Settings settings;
    settings.port = 1;
    settings.baud = 2;
    TModemInit& profile = settings.modemProfiles[2];
    profile.enabled = true;
    profile.name = "GSM";
    profile.commands[1] = "AT&F";
    profile.commands[4] = "ATE0";
    OperatingState state(settings);
    RecordingLog log;
    RecordingMessages messages;
    struct BusyWatch final : WaitWatch {
        explicit BusyWatch(OperatingState& s) : state(s) {}
        bool StopRequested() override { return false; }
        void Idle() override { busySeen = busySeen || state.Flags().manualRunning; }
        OperatingState& state;
        bool busySeen = false;
    } watch(state);

    EXPECT_TRUE(RunModemProfile(3, settings, state, *bench.port, log, messages, watch));
    EXPECT_EQ(modem.Commands(), (std::vector<std::string>{"AT&F", "ATE0"}));
    EXPECT_EQ(bench.port->BaudRate(), 28800u);
    EXPECT_TRUE(watch.busySeen);
    EXPECT_FALSE(state.Flags().manualRunning);
    EXPECT_FALSE(bench.port->Active());

    state.SetAutoRunningState();  // the port may be needed by nobody else: refused
    EXPECT_FALSE(RunModemProfile(3, settings, state, *bench.port, log, messages, watch));
    state.SetAutoStoppedState();
    EXPECT_FALSE(RunModemProfile(1, settings, state, *bench.port, log, messages, watch));  // off
    EXPECT_FALSE(RunModemProfile(10, settings, state, *bench.port, log, messages, watch));
    EXPECT_EQ(modem.Commands().size(), 2u);
}

}  // namespace
}  // namespace gathor
