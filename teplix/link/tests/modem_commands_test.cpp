#include "teplix/link/modem_commands.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cstdio>

#include "sim/meter/meter_byte_device.h"
#include "sim/meter/meter_memory_map.h"
#include "sim/modem/modem_sim.h"
#include "teplix/link/tests/chain_recorders.h"
#include "teplix/link/tests/sim_device_line.h"

namespace teplix {
namespace {

using testing::RecordingPanes;
using testing::RecordingUi;
using testing::SimDeviceLine;
using testing::SimDeviceOpener;

// A modem on port 1 with a type 1 meter (address 5) behind it, all in virtual time.
struct ModemFixture {
    explicit ModemFixture(sim::ModemSettings settings = {})
        : meterLine(meter, 2000, 0),
          modem(std::move(settings)),
          opener(modem, clock),
          port(opener),
          commands(port, messages, panes),
          chains(commands, messages, ui, clock),
          modemCommands(commands, chains, messages, clock) {
        modem.Attach(&meterLine);
        chains.SetOutputDir(dir.path().toStdString());
        commands.ApplyDeviceAddress(5);
        commands.OpenSelectedPort(1);
        meterSettings = port.Settings();
        meterTimeouts = port.Timeouts();
        std::vector<sim::ArchiveSlot> archive = {testing::Record(1, 1, 3, 24),
                                                 testing::Record(2, 1, 3, 24)};
        sim::LoadType1(meter, testing::TimerImage(0), archive);
    }
    SimDeviceLine& Line() { return *opener.last; }
    std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        for (const auto& m : messages.shown) texts.push_back(m.text);
        return texts;
    }
    // The meter's settings and time-outs are on the line again.
    void ExpectMeterLine() {
        EXPECT_EQ(Line().Settings(), meterSettings);
        EXPECT_EQ(Line().Timeouts(), meterTimeouts);
        EXPECT_EQ(port.Settings(), meterSettings);
    }
    long long ElapsedMs(Clock::Duration since) const {
        return std::chrono::duration_cast<Clock::Millis>(clock.Now() - since).count();
    }

