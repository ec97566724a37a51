#include "gathor/core/terminal.h"

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <thread>

#include "gathor/link/pipe_line.h"
#include "gathor/link/tests/sim_peer.h"
#include "sim/controller/controller_sim.h"

namespace gathor {
namespace {

using testing::ScriptedPeer;
using testing::SimPeer;
using Lines = std::vector<std::string>;

TEST(RecvLineBuffer, LinesEndAtCrAtFullBufferAndAfterTenEmptyPolls) {
    RecvLineBuffer buffer;
    Lines handed;
    const auto feed = [&](const std::string& bytes) {
        for (char c : bytes)
            if (auto line = buffer.Byte(static_cast<std::uint8_t>(c))) handed.push_back(*line);
    };
    const auto quiet = [&] {
        for (int poll = 1; poll <= RecvLineBuffer::kQuietPolls; ++poll) {
            bool isQuiet = false;
            auto held = buffer.EmptyPoll(isQuiet);
            EXPECT_EQ(isQuiet, poll == RecvLineBuffer::kQuietPolls) << poll;
            if (held) handed.push_back(*held);
        }
    };

    feed(std::string(300, 'x'));  // no CR: a full buffer, then the rest after the pause
    EXPECT_EQ(handed, Lines{std::string(255, 'x')});
    quiet();
    EXPECT_EQ(handed, (Lines{std::string(255, 'x'), std::string(45, 'x')}));

    handed.clear();
    feed("OK\r\n");  // the LF starts the next buffer
    quiet();
    EXPECT_EQ(handed, (Lines{"OK\r", "\n"}));

    handed.clear();
    feed("A\r\nB\r");
    EXPECT_EQ(handed, (Lines{"A\r", "\nB\r"}));

    handed.clear();  // a byte in between starts the count again; a quiet empty line hands nothing
    for (int poll = 0; poll < 9; ++poll) {
        bool isQuiet = true;
        EXPECT_FALSE(buffer.EmptyPoll(isQuiet));
        EXPECT_FALSE(isQuiet);
    }
    feed("z");
    bool isQuiet = true;
    EXPECT_FALSE(buffer.EmptyPoll(isQuiet));
    EXPECT_FALSE(isQuiet);
    EXPECT_EQ(buffer.Flush(), std::optional<std::string>("z"));
    EXPECT_FALSE(buffer.Flush());
    quiet();
    EXPECT_TRUE(handed.empty());
}

TEST(RecvLineBuffer, OutputLinesAreTrimmedWindows1251Text) {
    const struct {
        std::string bytes;
        std::string shown;
    } cases[] = {
        {"OK\r", "OK"},
        {"\nDATASTATUS=0\r", "DATASTATUS=0"},
        {"\n", ""},
        {"  \t\x01 A  B \x7f", "A  B \x7f"},
        {"\xCE\xCA \xE4\xE0\r", "ОК да"},
        {std::string("\0x\0", 3), "x"},
    };
    for (const auto& c : cases) EXPECT_EQ(OutputLineOf(c.bytes), c.shown) << c.bytes;
}

// A view that the reader thread writes to (the dispatcher runs hand-overs where it is called).
class RecordingView final : public TerminalView {
  public:
    void AppendOutput(const std::string& line) override {
        std::lock_guard lock(mutex);
        output.push_back(line);
    }
    void ClearOutput() override {
        std::lock_guard lock(mutex);
        output.clear();
    }
    void ShowHistory(const std::vector<std::string>& h) override { history = h; }
    void ClearCommandLine() override { ++lineCleared; }
    void ShowConnected(bool c) override { connected.push_back(c); }

