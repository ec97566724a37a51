// Meter images for the Gathor benchmarks: every record slot of the form dated, hour after hour
// from `first`, its other bytes varied, and the meter's clock the hour after the last record.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "gathor/base/platform_names.h"
#include "gathor/core/image_reader.h"
#include "gathor/link/tests/bcd.h"

namespace gathor::bench {

inline void PutDate(std::uint8_t* at, const DateTime& t) {
    at[0] = test::Bcd(t.hour);
    at[1] = test::Bcd(t.day);
    at[2] = test::Bcd(t.month);
    at[3] = test::Bcd(t.year - 2000);
}

inline std::vector<std::uint8_t> MeterImage(ImageForm form, const DateTime& first,
                                            std::uint32_t deviceNumber) {
    const ImageLayout& layout = LayoutOf(form);
    std::vector<std::uint8_t> image(kImageBufferSize, 0xFF);
    for (std::size_t k = 0; k < layout.recordCount; ++k) {
        std::uint8_t* r = image.data() + layout.recordsOffset + 128 * k;
        for (std::size_t i = 0; i < 128; ++i) r[i] = static_cast<std::uint8_t>(k * 31 + i);
        PutDate(r, first.AddHours(static_cast<std::int64_t>(k)));
    }
    std::uint8_t* timer = image.data() + layout.timerOffset;
    std::memset(timer, 0, 2048);
    // The clock: hour in byte 4, day, month and year in bytes 7 to 9.
    const DateTime clock = first.AddHours(static_cast<std::int64_t>(layout.recordCount));
    timer[4] = test::Bcd(clock.hour);
    timer[7] = test::Bcd(clock.day);
    timer[8] = test::Bcd(clock.month);
    timer[9] = test::Bcd(clock.year - 2000);
    for (int i = 0; i < 3; ++i)
        timer[kDeviceNumberOffset + i] = static_cast<std::uint8_t>(deviceNumber >> (8 * i));
    return image;
}

}  // namespace gathor::bench
