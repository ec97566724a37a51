#include "gathor/link/pipe_line.h"

#include <algorithm>
#include <cmath>

namespace gathor {

PipeLine::PipeLine(LinePeer& peer, Clock& clock, std::uint32_t baudRate, bool paced)
    : peer_(peer), clock_(clock), byteTimeUs_(paced && baudRate > 0 ? 10e6 / baudRate : 0.0) {}

namespace {
std::int64_t Ceil(double us) {
    return static_cast<std::int64_t>(std::ceil(us));
}
}  // namespace

std::int64_t PipeLine::NowUs() const {
    return clock_.Now().count();
}

void PipeLine::PullFromPeer(std::int64_t nowUs) {
    // Step the peer through its own event times, so each byte keeps the moment it was sent.
    std::vector<std::uint8_t> out;
    while (const auto next = peer_.NextEventTime()) {
        if (*next > nowUs) break;
        out.clear();
        peer_.TakeOutput(*next, out);
        for (std::uint8_t b : out) {
            rxFreeUs_ = std::max(rxFreeUs_, static_cast<double>(*next)) + byteTimeUs_;
            arriving_.emplace_back(Ceil(rxFreeUs_), b);
        }
        if (out.empty() && peer_.NextEventTime() == next) break;  // a peer that does not move on
    }
}

std::size_t PipeLine::Read(std::uint8_t* dest, std::size_t max) {
    std::lock_guard lock(mutex_);
    const std::int64_t now = NowUs();
    PullFromPeer(now);
    std::size_t n = 0;
    while (n < max && !arriving_.empty() && arriving_.front().first <= now) {
        dest[n++] = arriving_.front().second;
        arriving_.pop_front();
    }
    return n;
}

bool PipeLine::Write(const std::uint8_t* data, std::size_t size) {
    std::lock_guard lock(mutex_);
    if (broken_) return false;
    const std::int64_t now = NowUs();
    PullFromPeer(now);
    // Each byte reaches the peer when its last bit is on the wire.
    double t = std::max(txFreeUs_, static_cast<double>(now));
    for (std::size_t i = 0; i < size; ++i) {
        t += byteTimeUs_;
        peer_.Receive(data + i, 1, Ceil(t));
    }
    txFreeUs_ = t;
    return true;
}

void PipeLine::Purge() {
    std::lock_guard lock(mutex_);
    const std::int64_t now = NowUs();
    PullFromPeer(now);
    // Bytes already received are dropped; those still on the wire keep coming.
    while (!arriving_.empty() && arriving_.front().first <= now) arriving_.pop_front();
}

std::optional<std::int64_t> PipeLine::NextArrival(std::int64_t nowUs) {
    std::lock_guard lock(mutex_);
    PullFromPeer(nowUs);
    if (!arriving_.empty()) return arriving_.front().first;
    if (const auto next = peer_.NextEventTime())
        return Ceil(std::max(static_cast<double>(*next), rxFreeUs_) + byteTimeUs_);
    return std::nullopt;
}

void PipeLine::WaitReadable(Clock::Duration limit) {
    const std::int64_t deadline = NowUs() + limit.count();
    for (;;) {
        const std::int64_t now = NowUs();
        if (now >= deadline) return;
        const auto next = NextArrival(now);
        if (next && *next <= now) return;
        const std::int64_t until = next ? std::min(*next, deadline) : deadline;
        clock_.Sleep(Clock::Duration(until - now));
    }
}

void PipeLine::SetBroken(bool broken) {
    std::lock_guard lock(mutex_);
    broken_ = broken;
}

std::unique_ptr<SerialLine> PipeLineOpener::Open(const std::string& devicePath,
                                                 std::uint32_t baudRate) {
    const auto it = peers_.find(devicePath);
    if (it == peers_.end()) return nullptr;
    auto line = std::make_unique<PipeLine>(*it->second, clock_, baudRate, paced_);
    last_ = line.get();
    return line;
}

}  // namespace gathor