    Lines Output() const {
        std::lock_guard lock(mutex);
        return output;
    }
    // Waits in real time until the output holds `count` lines (the reader runs on its own).
    Lines WaitForOutput(std::size_t count) const {
        for (int i = 0; i < 500 && Output().size() < count; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return Output();
    }

    mutable std::mutex mutex;
    Lines output;
    Lines history;
    int lineCleared = 0;
    std::vector<bool> connected;
};

// Opens pipe lines and remembers what was asked for.
class RecordingOpener final : public SerialLineOpener {
  public:
    explicit RecordingOpener(Clock& clock) : pipes(clock) {}
    std::unique_ptr<SerialLine> Open(const std::string& path, std::uint32_t baud) override {
        opened.push_back(path + "@" + std::to_string(baud));
        return pipes.Open(path, baud);
    }
    PipeLineOpener pipes;
    Lines opened;
};

struct TerminalBench {
    TerminalBench() : opener(clock) {
        resolver.Map(1, "sim:com1");
        resolver.Map(12, "sim:com12");
        opener.pipes.Attach("sim:com1", controllerPeer);
        opener.pipes.Attach("sim:com12", scripted);
        terminal = std::make_unique<Terminal>(
            TerminalEnvironment{opener, resolver, clock, dispatcher, messages}, view);
    }
    ~TerminalBench() { terminal.reset(); }

    VirtualClock clock;
    RecordingOpener opener;
    ComPortResolver resolver;
    DirectDispatcher dispatcher;
    RecordingMessages messages;
    RecordingView view;
    sim::ControllerSim controller{testing::TestImage()};
    SimPeer controllerPeer{controller};
    ScriptedPeer scripted;
    std::unique_ptr<Terminal> terminal;
};

TEST(Terminal, FailedConnectThenConnectShowsTheControllersReplies) {
    TerminalBench bench;
    Terminal& terminal = *bench.terminal;
    EXPECT_FALSE(terminal.Connect(3, 0));  // no such port
    ASSERT_EQ(bench.messages.shown.size(), 1u);
    EXPECT_EQ(bench.messages.shown[0].text, "Ошибка инициализации COM порта.");
    EXPECT_EQ(bench.messages.shown[0].icon, MsgIcon::Error);
    EXPECT_FALSE(terminal.Connected());
    EXPECT_TRUE(bench.view.connected.empty());

    ASSERT_TRUE(terminal.Connect(1, 5));
    EXPECT_EQ(bench.opener.opened, (Lines{"/dev/ttyS2@9600", "sim:com1@115200"}));
    EXPECT_EQ(bench.view.connected, std::vector<bool>{true});
    terminal.Enter("getstatus");
    // The reply "\r\nVERSION\r\nDATASTATUS=0\r\n": each LF is trimmed from the next line, and
    // the last one shows as an empty line once the line has gone quiet.
    EXPECT_EQ(bench.view.WaitForOutput(5),
              (Lines{"->getstatus", "", "I-7188 LUCH-27B VERSION 1.05", "DATASTATUS=0", ""}));
    EXPECT_EQ(bench.view.lineCleared, 1);

    terminal.Disconnect();
    EXPECT_FALSE(terminal.Connected());
    EXPECT_FALSE(terminal.Modem().PortOpen());
    EXPECT_EQ(bench.view.connected, (std::vector<bool>{true, false}));
}

TEST(Terminal, CommandLineHistoryAndEnterBeforeConnecting) {
    TerminalBench bench;
    Terminal& terminal = *bench.terminal;
    terminal.Enter("getstatus");  // not connected: nothing sent, the line emptied
    EXPECT_EQ(bench.view.lineCleared, 1);
    EXPECT_TRUE(bench.view.Output().empty());
    EXPECT_TRUE(terminal.History().empty());
    EXPECT_TRUE(bench.opener.opened.empty());

    ASSERT_TRUE(terminal.Connect(12, 0));  // COM12 opens COM12
    EXPECT_EQ(bench.opener.opened, Lines{"sim:com12@9600"});
    terminal.Enter("ATZ");
    terminal.Enter("AT+CSQ");
    terminal.Enter("ATZ");
    terminal.Enter("");  // sends nothing
    EXPECT_EQ(terminal.History(), (Lines{"ATZ", "AT+CSQ"}));
    EXPECT_EQ(bench.view.history, terminal.History());
    EXPECT_EQ(bench.view.lineCleared, 5);
    terminal.Escape();
    EXPECT_EQ(bench.view.lineCleared, 6);
    {
        std::lock_guard lock(bench.scripted.mutex);
        EXPECT_EQ(bench.scripted.written, "ATZ\rAT+CSQ\rATZ\r");
    }
    EXPECT_EQ(bench.view.Output(), (Lines{"->ATZ", "->AT+CSQ", "->ATZ"}));

    terminal.Clear();
    EXPECT_TRUE(bench.view.Output().empty());
    EXPECT_TRUE(terminal.History().empty());
    EXPECT_TRUE(bench.view.history.empty());
}

TEST(Terminal, LongLinesAreNotCutAndTextIsSentInTheWindowsCodePage) {
    TerminalBench bench;
    Terminal& terminal = *bench.terminal;
    ASSERT_TRUE(terminal.Connect(12, 0));
    EXPECT_EQ(terminal.Modem().Send(std::string(255, 'A')), TModem::kWriteIncomplete);
    EXPECT_EQ(terminal.Modem().Send(std::string(Terminal::kMaxLineBytes, 'B')), TModem::kDone);
    terminal.Enter("ТЕСТ");
    std::lock_guard lock(bench.scripted.mutex);
    EXPECT_EQ(bench.scripted.written,
              std::string(Terminal::kMaxLineBytes, 'B') + "\r\xD2\xC5\xD1\xD2\r");
}

// A line that hands out queued bytes and tells when it has handed out the last.
class QueueLine final : public SerialLine {
  public:
    explicit QueueLine(std::string bytes) : bytes_(std::move(bytes)) {}
    std::size_t Read(std::uint8_t* dest, std::size_t max) override {
        std::lock_guard lock(mutex_);
        if (bytes_.empty() || max == 0) return 0;
        dest[0] = static_cast<std::uint8_t>(bytes_.front());
        bytes_.erase(0, 1);
        drained = bytes_.empty();
        return 1;
    }
    bool Write(const std::uint8_t*, std::size_t) override { return true; }
    void Purge() override {}
    void WaitReadable(Clock::Duration) override {}

