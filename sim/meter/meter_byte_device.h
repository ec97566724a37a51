// The meter on a line without a ninth bit: a pseudo-terminal, or the far side of a modem
// connection. The meter then recognises frames by state; its answers leave after a turn-around,
// one character time apart.
#pragma once

#include "sim/meter/meter_device.h"
#include "sim/pty/line_device.h"

namespace sim {

class MeterByteDevice final : public LineDevice {
  public:
    MeterByteDevice(MeterDevice& meter, std::int64_t turnaroundUs, std::int64_t charUs)
        : meter_(meter), turnaroundUs_(turnaroundUs), charUs_(charUs) {
        meter_.SetNinthBitAware(false);
    }

    void Receive(const std::uint8_t* data, std::size_t size, std::int64_t nowUs) override {
        for (std::size_t i = 0; i < size; ++i) {
            const std::vector<std::uint8_t> reply = meter_.Receive(data[i], false, nowUs);
            if (!reply.empty()) out_.Push(reply, nowUs + turnaroundUs_, charUs_);
        }
    }
    void TakeOutput(std::int64_t nowUs, std::vector<std::uint8_t>& out) override {
        out_.Take(nowUs, out);
    }
    std::optional<std::int64_t> NextEventTime() const override { return out_.NextDue(); }

  private:
    MeterDevice& meter_;
    Outbox out_;
    std::int64_t turnaroundUs_;
    std::int64_t charUs_;
};

}  // namespace sim
