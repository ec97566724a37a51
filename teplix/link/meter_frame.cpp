#include "teplix/link/meter_frame.h"

namespace teplix {

std::uint8_t Checksum(const std::uint8_t* data, std::size_t count) {
    std::uint8_t sum = 0;
    for (std::size_t i = 0; i < count; ++i) sum = static_cast<std::uint8_t>(sum + data[i]);
    return static_cast<std::uint8_t>(-sum);
}

std::vector<std::uint8_t> BuildAddressFrame(std::uint16_t address) {
    const std::uint8_t lo = address & 0xFF, hi = address >> 8;
    return {lo, hi, static_cast<std::uint8_t>(-(lo + hi))};
}

std::vector<std::uint8_t> BuildRequestFrame(std::uint8_t command,
                                            const std::vector<std::uint8_t>& parameters) {
    const auto length = static_cast<std::uint8_t>(1 + parameters.size());
    std::vector<std::uint8_t> frame;
    frame.reserve(parameters.size() + 4);
    frame.push_back(length);
    frame.push_back(static_cast<std::uint8_t>(~length));
    frame.push_back(command);
    for (std::uint8_t p : parameters) frame.push_back(p);
    frame.push_back(Checksum(frame.data() + 2, length));
    return frame;
}

}  // namespace teplix
