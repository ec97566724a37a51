// The real port class on pseudo-terminals: the termios line against the simulators, in real time.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "gathor/link/block_crc.h"
#include "gathor/link/kvx_i7188.h"
#include "gathor/link/modem_control.h"
#include "gathor/link/termios_line.h"
#include "sim/pty/pty_pump.h"
#include "sim_peer.h"

namespace gathor {
namespace {

struct RealPort {
    explicit RealPort(const std::string& path) {
        resolver.Map(3, path);
        port =
            std::make_unique<TkvxComPort>(ComPortEnvironment{opener, resolver, clock, dispatcher});
        port->SetComPort(3);
        port->SetBaudRate(115200);
    }
    SystemClock clock;
    TermiosLineOpener opener;
    ComPortResolver resolver;
    DirectDispatcher dispatcher;
    std::unique_ptr<TkvxComPort> port;
};

TEST(PtyLink, ResetDialStatusBlocksAndHangUpThroughTheModem) {
    sim::ControllerSim controller(testing::TestImage());
    sim::ModemSim modem;
    modem.Settings().dialDelayUs = 300'000;
    modem.Attach(&controller);
    sim::PtyPump pump(modem);
    pump.Start();

    RealPort real(pump.SlavePath());
    TkvxComPort& port = *real.port;
    ASSERT_TRUE(port.Open());
    RealPort second(pump.SlavePath());
    EXPECT_FALSE(second.port->Open());  // a port in use cannot be opened again

    RecordingLog log;
    NoStop watch;
    ModemControl modemControl(port, log, watch, {3, 40}, ModemControl::Mode::Session);
    ASSERT_EQ(modemControl.ModemReset("5551234"), ModemResult::Ok);
    ASSERT_EQ(modemControl.DialModem("5551234", false), ModemResult::Ok);
    EXPECT_EQ(log.lines.back(), "CONNECT 9600");

    TkvxI7188 i7188;
    i7188.SetComPort(&port);
    i7188.SetTimeout(200);  // a pseudo-terminal answers at once
    port.SendString("", TkvxCustomComPort::kCr);
    std::string reply;
    i7188.SendCommand("getstatus", 1, reply, false, 254);
    const auto lines = SplitReplyLines(reply);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(CheckDataStatus(lines, log, true), 0u);

    std::vector<std::uint8_t> image(8 * 1024 + 4);
    for (int d = 0; d < 8; ++d) {
        const auto reply = std::span(image).subspan(1024 * d, 1028);
        i7188.ReadDataBlocks(static_cast<std::uint8_t>(4 * d), 4, reply);
        ASSERT_EQ(i7188.LastError(), 0u) << d;
        EXPECT_TRUE(BlockCrcMatches(reply)) << d;
    }
    pump.WithDevice([&](sim::LineDevice&) {
        EXPECT_TRUE(std::equal(image.begin() + 256, image.begin() + 256 + 2048,
                               controller.Image().Timer().begin()));
    });
    i7188.SendCommand("SETTIME 10:20:30", 1, reply, false, 254);
    EXPECT_NE(UpperAscii(reply).find("OK"), std::string::npos);

    modemControl.HangUp();
    EXPECT_EQ(log.lines.back(), "ATZ\r\r\nOK");
    pump.WithDevice(
        [&](sim::LineDevice&) { EXPECT_EQ(modem.CurrentState(), sim::ModemSim::State::Command); });
    port.Close();
    EXPECT_TRUE(port.Open());  // and the port can be opened again
    port.Close();
}

// Answers every line with the bytes of the XON/XOFF flow-control characters.
class FlowBytes final : public sim::LineDevice {
  public:
    void Receive(const std::uint8_t* data, std::size_t size, std::int64_t nowUs) override {
        static const std::uint8_t kReply[] = {0x11, 0x13, 0x41, 0x13, 0x11};
        for (std::size_t i = 0; i < size; ++i)
            if (data[i] == '\r') box_.Push(kReply, sizeof kReply, nowUs);
    }
    void TakeOutput(std::int64_t nowUs, std::vector<std::uint8_t>& out) override {
        box_.Take(nowUs, out);
    }
    std::optional<std::int64_t> NextEventTime() const override { return box_.NextDue(); }