    std::atomic<bool> drained{false};

  private:
    std::mutex mutex_;
    std::string bytes_;
};

class QueueOpener final : public SerialLineOpener {
  public:
    std::unique_ptr<SerialLine> Open(const std::string&, std::uint32_t) override {
        auto line = std::make_unique<QueueLine>(replies.at(opens++));
        last = line.get();
        return line;
    }
    Lines replies;
    std::size_t opens = 0;
    QueueLine* last = nullptr;
};

TEST(Terminal, ClosingShowsWhatArrivedAndTheNextConnectionStartsClean) {
    SystemClock clock;  // the half second of silence takes real time: the close comes first
    QueueOpener opener;
    opener.replies = {"PART", "NEW\r"};
    ComPortResolver resolver;
    DirectDispatcher dispatcher;
    RecordingMessages messages;
    RecordingView view;
    Terminal terminal({opener, resolver, clock, dispatcher, messages}, view);

    ASSERT_TRUE(terminal.Connect(1, 0));
    while (!opener.last->drained) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    terminal.Disconnect();  // the unfinished line is shown, not carried into the next connection
    EXPECT_EQ(view.Output(), Lines{"PART"});

    ASSERT_TRUE(terminal.Connect(1, 0));
    EXPECT_EQ(view.WaitForOutput(2), (Lines{"PART", "NEW"}));
}

TEST(Terminal, HelpAppendsTheControllerCommands) {
    TerminalBench bench;
    bench.terminal->Help();
    const Lines output = bench.view.Output();
    ASSERT_EQ(output.size(), 12u);
    EXPECT_EQ(output, ControllerHelpLines());
    EXPECT_EQ(output[2], " *                  К О М А Н Д Ы      I 7 1 8 8                    *");
    EXPECT_EQ(
        output[6],
        " GETBUF X N [TEXT] - прочитать N блоков, начиная с X из буфера текущих и статистики");
}

TEST(Terminal, ListsOpenOnTheManualPollPortAndSpeed) {
    const struct {
        int port, baud, portIndex, speedIndex;
    } cases[] = {{1, 0, 0, 0}, {12, 5, 11, 5}, {0, -1, 0, 0}, {17, 7, 15, 5}};
    for (const auto& c : cases) {
        Settings s;
        s.port = c.port;
        s.baud = c.baud;
        EXPECT_EQ(TerminalPortIndex(s), c.portIndex) << c.port;
        EXPECT_EQ(TerminalSpeedIndex(s), c.speedIndex) << c.baud;
    }
}

}  // namespace
}  // namespace gathor
