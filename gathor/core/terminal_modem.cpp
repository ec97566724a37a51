#include "gathor/core/terminal_modem.h"

#include <QStringDecoder>

namespace gathor {
namespace {

constexpr auto kReadWait = std::chrono::milliseconds(1);  // a read waits this long for a byte
constexpr auto kEmptyPollPause = std::chrono::milliseconds(50);
constexpr auto kQuietPause = std::chrono::milliseconds(100);
constexpr std::size_t kMaxWrite = 255;  // one write carries its byte count in 8 bits

bool IsBlank(char c) {
    return static_cast<unsigned char>(c) <= ' ';
}

}  // namespace

std::optional<std::string> RecvLineBuffer::Byte(std::uint8_t byte) {
    emptyPolls_ = 0;
    held_.push_back(static_cast<char>(byte));
    if (byte == '\r' || held_.size() >= kCapacity) return TakeHeld();
    return std::nullopt;
}

std::optional<std::string> RecvLineBuffer::EmptyPoll(bool& quiet) {
    quiet = ++emptyPolls_ >= kQuietPolls;
    if (!quiet) return std::nullopt;
    emptyPolls_ = 0;
    return TakeHeld();
}

std::optional<std::string> RecvLineBuffer::Flush() {
    emptyPolls_ = 0;
    return TakeHeld();
}

std::optional<std::string> RecvLineBuffer::TakeHeld() {
    if (held_.empty()) return std::nullopt;
    std::string line;
    line.swap(held_);
    return line;
}

std::string OutputLineOf(std::string_view bytes) {
    while (!bytes.empty() && IsBlank(bytes.front())) bytes.remove_prefix(1);
    while (!bytes.empty() && IsBlank(bytes.back())) bytes.remove_suffix(1);
    QStringDecoder decoder("windows-1251");
    const QString text =
        decoder(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    return text.toStdString();
}

TRecvTread::TRecvTread(Clock& clock, UiDispatcher& dispatcher, LineHandler handler)
    : clock_(clock),
      dispatcher_(dispatcher),
      handler_(std::move(handler)),
      thread_([this] { Execute(); }) {}

TRecvTread::~TRecvTread() {
    {
        std::lock_guard lock(mutex_);
        terminated_ = true;
        stopRequested_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

void TRecvTread::Resume(SerialLine& line) {
    {
        std::lock_guard lock(mutex_);
        line_ = &line;
        stopRequested_ = false;
    }
    changed_.notify_all();
}

void TRecvTread::Suspend() {
    std::vector<std::string> rest;
    {
        std::unique_lock lock(mutex_);
        if (!line_) return;
        line_ = nullptr;
        stopRequested_ = true;  // a hand-over waiting for us gives up
        changed_.notify_all();
        changed_.wait(lock, [this] { return parked_; });
        stopRequested_ = false;
        rest.swap(undelivered_);
    }
    // Parked: the buffer is ours now.
    if (auto held = buffer_.Flush()) rest.push_back(OutputLineOf(*held));
    for (const std::string& line : rest) handler_(line);
}

bool TRecvTread::Suspended() const {
    std::lock_guard lock(mutex_);
    return line_ == nullptr;
}

void TRecvTread::Execute() {
    for (;;) {
        SerialLine* line = nullptr;
        {
            std::unique_lock lock(mutex_);
            parked_ = true;
            changed_.notify_all();
            changed_.wait(lock, [this] { return terminated_ || line_ != nullptr; });
            if (terminated_) return;
            parked_ = false;
            line = line_;
        }
        while (!stopRequested_) Step(*line);
    }
}

void TRecvTread::Step(SerialLine& line) {
    line.WaitReadable(kReadWait);
    std::uint8_t byte = 0;
    if (line.Read(&byte, 1) == 1) {
        if (auto full = buffer_.Byte(byte)) HandOver(std::move(*full));
        return;
    }
    bool quiet = false;
    auto held = buffer_.EmptyPoll(quiet);
    clock_.Sleep(kEmptyPollPause);
    if (!quiet) return;
    if (held) HandOver(std::move(*held));
    clock_.Sleep(kQuietPause);
}

void TRecvTread::HandOver(std::string bytes) {
    const std::string line = OutputLineOf(bytes);
    if (dispatcher_.RunSync([this, &line] { handler_(line); }, stopRequested_)) return;
    // The port is closing: Suspend shows it on the user-interface thread.
    std::lock_guard lock(mutex_);
    undelivered_.push_back(line);
}

TModem::TModem(SerialLineOpener& opener, const ComPortResolver& resolver, TRecvTread& reader)
    : opener_(opener), resolver_(resolver), reader_(reader) {}

TModem::~TModem() {
    Close();
}

int TModem::Open(int portNumber, std::uint32_t baudRate) {
    Close();
    std::unique_ptr<SerialLine> line =
        portNumber >= 1 ? opener_.Open(resolver_.DevicePath(portNumber), baudRate) : nullptr;
    if (!line) return result_ = kNotOpened;
    line->Purge();
    line_ = std::move(line);
    reader_.Resume(*line_);
    return result_ = kDone;
}

void TModem::Close() {
    if (!line_) return;
    reader_.Suspend();
    line_.reset();
}

int TModem::Send(std::string_view bytes) {
    if (!line_ || bytes.size() + 1 > kMaxWrite) return result_ = kWriteIncomplete;
    std::string out(bytes);
    out += '\r';
    const bool written =
        line_->Write(reinterpret_cast<const std::uint8_t*>(out.data()), out.size());
    return result_ = written ? kDone : kWriteIncomplete;
}

}  // namespace gathor
