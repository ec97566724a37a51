// An in-process serial line to a device model, driven by the clock: time-outs run in virtual
// time in tests, and a paced line (bytes at the line rate, 10 bits a byte) serves the benchmark.
#pragma once

#include <atomic>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

#include "gathor/link/serial_line.h"

namespace gathor {

// The far end of a pipe line. Times are microseconds of the line's clock.
class LinePeer {
  public:
    virtual ~LinePeer() = default;
    virtual void Receive(const std::uint8_t* data, std::size_t size, std::int64_t nowUs) = 0;
    virtual void TakeOutput(std::int64_t nowUs, std::vector<std::uint8_t>& out) = 0;
    virtual std::optional<std::int64_t> NextEventTime() const = 0;
};

class PipeLine final : public SerialLine {
  public:
    // paced: bytes take 10 bit times of baudRate on the wire in both directions.
    PipeLine(LinePeer& peer, Clock& clock, std::uint32_t baudRate, bool paced);

    std::size_t Read(std::uint8_t* dest, std::size_t max) override;
    bool Write(const std::uint8_t* data, std::size_t size) override;
    void Purge() override;
    void WaitReadable(Clock::Duration limit) override;

    // A line that accepts nothing more (a cable pulled out): writes fail.
    void SetBroken(bool broken);

  private:
    std::int64_t NowUs() const;
    void PullFromPeer(std::int64_t nowUs);  // caller holds mutex_
    std::optional<std::int64_t> NextArrival(std::int64_t nowUs);

    LinePeer& peer_;
    Clock& clock_;
    double byteTimeUs_;  // 0 when not paced
    std::mutex mutex_;
    std::deque<std::pair<std::int64_t, std::uint8_t>> arriving_;  // arrival time, byte
    double rxFreeUs_ = 0;  // when the receive wire is free for the next byte
    double txFreeUs_ = 0;
    bool broken_ = false;
};

// Opens pipe lines to the peers registered by device path; other paths do not exist.
// A peer serves one open line at a time, like a real port.
class PipeLineOpener final : public SerialLineOpener {
  public:
    PipeLineOpener(Clock& clock, bool paced = false) : clock_(clock), paced_(paced) {}
    void Attach(const std::string& devicePath, LinePeer& peer) { peers_[devicePath] = &peer; }
    std::unique_ptr<SerialLine> Open(const std::string& devicePath,
                                     std::uint32_t baudRate) override;
    // The line last opened (tests break it or look at it); null before the first open.
    PipeLine* LastOpened() const { return last_.load(); }

  private:
    Clock& clock_;
    bool paced_;
    std::map<std::string, LinePeer*> peers_;
    std::atomic<PipeLine*> last_{nullptr};  // polling threads open lines side by side
};

}  // namespace gathor
