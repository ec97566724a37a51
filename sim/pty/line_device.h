// A simulated device at the far end of a byte line (meter, controller, modem). The driver of
// the line (an in-process pipe in tests, a pseudo-terminal pump for the programs) feeds it the
// bytes the host sends and collects what it answers; all times are microseconds on the driver's
// timeline, so the same device runs in virtual or in real time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

namespace sim {

class LineDevice {
  public:
    virtual ~LineDevice() = default;
    // Bytes the host sent, arriving at nowUs.
    virtual void Receive(const std::uint8_t* data, std::size_t size, std::int64_t nowUs) = 0;
    // Appends every answer byte due at or before nowUs to out. Also lets timers run.
    virtual void TakeOutput(std::int64_t nowUs, std::vector<std::uint8_t>& out) = 0;
    // When the device next wants TakeOutput called: its next due byte or timer; none when idle.
    virtual std::optional<std::int64_t> NextEventTime() const = 0;
    // The host discarded its buffers: answers not yet sent are dropped. Real devices cannot see
    // a purge, so only line models that stand for a device's own transmit queue call this.
    virtual void DropPendingOutput() {}
};

// A queue of answer bytes, each with the time it is due on the line.
class Outbox {
  public:
    // Queues bytes; the first is due at startUs (or after the last queued byte), then one every
    // gapUs.
    void Push(const std::uint8_t* data, std::size_t size, std::int64_t startUs,
              std::int64_t gapUs = 0);
    void Push(const std::vector<std::uint8_t>& bytes, std::int64_t startUs,
              std::int64_t gapUs = 0) {
        Push(bytes.data(), bytes.size(), startUs, gapUs);
    }
    void Take(std::int64_t nowUs, std::vector<std::uint8_t>& out);
    std::optional<std::int64_t> NextDue() const;
    bool Empty() const { return queue_.empty(); }
    void Clear() { queue_.clear(); }

  private:
    struct Item {
        std::int64_t dueUs;
        std::uint8_t byte;
    };
    std::deque<Item> queue_;
};

}  // namespace sim
