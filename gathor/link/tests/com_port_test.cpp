#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <atomic>
#include <thread>

#include "gathor/link/kvx_com_port.h"
#include "sim_peer.h"

namespace gathor {
namespace {

using testing::PipeBench;
using testing::ScriptedPeer;

TEST(TkvxComPortProperties, DefaultsAndClamps) {
    ScriptedPeer peer;
    PipeBench bench(peer);
    TkvxComPort& port = *bench.port;
    EXPECT_EQ(port.ComPort(), 1);
    EXPECT_EQ(port.BaudRate(), 9600u);
    EXPECT_EQ(port.ThreadInterval(), 100u);
    EXPECT_EQ(port.ThreadByteTimeout(), 10u);
    EXPECT_FALSE(port.ReceiveInThread());
    EXPECT_FALSE(port.Active());
    EXPECT_STREQ(port.Version(), "v1.00");

    const std::pair<std::uint32_t, std::uint32_t> intervals[] = {
        {5, 10}, {10, 10}, {500, 500}, {10000, 10000}, {20000, 10000}};
    for (auto [set, got] : intervals) {
        port.SetThreadInterval(set);
        EXPECT_EQ(port.ThreadInterval(), got) << set;
    }
    const std::pair<std::uint32_t, std::uint32_t> byteTimeouts[] = {
        {0, 10}, {5000, 1000}, {250, 250}};
    for (auto [set, got] : byteTimeouts) {
        port.SetThreadByteTimeout(set);
        EXPECT_EQ(port.ThreadByteTimeout(), got) << set;
    }
}

TEST(TkvxComPortOpen, ComNumbersResolveToDevicePathsAndMissingPortsFail) {
    ScriptedPeer peer;
    PipeBench bench(peer);
    bench.resolver.Map(12, "sim:com1");
    TkvxComPort& port = *bench.port;
    port.SetComPort(12);
    EXPECT_TRUE(port.Open());  // COM12 opens like COM1
    EXPECT_TRUE(port.Active());
    port.Close();
    port.SetComPort(13);  // nothing there
    EXPECT_FALSE(port.Open());
    EXPECT_FALSE(port.Active());
    std::uint8_t b = 0;
    EXPECT_FALSE(port.ReadByte(b));
    EXPECT_EQ(port.ReadString(), "");
    EXPECT_FALSE(port.SendString("ATZ", 1));
    port.Close();  // closed: nothing happens
    port.Purge();
    port.Close();
}

TEST(TkvxComPortIo, SendStringAppendsTerminatorsAndDropsUnreadBytes) {
    ScriptedPeer peer;
    PipeBench bench(peer);
    TkvxComPort& port = *bench.port;
    ASSERT_TRUE(port.Open());
    const std::pair<int, std::string> kinds[] = {{0, "ATZ"}, {1, "ATZ\r"}, {2, "ATZ\r\n"}};
    for (const auto& [kind, wire] : kinds) {
        peer.written.clear();
        EXPECT_TRUE(port.SendString("ATZ", kind));
        EXPECT_EQ(peer.written, wire) << kind;
    }
    peer.written.clear();
    EXPECT_TRUE(port.SendString("", 1));
    EXPECT_EQ(peer.written, "\r");
    const std::string longLine(300, 'x');  // written whole, not cut at 255
    peer.written.clear();
    EXPECT_TRUE(port.SendString(longLine, 0));
    EXPECT_EQ(peer.written, longLine);

    peer.Answer("stale", bench.NowUs());
    bench.clock.Advance(std::chrono::milliseconds(1));
    EXPECT_TRUE(port.SendString("getstatus", 1));
    EXPECT_EQ(port.ReadString(), "");  // what came before the send is gone
    peer.Answer("fresh", bench.NowUs());
    std::uint8_t b = 0;
    ASSERT_TRUE(port.ReadByte(b));
    EXPECT_EQ(b, 'f');
    EXPECT_EQ(port.ReadString(), "resh");
    EXPECT_EQ(port.ReadString(), "");  // idle line: empty at once
    EXPECT_EQ(bench.NowUs(), 1000);    // and nothing waited

    peer.Answer(std::string(300, 'y'), bench.NowUs());
    EXPECT_EQ(port.ReadString().size(), 254u);
    EXPECT_EQ(port.ReadString().size(), 46u);

    bench.opener.LastOpened()->SetBroken(true);
    EXPECT_FALSE(port.SendString("ATZ", 1));
}

TEST(TkvxComPortIo, ReadByteIsRefusedInThreadModeAndPurgeDropsArrivedBytes) {
    ScriptedPeer peer;
    PipeBench bench(peer);
    TkvxComPort& port = *bench.port;
    ASSERT_TRUE(port.Open());
    peer.Answer("abc", 0);
    port.SetReceiveInThread(
        true);  // the property alone refuses, even on a port opened without the thread
    std::uint8_t b = 0;
    EXPECT_FALSE(port.ReadByte(b));
    port.SetReceiveInThread(false);
    port.Purge();
    EXPECT_FALSE(port.ReadByte(b));
}

class RecordingTranscript final : public LineTranscript {
  public:
    void OnBytes(Direction d, Clock::Duration, const std::uint8_t* data,
                 std::size_t size) override {
        text += d == Direction::Sent ? ">" : "<";
        text.append(reinterpret_cast<const char*>(data), size);
    }
    std::string text;
};

TEST(TkvxComPortIo, TranscriptSeesEveryByte) {
    ScriptedPeer peer;
    PipeBench bench(peer);
    RecordingTranscript transcript;
    bench.port->SetTranscript(&transcript);
    ASSERT_TRUE(bench.port->Open());
    bench.port->SendString("AT", 1);
    peer.Answer("OK", bench.NowUs());
    std::uint8_t b = 0;
    bench.port->ReadByte(b);
    bench.port->ReadString();
    EXPECT_EQ(transcript.text, ">AT\r<O<K");
}

// Thread mode runs in real time: the receive thread sleeps on the clock.
struct ThreadBench {
    explicit ThreadBench(LinePeer& peer, UiDispatcher& dispatcher) : opener(clock) {
        resolver.Map(1, "sim:com1");
        opener.Attach("sim:com1", peer);
        port =
            std::make_unique<TkvxComPort>(ComPortEnvironment{opener, resolver, clock, dispatcher});
        port->SetReceiveInThread(true);
        port->SetThreadInterval(10);
        port->SetThreadByteTimeout(10);
    }
    SystemClock clock;
    PipeLineOpener opener;
    ComPortResolver resolver;
    std::unique_ptr<TkvxComPort> port;
};

TEST(TkvxComPortRcvThread, DeliversBytesInOrderThenTimeoutsOnTheUiThread) {
    int argc = 0;
    QCoreApplication app(argc, nullptr);
    QtUiDispatcher dispatcher;
    ScriptedPeer peer;
    ThreadBench bench(peer, dispatcher);
    std::string bytes;
    std::vector<std::uint32_t> timeoutTicks;
    bool allOnUiThread = true;
    const auto uiThread = std::this_thread::get_id();
    bench.port->SetOnReceiveByte([&](TkvxCustomComPort& sender, std::uint8_t b, std::uint32_t) {
        allOnUiThread &= std::this_thread::get_id() == uiThread && &sender == bench.port.get();
        bytes += static_cast<char>(b);
    });
    bench.port->SetOnReceiveTimeout([&](TkvxCustomComPort&, std::uint32_t tick) {
        allOnUiThread &= std::this_thread::get_id() == uiThread;
        timeoutTicks.push_back(tick);
    });
    ASSERT_TRUE(bench.port->Open());
    peer.Answer("hello", bench.clock.Now().count());
    QElapsedTimer timer;
    timer.start();
    while ((bytes.size() < 5 || timeoutTicks.size() < 3) && timer.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    bench.port->Close();
    EXPECT_EQ(bytes, "hello");
    ASSERT_GE(timeoutTicks.size(), 3u);
    for (std::size_t i = 0; i < timeoutTicks.size(); ++i) EXPECT_EQ(timeoutTicks[i], i);
    EXPECT_TRUE(allOnUiThread);
}

TEST(TkvxComPortRcvThread, CloseReturnsOnABabblingLineAndWhileAHandOverWaits) {
    ScriptedPeer peer;
    // A line that never goes quiet: a byte every millisecond for ten minutes.
    peer.Answer(std::string(600000, 'z'), SystemClock().Now().count(), 1000);
    DirectDispatcher direct;
    ThreadBench bench(peer, direct);
    std::atomic<int> seen{0};
    bench.port->SetOnReceiveByte([&](TkvxCustomComPort&, std::uint8_t, std::uint32_t) { ++seen; });
    ASSERT_TRUE(bench.port->Open());
    while (seen < 20) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    bench.port->Close();  // must return although the line never went quiet
    EXPECT_FALSE(bench.port->Active());

    // A hand-over to a user-interface thread that is itself busy closing the port.
    int argc = 0;
    QCoreApplication app(argc, nullptr);
    QtUiDispatcher queued;
    ScriptedPeer quiet;
    ThreadBench second(quiet, queued);
    second.port->SetOnReceiveTimeout([](TkvxCustomComPort&, std::uint32_t) {});
    ASSERT_TRUE(second.port->Open());
    std::this_thread::sleep_for(std::chrono::milliseconds(50));  // the thread now waits for us
    second.port->Close();                                        // without processing events
    EXPECT_FALSE(second.port->Active());
}

}  // namespace
}  // namespace gathor
