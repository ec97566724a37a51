// The multi-drop line in-process: the host's characters carry a ninth bit, every attached
// meter hears them, and replies come back time-stamped. Time is in microseconds and owned by
// the caller. With pacing, a character costs its bits at the line rate and a meter answers
// after a fixed turn-around; without pacing everything arrives at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

namespace sim {

class MeterDevice;

class MeterLine {
  public:
    struct Timed {
        std::uint8_t value;
        std::int64_t atUs;  // when the character has fully arrived at the host
    };

    void Attach(MeterDevice* meter) { meters_.push_back(meter); }
    void SetHostBaud(std::uint32_t baud) { hostBaud_ = baud; }
    std::uint32_t HostBaud() const { return hostBaud_; }
    // Bits per character (start, 8 data, ninth, stop = 11) and the meter's turn-around.
    void SetPacing(bool paced, int bitsPerChar = 11, std::int64_t turnaroundUs = 0);
    std::int64_t CharTimeUs() const;

    // The host sends characters from startUs on; returns when the last one has left.
    std::int64_t Send(const std::uint8_t* data, std::size_t size, bool ninthBit,
                      std::int64_t startUs);
    // The earliest character on its way to the host, if any.
    const Timed* Peek() const { return rx_.empty() ? nullptr : &rx_.front(); }
    void Pop() { rx_.pop_front(); }
    // Discards everything on its way to the host (queue purge).
    void Purge() { rx_.clear(); }

  private:
    std::vector<MeterDevice*> meters_;
    std::deque<Timed> rx_;
    std::uint32_t hostBaud_ = 9600;
    bool paced_ = false;
    int bitsPerChar_ = 11;
    std::int64_t turnaroundUs_ = 0;
    std::int64_t rxFreeAtUs_ = 0;  // when the meter side of the line is free to send again
};

}  // namespace sim
