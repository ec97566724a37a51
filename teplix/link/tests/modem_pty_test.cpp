// The modem commands against modemsim with a meter behind it, on a real pseudo-terminal: the
// simulator runs in real time, the commands' waits on a clock 20 times faster: the modem's 20 ms
// answer still falls well inside the 15 quiet passes of 100 ms (75 ms here).
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <memory>

#include "teplix/link/modem_commands.h"
#include "teplix/link/termios_line.h"
#include "teplix/link/tests/chain_recorders.h"
#include "teplix/link/tests/scaled_clock.h"
#include "teplix/link/tests/sim_process.h"

namespace teplix {
namespace {

#if defined(MODEMSIM)

using testing::RecordingPanes;
using testing::RecordingUi;

ComPortResolver PortThree(const QString& path) {
    ComPortResolver resolver;
    resolver.Map(3, path.toStdString());
    return resolver;
}

// modemsim with its options, then a type 1 meter with two days of archive behind it, on COM3.
struct PtyModem {
    explicit PtyModem(const QStringList& modemArgs)
        : sim(MODEMSIM,
              modemArgs + QStringList{"--dial-delay-ms", "100", "--meter", "--type", "1", "--days",
                                      "2", "--unpaced"},
              dir.path()),
          opener(PortThree(sim.SlavePath()), lineClock),
          port(opener),
          commands(port, messages, panes),
          chains(commands, messages, ui, clock),
          modemCommands(commands, chains, messages, clock) {
        chains.SetOutputDir(dir.path().toStdString());
        commands.OpenSelectedPort(3);
        meterSettings = port.Settings();
        meterTimeouts = port.Timeouts();
    }
    std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        for (const auto& m : messages.shown) {
            // A received-text box by its text alone; its byte listing is tested elsewhere.
            const std::size_t listing = m.text.find("\nПараметры: ");
            texts.push_back(listing == std::string::npos ? m.text
                                                         : "[" + m.text.substr(0, listing) + "]");
        }
        return texts;
    }
    void ExpectMeterLine() const {
        EXPECT_EQ(port.Settings(), meterSettings);
        EXPECT_EQ(port.Timeouts(), meterTimeouts);
    }

    QTemporaryDir dir;
    testing::SimProcess sim;
    SystemClock lineClock;  // the line's own budgets are poll()'s, in real time
    testing::ScaledClock clock{20};
    TermiosLineOpener opener;
    CMeterPort port;
    RecordingMessages messages;
    RecordingPanes panes;
    RecordingUi ui;
    PortCommands commands;
    ExchangeChains chains;
    ModemCommands modemCommands;
    LineSettings meterSettings;
    LineTimeouts meterTimeouts;
};

TEST(ModemOnPty, StatisticsAndCurrentValuesEndInTheirDocuments) {
    for (const bool statistics : {true, false}) {
        SCOPED_TRACE(statistics ? "statistics" : "current values");
        PtyModem f({});
        ASSERT_TRUE(f.commands.PortOpen());
        const DialSettings dial{"5550101", true};
        if (statistics)
            f.modemCommands.ReadStatistics(dial);
        else
            f.modemCommands.ReadCurrent(dial);
        f.chains.RunUntilIdle();
        EXPECT_EQ(f.Texts(), std::vector<std::string>{"[ATDP 5550101\r\r\nCONNECT 9600\r\n]"});
        if (statistics) {
            ASSERT_EQ(f.ui.statistics.size(), 1u);
            EXPECT_GE(f.ui.statistics[0].size(), 48u);
        } else {
            EXPECT_EQ(f.ui.current.size(), 1u);
        }
        EXPECT_FALSE(f.chains.Busy());
        f.ExpectMeterLine();
    }
}

TEST(ModemOnPty, EveryFailureEndsInItsMessageWithTheMeterLineBack) {
    const std::string dial = "ATDT 5\r";
    const std::string chainFailure = "Ошибка определения типа устройства!";
    struct Case {
        const char* name;
        QStringList modemArgs;
        std::vector<std::string> texts;
    };
    const Case cases[] = {
        {"echoes the dial but never answers it",
         {"--outcome", "silence"},
         {"[" + dial + "]", "Нет эха команды модема! " + dial, "[" + dial + "]", chainFailure}},
        {"busy",
         {"--outcome", "busy"},
         {"[" + dial + "\r\nBUSY\r\n]", "Нет эха команды модема! " + dial,
          "[" + dial + "\r\nBUSY\r\n]", chainFailure}},
        {"no carrier",
         {"--outcome", "no-carrier"},
         {"[" + dial + "\r\nNO CARRIER\r\n]", "Нет эха команды модема! " + dial,
          "[" + dial + "\r\nNO CARRIER\r\n]", chainFailure}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PtyModem f(c.modemArgs);
        f.modemCommands.ReadCurrent({"5", false});
        f.chains.RunUntilIdle();
        EXPECT_EQ(f.Texts(), c.texts);
        EXPECT_TRUE(f.ui.current.empty());
        f.ExpectMeterLine();
    }

    // A modem that says nothing at all: each command ends in "no answer". (The chain after it
    // would spend the meter protocol's 120 address tries in real time; the in-process tests
    // run it.)
    PtyModem silent({"--silent"});
    EXPECT_FALSE(silent.modemCommands.SendModemCommand("ATZ\r"));
    EXPECT_FALSE(silent.modemCommands.SendModemCommand(dial));
    EXPECT_EQ(silent.Texts(),
              (std::vector<std::string>{"Нет ответа модема!", "[]", "Нет ответа модема!"}));
    silent.ExpectMeterLine();

    PtyModem noNumber({});
    noNumber.modemCommands.ReadStatistics({"", true});
    EXPECT_EQ(noNumber.Texts(), std::vector<std::string>{"Неизвестен номер телефона!"});
    EXPECT_FALSE(noNumber.chains.Busy());
    noNumber.ExpectMeterLine();
}

#endif

}  // namespace
}  // namespace teplix