  private:
    sim::Outbox box_;
};

TEST(PtyLink, BinaryRepliesKeepFlowControlBytesWhateverThePortHadSet) {
    FlowBytes device;
    sim::PtyPump pump(device);
    pump.Start();
    {  // a port left with software flow control on, as a tty starts on Linux
        const int fd = ::open(pump.SlavePath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        ASSERT_GE(fd, 0);
        termios tio{};
        ASSERT_EQ(::tcgetattr(fd, &tio), 0);
        tio.c_iflag |= IXON | IXOFF;
        ASSERT_EQ(::tcsetattr(fd, TCSANOW, &tio), 0);
        ::close(fd);
    }
    RealPort real(pump.SlavePath());
    ASSERT_TRUE(real.port->Open());
    TkvxI7188 i7188;
    i7188.SetComPort(real.port.get());
    std::array<std::uint8_t, 12> reply{};
    i7188.GetInterval(reply, {2024, 1, 1, 0, 0, 0}, {2024, 1, 1, 0, 0, 0});
    EXPECT_EQ(i7188.LastError(), 2u);  // 5 of its 12 bytes come
    EXPECT_EQ(std::vector<std::uint8_t>(reply.begin(), reply.begin() + 5),
              (std::vector<std::uint8_t>{0x11, 0x13, 0x41, 0x13, 0x11}));
}

// A port left without hang-up on close (stty -hupcl) still drops DTR when Gathor closes it, so
// that a modem a dead session left on line hangs up.
TEST(PtyLink, ClosingThePortDropsDtr) {
    FlowBytes device;
    sim::PtyPump pump(device);
    pump.Start();
    const int fd = ::open(pump.SlavePath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(fd, 0);
    termios tio{};
    ASSERT_EQ(::tcgetattr(fd, &tio), 0);
    tio.c_cflag &= ~HUPCL;
    ASSERT_EQ(::tcsetattr(fd, TCSANOW, &tio), 0);
    RealPort real(pump.SlavePath());
    ASSERT_TRUE(real.port->Open());
    ASSERT_EQ(::tcgetattr(fd, &tio), 0);
    EXPECT_TRUE(tio.c_cflag & HUPCL);
    real.port->Close();
    ::close(fd);
}

#if defined(CTRLSIM_PATH)
// Starts a simulator program and reads the slave path it prints.
struct SimProcess {
    explicit SimProcess(std::vector<std::string> argv) {
        int out[2];
        if (::pipe(out) != 0) return;
        pid = ::fork();
        if (pid == 0) {
            ::dup2(out[1], 1);
            ::close(out[0]);
            std::vector<char*> args;
            for (auto& a : argv) args.push_back(a.data());
            args.push_back(nullptr);
            ::execv(args[0], args.data());
            ::_exit(127);
        }
        ::close(out[1]);
        FILE* f = ::fdopen(out[0], "r");
        char line[512] = {};
        if (f && std::fgets(line, sizeof line, f))
            path = std::string(line, std::strcspn(line, "\n"));
        if (f) std::fclose(f);
    }
    ~SimProcess() {
        if (pid > 0) {
            ::kill(pid, SIGTERM);
            int status = 0;
            ::waitpid(pid, &status, 0);
        }
    }
    pid_t pid = -1;
    std::string path;
};

TEST(PtyLink, SimulatorProgramsServeTheirSlavePaths) {
    SimProcess ctrl({CTRLSIM_PATH, "--status", "3"});
    ASSERT_FALSE(ctrl.path.empty());
    RealPort real(ctrl.path);
    ASSERT_TRUE(real.port->Open());
    TkvxI7188 i7188;
    i7188.SetComPort(real.port.get());
    i7188.SetTimeout(200);
    std::string reply;
    i7188.SendCommand("getstatus", 1, reply, false, 254);
    RecordingLog log;
    EXPECT_EQ(CheckDataStatus(SplitReplyLines(reply), log, false), 3u);
    std::array<std::uint8_t, 260> block{};
    i7188.ReadDataBlock(1, block);
    EXPECT_EQ(i7188.LastError(), 0u);
    EXPECT_TRUE(BlockCrcMatches(block));
    real.port->Close();

    // The modem program with its controller behind it: reset, dial, status and blocks.
    SimProcess modemProcess({MODEMSIM_PATH, "--csq", "7", "--dial-delay-ms", "100"});
    ASSERT_FALSE(modemProcess.path.empty());
    RealPort modemPort(modemProcess.path);
    ASSERT_TRUE(modemPort.port->Open());
    EXPECT_EQ(ProbeSignal(*modemPort.port), (SignalReading{"7", SignalColour::Yellow}));
    NoStop watch;
    ModemControl modem(*modemPort.port, log, watch, {1, 5}, ModemControl::Mode::Session);
    ASSERT_EQ(modem.ModemReset("5551234"), ModemResult::Ok);
    ASSERT_EQ(modem.DialModem("5551234", false), ModemResult::Ok);
    i7188.SetComPort(modemPort.port.get());
    i7188.SendCommand("getstatus", 1, reply, false, 254);
    EXPECT_EQ(CheckDataStatus(SplitReplyLines(reply), log, false), 0u);
    std::vector<std::uint8_t> blocks(4 * 256 + 4);
    i7188.ReadDataBlocks(9, 4, blocks);
    EXPECT_EQ(i7188.LastError(), 0u);
    EXPECT_TRUE(BlockCrcMatches(blocks));
}
#endif

}  // namespace
}  // namespace gathor
