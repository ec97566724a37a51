// A full dump image for the Gathor benchmarks: 4096 hourly records from 1 June 2025 (every slot
// dated, the other bytes varied) and a timer image of meter `deviceNumber`.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "gathor/base/date_time.h"
#include "gathor/core/device_database.h"
#include "gathor/link/tests/bcd.h"

namespace gathor::bench {

inline std::vector<std::uint8_t> FullDump(std::uint32_t deviceNumber) {
    using test::Bcd;
    std::vector<std::uint8_t> image(kImageBufferSize, 0xFF);
    const DateTime first{2025, 6, 1, 0, 0, 0};
    for (int k = 0; k < 4096; ++k) {
        std::uint8_t* r = image.data() + 128 * k;
        const DateTime t = first.AddHours(k);
        for (int i = 0; i < 128; ++i) r[i] = static_cast<std::uint8_t>(k * 31 + i);
        r[0] = Bcd(t.hour);
        r[1] = Bcd(t.day);
        r[2] = Bcd(t.month);
        r[3] = Bcd(t.year - 2000);
    }
    std::uint8_t* timer = image.data() + 0x80000;
    std::memset(timer, 0, 2048);
    timer[4] = Bcd(9);
    timer[7] = Bcd(2);
    timer[8] = Bcd(3);
    timer[9] = Bcd(26);
    for (int i = 0; i < 3; ++i)
        timer[1792 + i] = static_cast<std::uint8_t>(deviceNumber >> (8 * i));
    return image;
}

}  // namespace gathor::bench