    VirtualClock clock;
    sim::MeterDevice meter{1, 5};
    sim::MeterByteDevice meterLine;
    sim::ModemSim modem;
    SimDeviceOpener opener;
    CMeterPort port;
    RecordingMessages messages;
    RecordingPanes panes;
    RecordingUi ui;
    PortCommands commands;
    ExchangeChains chains;
    ModemCommands modemCommands;
    QTemporaryDir dir;
    LineSettings meterSettings;
    LineTimeouts meterTimeouts;
};

// The received-text box as the modem's bytes make it.
std::string Listing(const std::string& received) {
    std::string text = received + "\nПараметры: ";
    char hex[16];
    for (std::size_t i = 0; i < ModemAnswer::kSize; ++i) {
        std::snprintf(hex, sizeof hex, ",%2x",
                      i < received.size() ? static_cast<unsigned char>(received[i]) : 0u);
        text += hex;
    }
    std::snprintf(hex, sizeof hex, ",%4zx", received.size());
    return text + hex;
}

TEST(BuildDialString, ModeNumberAndCarriageReturn) {
    struct Case {
        DialSettings dial;
        std::string command;
        bool known;
    };
    const Case cases[] = {
        {{"2345678", true}, "ATDP 2345678\r", true},
        {{"8,0172,223344", false}, "ATDT 8,0172,223344\r", true},
        {{"", true}, "ATDP \r", false},
        {{"", false}, "ATDT \r", false},
        // A line break in a stored number must not end the dial and start another command.
        {{"123\rAT&F&W\n", false}, "ATDT 123AT&F&W\r", true},
    };
    for (const Case& c : cases) {
        std::string command = "old";
        EXPECT_EQ(BuildDialString(c.dial, command), c.known) << c.dial.phoneNumber;
        EXPECT_EQ(command, c.command);
    }
}

TEST(ModemLine, SettingsForOneCommandThenTheMeterSettingsBack) {
    ModemFixture f;
    const std::size_t before = f.Line().settingsApplied.size();
    const auto start = f.clock.Now();
    EXPECT_TRUE(f.modemCommands.SendModemCommand("ATZ\r"));
    EXPECT_TRUE(f.messages.shown.empty());
    EXPECT_EQ(f.Line().sent, "ATZ\r");
    EXPECT_EQ(f.modem.Commands(), std::vector<std::string>{"ATZ"});
    // The answer comes within the first pass; 15 quiet passes end the wait.
    EXPECT_EQ(f.ElapsedMs(start), 200 + 16 * 100);

    ASSERT_EQ(f.Line().settingsApplied.size(), before + 2);
    const LineSettings modem = f.Line().settingsApplied[before];
    EXPECT_EQ(modem.baud, 9600u);
    EXPECT_EQ(modem.parity, Parity::None);
    EXPECT_FALSE(modem.parityCheck);
    EXPECT_TRUE(modem.rtsOn);
    EXPECT_FALSE(modem.handshake);
    EXPECT_EQ(modem.dataBits, f.meterSettings.dataBits);
    EXPECT_EQ(modem.stopBits, f.meterSettings.stopBits);
    EXPECT_EQ(modem.dtrOn, f.meterSettings.dtrOn);
    f.ExpectMeterLine();
    EXPECT_GE(f.Line().purges, 1);
}

TEST(ModemLine, MeterSettingsAtAnotherSpeedComeBackToo) {
    ModemFixture f;
    f.commands.ApplyBaud(38400);
    f.meterSettings = f.port.Settings();
    ASSERT_EQ(f.meterSettings.baud, 38400u);
    f.modemCommands.SendModemCommand("ATZ\r");
    EXPECT_EQ(f.Line().settingsApplied.rbegin()[1].baud, 9600u);
    f.ExpectMeterLine();
}

TEST(SendModemCommand, EveryFailureEndsInItsMessagesWithTheMeterLineBack) {
    struct Case {
        const char* name;
        sim::ModemSettings modem;
        std::string command;
        std::vector<std::string> texts;
        long long ms;  // the waits, 200 ms before the write included
    };
    sim::ModemSettings silent;
    silent.silent = true;
    sim::ModemSettings busy;
    busy.outcome = sim::DialOutcome::Busy;
    sim::ModemSettings noCarrier;
    noCarrier.outcome = sim::DialOutcome::NoCarrier;
    sim::ModemSettings babbling;
    babbling.babbleEveryUs = 40'000;
    sim::ModemSettings connect;
    const std::string dial = "ATDT 123\r";
    const Case cases[] = {
        {"silent modem, reset", silent, "ATZ\r", {"Нет ответа модема!"}, 200 + 15 * 100},
        {"silent modem, dial",
         silent,
         dial,
         {Listing(""), "Нет ответа модема!"},
         200 + 75 * 300 + 7000},
        {"busy",
         busy,
         dial,
         {Listing(dial + "\r\nBUSY\r\n"), "Нет эха команды модема! " + dial,
          Listing(dial + "\r\nBUSY\r\n")},
         200 + 75 * 300 + 7000},
        {"no carrier",
         noCarrier,
         dial,
         {Listing(dial + "\r\nNO CARRIER\r\n"), "Нет эха команды модема! " + dial,
          Listing(dial + "\r\nNO CARRIER\r\n")},
         200 + 75 * 300 + 7000},
        // Noise without a pause: the 70 passes run out and nothing counts as an answer.
        {"babbling modem", babbling, "ATZ\r", {"Нет ответа модема!"}, 200 + 70 * 100},
        // A hang-up waits for "NO CARRIER"; a modem that only says OK has not hung up.
        {"hang-up answered OK",
         connect,
         "ATH0\r",
         {"Нет эха команды модема! ATH0\r", Listing("ATH0\r\r\nOK\r\n")},
         200 + 16 * 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ModemFixture f(c.modem);
        const auto start = f.clock.Now();
        EXPECT_FALSE(f.modemCommands.SendModemCommand(c.command));
        EXPECT_EQ(f.Texts(), c.texts);
        for (const auto& shown : f.messages.shown)
            EXPECT_EQ(shown.icon, shown.text.rfind("Нет", 0) == 0 ? MsgIcon::Error : MsgIcon::None)
                << shown.text;
        EXPECT_EQ(f.ElapsedMs(start), c.ms);
        f.ExpectMeterLine();
    }
}

TEST(SendModemCommand, AConnectIsAwaitedThenTheLineSettlesSevenSeconds) {
    ModemFixture f;  // CONNECT 3 s after the dial
    const auto start = f.clock.Now();
    EXPECT_TRUE(f.modemCommands.SendModemCommand("ATDP 5551234\r"));
    EXPECT_EQ(f.Texts(), std::vector<std::string>{Listing("ATDP 5551234\r\r\nCONNECT 9600\r\n")});
    EXPECT_EQ(f.messages.shown[0].icon, MsgIcon::None);
    EXPECT_EQ(f.ElapsedMs(start), 200 + 3000 + 7000);
    EXPECT_EQ(f.modem.Dialled(), std::vector<std::string>{"5551234"});
    EXPECT_EQ(f.modem.CurrentState(), sim::ModemSim::State::Online);
    EXPECT_EQ(f.Line().errorClears, 1);
    f.ExpectMeterLine();
}

TEST(SendModemCommand, AnswerBufferHoldsEightyBytesAndTheFailureTextIsFreshEachTime) {
    sim::ModemSettings busy;
    busy.outcome = sim::DialOutcome::Busy;
    ModemFixture f(busy);
    // The echo of a long dial string alone fills the buffer; the BUSY after it does not fit.
    const std::string number(90, '7');
    const std::string dial = "ATDT " + number + "\r";
    for (int i = 0; i < 2; ++i) {
        f.messages.shown.clear();
        EXPECT_FALSE(f.modemCommands.SendModemCommand(dial));
        ASSERT_EQ(f.Texts().size(), 3u);
        EXPECT_EQ(f.Texts()[0], Listing(dial.substr(0, ModemAnswer::kSize)));
        EXPECT_EQ(f.Texts()[1], "Нет эха команды модема! " + dial);
    }
}

TEST(SendModemCommand, RefusedWriteAndClosedPort) {
    ModemFixture f;
    f.Line().refuseWrites = true;
    EXPECT_FALSE(f.modemCommands.SendModemCommand("ATZ\r"));
    EXPECT_EQ(f.Texts(), std::vector<std::string>{"Нет записи в порт!"});
    EXPECT_EQ(f.messages.shown[0].icon, MsgIcon::Error);
    f.ExpectMeterLine();

    ModemFixture closed;
    closed.opener.missingPort = 2;
    closed.commands.OpenSelectedPort(2);
    closed.messages.shown.clear();
    EXPECT_FALSE(closed.modemCommands.SendModemCommand("ATZ\r"));
    ASSERT_EQ(closed.Texts(), std::vector<std::string>{"Порт недоступен"});
    EXPECT_EQ(closed.messages.shown[0].icon, MsgIcon::None);
    EXPECT_TRUE(closed.messages.shown[0].caption.empty());  // the program's title
}

TEST(ModemChains, StatisticsAndCurrentValuesByModemEndInTheirDocuments) {
    for (const bool statistics : {true, false}) {
        SCOPED_TRACE(statistics ? "statistics" : "current values");
        ModemFixture f;
        const DialSettings dial{"2345", false};
        if (statistics)
            f.modemCommands.ReadStatistics(dial);
        else
            f.modemCommands.ReadCurrent(dial);
        EXPECT_TRUE(f.chains.Busy());
        f.chains.RunUntilIdle();
        EXPECT_EQ(f.modem.Commands(), (std::vector<std::string>{"ATZ", "ATDT 2345"}));
        EXPECT_EQ(f.Texts(), std::vector<std::string>{Listing("ATDT 2345\r\r\nCONNECT 9600\r\n")});
        EXPECT_EQ(f.ui.statistics.size(), statistics ? 1u : 0u);
        EXPECT_EQ(f.ui.current.size(), statistics ? 0u : 1u);
        if (statistics) {
            EXPECT_EQ(f.ui.statistics[0].size(), 2u);
        }
        EXPECT_FALSE(f.chains.Busy());
        // The reset ended the connection after its pause: a second reset waits no more.
        const auto again = f.clock.Now();
        f.chains.ResetExchange();
        EXPECT_EQ(f.clock.Now(), again);
    }
}

TEST(ModemChains, AFailedDialStillStartsTheChainWhichFailsOnItsOwn) {
    sim::ModemSettings noCarrier;
    noCarrier.outcome = sim::DialOutcome::NoCarrier;
    ModemFixture f(noCarrier);
    f.modemCommands.ReadCurrent({"2345", true});
    f.chains.RunUntilIdle();
    const std::string dial = "ATDP 2345\r";
    const std::string answer = Listing(dial + "\r\nNO CARRIER\r\n");
    EXPECT_EQ(f.Texts(), (std::vector<std::string>{answer, "Нет эха команды модема! " + dial,
                                                   answer, "Ошибка определения типа устройства!"}));
    EXPECT_TRUE(f.ui.current.empty());
    EXPECT_FALSE(f.chains.Busy());
    f.ExpectMeterLine();
}

TEST(ModemChains, WithoutAPhoneNumberOnlyTheResetIsSent) {
    ModemFixture f;
    f.modemCommands.ReadStatistics({"", true});
    EXPECT_EQ(f.modem.Commands(), std::vector<std::string>{"ATZ"});
    EXPECT_EQ(f.Texts(), std::vector<std::string>{"Неизвестен номер телефона!"});
    EXPECT_EQ(f.messages.shown[0].icon, MsgIcon::Error);
    EXPECT_FALSE(f.chains.Busy());
    EXPECT_EQ(f.ui.shows, 0);
    f.ExpectMeterLine();
}

TEST(ModemChains, NothingWhileAnExchangeRuns) {
    ModemFixture f;
    ASSERT_TRUE(f.modemCommands.SendModemCommand("ATDT 1\r"));
    f.messages.shown.clear();
    f.chains.ReadCurrent();
    // Refused before they touch the port the worker is using.
    f.modemCommands.ReadStatistics({"1", true});
    f.modemCommands.DialOnly({"1", true});
    f.chains.RunUntilIdle();
    EXPECT_EQ(f.ui.current.size(), 1u);
    EXPECT_TRUE(f.messages.shown.empty());
    EXPECT_EQ(f.modem.Commands(), std::vector<std::string>{"ATDT 1"});
}

TEST(DialOnly, ResetAndDialUnderHandshakeWithoutWaitingForAnswers) {
    ModemFixture f;
    const std::size_t before = f.Line().settingsApplied.size();
    const auto start = f.clock.Now();
    f.modemCommands.DialOnly({"777", true});
    EXPECT_EQ(f.Line().sent, "ATZATDP 777\r");
    EXPECT_TRUE(f.messages.shown.empty());
    EXPECT_EQ(f.ElapsedMs(start), 200 + 500);
    ASSERT_EQ(f.Line().settingsApplied.size(), before + 2);
    const LineSettings modem = f.Line().settingsApplied[before];
    EXPECT_EQ(modem.baud, 9600u);
    EXPECT_EQ(modem.parity, Parity::None);
    EXPECT_TRUE(modem.handshake);
    f.ExpectMeterLine();
    EXPECT_FALSE(f.chains.Busy());
    EXPECT_EQ(f.ui.shows, 0);
    // The connection flag is set: the next reset pauses for it.
    const auto reset = f.clock.Now();
    f.chains.ResetExchange();
    EXPECT_EQ(f.ElapsedMs(reset), 1000);

    ModemFixture none;
    none.modemCommands.DialOnly({"", false});
    EXPECT_EQ(none.Line().sent, "ATZ");
    EXPECT_EQ(none.Texts(), std::vector<std::string>{"Неизвестен номер телефона!"});
    none.ExpectMeterLine();

    ModemFixture refused;
    refused.Line().refuseWrites = true;
    refused.modemCommands.DialOnly({"1", false});
    EXPECT_EQ(refused.Texts(),
              (std::vector<std::string>{"Нет записи в порт!", "Нет записи в порт!"}));
}

}  // namespace
}  // namespace teplix
