// The COM port component of Gathor: opens and configures a port, sends text lines, reads single
// bytes or whatever has arrived, never blocking on missing data; optionally a receive thread that
// hands every byte to an event handler on the user-interface thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

#include "gathor/base/platform_names.h"
#include "gathor/link/serial_line.h"
#include "gathor/link/ui_dispatcher.h"

namespace gathor {

class TkvxCustomComPort;

using TOnReceiveByteEvent =
    std::function<void(TkvxCustomComPort& Sender, std::uint8_t ByteVal, std::uint32_t ThreadTick)>;
using TOnReceiveTimeout = std::function<void(TkvxCustomComPort& Sender, std::uint32_t ThreadTick)>;

// Sees every byte that passes the port (off unless set): direction, time and bytes.
class LineTranscript {
  public:
    enum class Direction { Sent, Received };
    virtual ~LineTranscript() = default;
    virtual void OnBytes(Direction direction, Clock::Duration time, const std::uint8_t* data,
                         std::size_t size) = 0;
};

// The environment a port lives in: how device paths are opened, how COM numbers map to paths,
// the clock of its waits and the hand-over to the user-interface thread (for thread mode).
struct ComPortEnvironment {
    SerialLineOpener& opener;
    const ComPortResolver& resolver;
    Clock& clock;
    UiDispatcher& dispatcher;
};

class TkvxComPortRcvThread {
  public:
    TkvxComPortRcvThread(TkvxCustomComPort& sender, SerialLine& line, Clock& clock,
                         UiDispatcher& dispatcher, std::uint32_t threadInterval,
                         std::uint32_t threadByteTimeout, TOnReceiveByteEvent onByte,
                         TOnReceiveTimeout onTimeout);
    ~TkvxComPortRcvThread();  // requests termination and waits

    void Terminate() { terminated_ = true; }
    std::uint32_t ThreadTick() const { return threadTick_; }

  private:
    void Execute();
    bool PauseUnlessTerminated(std::uint32_t ms);

    TkvxCustomComPort& sender_;
    SerialLine& line_;
    Clock& clock_;
    UiDispatcher& dispatcher_;
    const std::uint32_t threadInterval_;
    const std::uint32_t threadByteTimeout_;
    const TOnReceiveByteEvent onReceiveByte_;
    const TOnReceiveTimeout onReceiveTimeout_;
    std::atomic<std::uint32_t> threadTick_{0};
    std::atomic<bool> terminated_{false};
    std::thread thread_;
};

class TkvxCustomComPort {
  public:
    enum Terminator { kNone = 0, kCr = 1, kCrLf = 2 };

    explicit TkvxCustomComPort(const ComPortEnvironment& environment);
    virtual ~TkvxCustomComPort();  // stops the receive thread and closes the port
    TkvxCustomComPort(const TkvxCustomComPort&) = delete;
    TkvxCustomComPort& operator=(const TkvxCustomComPort&) = delete;

    bool Open();
    void Close();
    void Purge();
    bool ReadByte(std::uint8_t& byte);
    bool SendString(std::string_view text, int terminator);
    std::string ReadString();
    // The sleep of a caller's poll step: waits up to `limit` but ends as soon as a byte has
    // arrived, so a healthy line is read without idle sleeps. Plain sleep while closed.
    void WaitForData(Clock::Duration limit);

    bool Active() const { return open_; }
    const char* Version() const { return "v1.00"; }
    std::string DevicePath() const { return environment_.resolver.DevicePath(comPort_); }
    Clock& GetClock() const { return environment_.clock; }

    std::uint8_t ComPort() const { return comPort_; }
    void SetComPort(std::uint8_t value) { comPort_ = value; }
    std::uint32_t BaudRate() const { return baudRate_; }
    void SetBaudRate(std::uint32_t value) { baudRate_ = value; }
    std::uint32_t ThreadInterval() const { return threadInterval_; }
    void SetThreadInterval(std::uint32_t value);
    std::uint32_t ThreadByteTimeout() const { return threadByteTimeout_; }
    void SetThreadByteTimeout(std::uint32_t value);
    bool ReceiveInThread() const { return receiveInThread_; }
    void SetReceiveInThread(bool value) { receiveInThread_ = value; }
    void SetOnReceiveByte(TOnReceiveByteEvent handler) { onReceiveByte_ = std::move(handler); }
    void SetOnReceiveTimeout(TOnReceiveTimeout handler) { onReceiveTimeout_ = std::move(handler); }
    void SetTranscript(LineTranscript* transcript) { transcript_ = transcript; }

  private:
    ComPortEnvironment environment_;
    std::unique_ptr<SerialLine> line_;
    bool open_ = false;
    std::uint8_t comPort_ = 1;
    std::uint32_t baudRate_ = 9600;
    std::uint32_t threadInterval_ = 100;
    std::uint32_t threadByteTimeout_ = 10;
    bool receiveInThread_ = false;
    TOnReceiveByteEvent onReceiveByte_;
    TOnReceiveTimeout onReceiveTimeout_;
    std::unique_ptr<TkvxComPortRcvThread> receiveThread_;
    LineTranscript* transcript_ = nullptr;
};

// The published component.
class TkvxComPort final : public TkvxCustomComPort {
  public:
    using TkvxCustomComPort::TkvxCustomComPort;
};

}  // namespace gathor
