#include "sim/meter/meter_line.h"

#include <algorithm>

#include "sim/meter/meter_device.h"

namespace sim {

void MeterLine::SetPacing(bool paced, int bitsPerChar, std::int64_t turnaroundUs) {
    paced_ = paced;
    bitsPerChar_ = bitsPerChar;
    turnaroundUs_ = turnaroundUs;
}

std::int64_t MeterLine::CharTimeUs() const {
    if (!paced_ || hostBaud_ == 0) return 0;
    return (static_cast<std::int64_t>(bitsPerChar_) * 1000000 + hostBaud_ - 1) / hostBaud_;
}

std::int64_t MeterLine::Send(const std::uint8_t* data, std::size_t size, bool ninthBit,
                             std::int64_t startUs) {
    const std::int64_t charUs = CharTimeUs();
    std::int64_t t = startUs;
    for (std::size_t i = 0; i < size; ++i) {
        t += charUs;
        for (MeterDevice* meter : meters_) {
            // A meter at another speed sees only noise; it neither takes nor answers it.
            if (meter->Baud() != hostBaud_) continue;
            const std::vector<std::uint8_t> reply = meter->Receive(data[i], ninthBit, t);
            if (reply.empty()) continue;
            std::int64_t at = std::max(t + (paced_ ? turnaroundUs_ : 0), rxFreeAtUs_);
            for (std::size_t k = 0; k < reply.size(); ++k) {
                // A data reply (acknowledge, data, checksum) may pause half-way.
                if (reply.size() > 3 && k == reply.size() / 2) at += meter->Faults().replyGapUs;
                at += charUs;
                rx_.push_back({reply[k], at});
            }
            rxFreeAtUs_ = at;
        }
    }
    return t;
}

}  // namespace sim
