#include "teplix/link/meter_protocol.h"

#include "teplix/link/meter_port.h"

namespace teplix {

std::uint32_t meter_map::BlockBase(int deviceType, int block) {
    switch (deviceType) {
        case 2:
            return 256;
        case 3:
            return static_cast<std::uint32_t>(block) * 0x1C000;
        case 4:
            return static_cast<std::uint32_t>(block) * 0x40000;
        default:
            return 0;
    }
}

std::size_t meter_map::ArchiveCapacity(int deviceType) {
    switch (deviceType) {
        case 2:
            return 3566;
        case 3:
            return 880;
        case 4:
            return 2032;
        default:
            return 0;
    }
}

std::uint8_t SpeedCode(std::uint32_t baud) {
    switch (baud) {
        case 19200:
            return 1;
        case 38400:
            return 2;
        default:
            return 0;
    }
}

int IdentifyDevice(CMeterPort& port) {
    std::uint8_t probe = 0;
    if (!port.ReadFlash(&probe, 0, 1)) return 0;
    std::uint32_t word = 0;
    if (port.ReadIdentity(word)) {
        if (word == 0x00010000) return 3;
        if (word == 0x00010100) return 4;
        return 0;
    }
    return port.ReadArea2(&probe, 0, 1) ? 1 : 2;
}

}  // namespace teplix
