#include "sim/modem/modem_sim.h"

#include <gtest/gtest.h>

#include <string>

#include "sim/meter/meter_byte_device.h"

namespace sim {
namespace {

// Records what reaches it and answers "R:" + each line.
class EchoDevice final : public LineDevice {
  public:
    void Receive(const std::uint8_t* data, std::size_t size, std::int64_t nowUs) override {
        for (std::size_t i = 0; i < size; ++i) {
            received += static_cast<char>(data[i]);
            if (data[i] == '\r') {
                const std::string reply = "R:" + received.substr(last) + "\n";
                last = received.size();
                box.Push(reinterpret_cast<const std::uint8_t*>(reply.data()), reply.size(), nowUs);
            }
        }
    }
    void TakeOutput(std::int64_t nowUs, std::vector<std::uint8_t>& out) override {
        box.Take(nowUs, out);
    }
    std::optional<std::int64_t> NextEventTime() const override { return box.NextDue(); }
    std::string received;
    std::size_t last = 0;
    Outbox box;
};

class ModemSimTest : public ::testing::Test {
  protected:
    void SetUp() override { modem.Attach(&device); }
    void Send(const std::string& s) {
        modem.Receive(reinterpret_cast<const std::uint8_t*>(s.data()), s.size(), now);
    }
    std::string Run(std::int64_t us) {
        now += us;
        std::vector<std::uint8_t> out;
        modem.TakeOutput(now, out);
        return {out.begin(), out.end()};
    }
    ModemSim modem;
    EchoDevice device;
    std::int64_t now = 10'000'000;
};

TEST_F(ModemSimTest, EchoesCommandsAndAnswersOk) {
    Send("ATZ\r");
    EXPECT_EQ(Run(0), "ATZ\r");
    EXPECT_EQ(Run(50'000), "\r\nOK\r\n");
    Send("AT+CSQ\r");
    EXPECT_EQ(Run(50'000), "AT+CSQ\r\r\n+CSQ: 17,99\r\n\r\nOK\r\n");
    Send("ATE0\r");
    Run(50'000);
    Send("ATQ\r");
    EXPECT_EQ(Run(50'000), "\r\nOK\r\n");
    Send("HELLO\r");
    EXPECT_EQ(Run(50'000), "\r\nERROR\r\n");
}

TEST_F(ModemSimTest, DialConnectsAfterTheDelayThenPassesBytesUntilTheEscape) {
    Send("ATDT 555-01\r");
    EXPECT_EQ(Run(1'000'000), "ATDT 555-01\r");
    EXPECT_EQ(modem.CurrentState(), ModemSim::State::Dialing);
    EXPECT_EQ(Run(2'000'000), "\r\nCONNECT 9600\r\n");
    EXPECT_EQ(modem.Dialled(), (std::vector<std::string>{"55501"}));
    EXPECT_EQ(modem.CurrentState(), ModemSim::State::Online);
    Send("getstatus\r");
    EXPECT_EQ(Run(1000), "R:getstatus\r\n");
    Send("a+b\r");  // a plus inside data is data
    EXPECT_EQ(Run(1000), "R:a+b\r\n");
    Run(500'000);
    Send("+++");
    EXPECT_EQ(Run(100'000), "");
    EXPECT_EQ(Run(400'000), "\r\nOK\r\n");
    EXPECT_EQ(modem.CurrentState(), ModemSim::State::Command);
    EXPECT_EQ(device.received, "getstatus\ra+b\r");  // the escape never reached the device
    Send("ATH0\r");
    EXPECT_EQ(Run(50'000), "ATH0\r\r\nOK\r\n");
}

TEST_F(ModemSimTest, TheNumberIsWhatFollowsTheDialCommand) {
    const std::pair<std::string, std::string> cases[] = {{"ATDT 555-01\r", "55501"},
                                                         {"atdp77\r", "77"},
                                                         {"AT&D2DT123\r", "123"},
                                                         {"ATX3 DT 9,8\r", "98"}};
    modem.Settings().outcome = DialOutcome::Busy;  // back in command mode after each dial
    for (const auto& [command, number] : cases) {
        Send(command);
        EXPECT_EQ(modem.Dialled().back(), number) << command;
        EXPECT_EQ(Run(5'000'000), command + "\r\nBUSY\r\n");
    }
}

TEST_F(ModemSimTest, DialOutcomesPerNumberAndAbort) {
    modem.Settings().outcomeByNumber = {{"1", DialOutcome::Busy},
                                        {"2", DialOutcome::NoDialtone},
                                        {"3", DialOutcome::Silence},
                                        {"4", DialOutcome::NoCarrier}};
    const std::pair<std::string, std::string> cases[] = {{"ATDT1\r", "\r\nBUSY\r\n"},
                                                         {"ATDP2\r", "\r\nNO DIALTONE\r\n"},
                                                         {"ATDT3\r", ""},
                                                         {"ATDT4\r", "\r\nNO CARRIER\r\n"}};
    for (const auto& [command, answer] : cases) {
        Send(command);
        Run(0);
        EXPECT_EQ(Run(3'500'000), answer) << command;
        EXPECT_EQ(modem.CurrentState(), ModemSim::State::Command) << command;
    }
    Send("ATDT9\r");  // connect by default; a key press aborts the dial
    Run(100'000);
    Send("+");
    EXPECT_EQ(Run(5'000'000), "\r\nNO CARRIER\r\n");
    EXPECT_EQ(modem.CurrentState(), ModemSim::State::Command);
}

TEST_F(ModemSimTest, SilentAndBabblingModems) {
    modem.Settings().silent = true;
    Send("ATZ\r");
    EXPECT_EQ(Run(2'000'000), "");
    modem.Settings().silent = false;
    modem.Settings().babbleEveryUs = 100'000;
    Run(0);
    EXPECT_EQ(Run(250'000), "\x7f#@!~\x7f#@!~");
    EXPECT_TRUE(modem.NextEventTime().has_value());
}

TEST(ModemSimWithMeter, TheMeterBehindTheConnectionAnswersItsAddressFrame) {
    MeterDevice meter(1, 0x0102);
    MeterByteDevice line(meter, 2000, 0);
    ModemSim modem;
    modem.Attach(&line);
    std::int64_t now = 0;
    auto send = [&](const std::string& s) {
        modem.Receive(reinterpret_cast<const std::uint8_t*>(s.data()), s.size(), now);
    };
    auto run = [&](std::int64_t us) {
        now += us;
        std::vector<std::uint8_t> out;
        modem.TakeOutput(now, out);
        return std::string(out.begin(), out.end());
    };
    // Before the connection the frame is no command for the modem, and the meter hears nothing.
    const std::string address = {'\x02', '\x01', static_cast<char>(-(0x02 + 0x01))};
    send(address);
    EXPECT_EQ(run(100'000), address);  // the modem's echo
    EXPECT_EQ(meter.Counters().addressFrames, 0);

    send("\rATDP 42\r");
    EXPECT_NE(run(3'100'000).find("\r\nCONNECT 9600\r\n"), std::string::npos);
    EXPECT_EQ(modem.CurrentState(), ModemSim::State::Online);
    send(address);
    EXPECT_EQ(run(10'000), "p");
    EXPECT_EQ(meter.Counters().addressFrames, 1);
}

}  // namespace
}  // namespace sim
