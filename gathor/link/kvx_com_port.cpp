#include "gathor/link/kvx_com_port.h"

#include <algorithm>

namespace gathor {

namespace {
constexpr std::size_t kReadStringMax = 254;
}  // namespace

TkvxCustomComPort::TkvxCustomComPort(const ComPortEnvironment& environment)
    : environment_(environment) {}

TkvxCustomComPort::~TkvxCustomComPort() {
    Close();
}

void TkvxCustomComPort::SetThreadInterval(std::uint32_t value) {
    threadInterval_ = std::clamp<std::uint32_t>(value, 10, 10000);
}

void TkvxCustomComPort::SetThreadByteTimeout(std::uint32_t value) {
    threadByteTimeout_ = std::clamp<std::uint32_t>(value, 10, 1000);
}

bool TkvxCustomComPort::Open() {
    Close();
    line_ = environment_.opener.Open(DevicePath(), baudRate_);
    if (!line_) {
        open_ = false;
        return false;
    }
    open_ = true;
    line_->Purge();
    if (receiveInThread_) {
        receiveThread_ = std::make_unique<TkvxComPortRcvThread>(
            *this, *line_, environment_.clock, environment_.dispatcher, threadInterval_,
            threadByteTimeout_, onReceiveByte_, onReceiveTimeout_);
    }
    return true;
}

void TkvxCustomComPort::Close() {
    receiveThread_.reset();  // terminate, wait, free
    open_ = false;
    line_.reset();
}

void TkvxCustomComPort::Purge() {
    if (open_) line_->Purge();
}

bool TkvxCustomComPort::ReadByte(std::uint8_t& byte) {
    if (receiveInThread_ || !open_) return false;
    if (line_->Read(&byte, 1) != 1) return false;
    if (transcript_)
        transcript_->OnBytes(LineTranscript::Direction::Received, environment_.clock.Now(), &byte,
                             1);
    return true;
}

bool TkvxCustomComPort::SendString(std::string_view text, int terminator) {
    if (!line_) return false;  // never opened: nothing can be written
    line_->Purge();
    std::string bytes(text);
    if (terminator == kCr) bytes += '\r';
    if (terminator == kCrLf) bytes += "\r\n";
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    if (transcript_)
        transcript_->OnBytes(LineTranscript::Direction::Sent, environment_.clock.Now(), data,
                             bytes.size());
    return line_->Write(data, bytes.size());
}

std::string TkvxCustomComPort::ReadString() {
    if (!line_) return {};
    std::uint8_t buffer[kReadStringMax];
    const std::size_t n = line_->Read(buffer, kReadStringMax);
    if (n > 0 && transcript_)
        transcript_->OnBytes(LineTranscript::Direction::Received, environment_.clock.Now(), buffer,
                             n);
    return std::string(reinterpret_cast<const char*>(buffer), n);
}

void TkvxCustomComPort::WaitForData(Clock::Duration limit) {
    if (open_ && !receiveInThread_)
        line_->WaitReadable(limit);
    else
        environment_.clock.Sleep(limit);
}

TkvxComPortRcvThread::TkvxComPortRcvThread(TkvxCustomComPort& sender, SerialLine& line,
                                           Clock& clock, UiDispatcher& dispatcher,
                                           std::uint32_t threadInterval,
                                           std::uint32_t threadByteTimeout,
                                           TOnReceiveByteEvent onByte, TOnReceiveTimeout onTimeout)
    : sender_(sender),
      line_(line),
      clock_(clock),
      dispatcher_(dispatcher),
      threadInterval_(threadInterval),
      threadByteTimeout_(threadByteTimeout),
      onReceiveByte_(std::move(onByte)),
      onReceiveTimeout_(std::move(onTimeout)),
      thread_([this] { Execute(); }) {}

TkvxComPortRcvThread::~TkvxComPortRcvThread() {
    terminated_ = true;
    if (thread_.joinable()) thread_.join();
}

bool TkvxComPortRcvThread::PauseUnlessTerminated(std::uint32_t ms) {
    // Sliced, so that Close never waits a whole interval for the thread.
    for (std::uint32_t left = ms; left > 0 && !terminated_;) {
        const std::uint32_t slice = std::min<std::uint32_t>(left, 10);
        clock_.Sleep(std::chrono::milliseconds(slice));
        left -= slice;
    }
    return !terminated_;
}

void TkvxComPortRcvThread::Execute() {
    std::uint32_t tick = 0;
    while (!terminated_) {
        threadTick_ = tick;
        int misses = 0;
        // Termination is also seen while bytes keep coming: a babbling line must not make
        // Close wait for ever.
        while (!terminated_ && misses < 2) {
            std::uint8_t byte = 0;
            if (line_.Read(&byte, 1) == 1) {
                misses = 0;
                if (onReceiveByte_)
                    dispatcher_.RunSync([handler = onReceiveByte_, &sender = sender_, byte,
                                         tick] { handler(sender, byte, tick); },
                                        terminated_);
                continue;
            }
            if (!PauseUnlessTerminated(threadByteTimeout_)) break;
            ++misses;
        }
        if (terminated_) break;
        if (onReceiveTimeout_)
            dispatcher_.RunSync(
                [handler = onReceiveTimeout_, &sender = sender_, tick] { handler(sender, tick); },
                terminated_);
        if (!PauseUnlessTerminated(threadInterval_)) break;
        ++tick;
    }
}

}  // namespace gathor
