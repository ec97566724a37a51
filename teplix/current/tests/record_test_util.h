// Small builders for records in tests.
#pragma once

#include <algorithm>
#include <array>

#include "sim/archive/archive_generator.h"
#include "teplix/current/current_record.h"

namespace teplix::test {

// A plausible record of the given scheme; every other byte is 0.
inline CurrentRecord RecordWithScheme(std::uint8_t scheme, std::uint8_t variant = 0) {
    CurrentRecord r;
    r.SetU8(CurrentRecord::kScheme, scheme);
    r.SetU8(CurrentRecord::kVariant, variant);
    return r;
}

// The record a current-values read of a meter with this timer memory decodes.
inline CurrentRecord DecodeTimerImage(const sim::TimerImage& image) {
    std::array<std::uint8_t, kBlockASize> a{};
    std::array<std::uint8_t, kBlockCSize> c{};
    std::copy_n(image.begin() + sim::kTimerBlockA, kBlockASize, a.begin());
    std::copy_n(image.begin() + sim::kTimerBlockAOverlay, 6, a.begin() + 225);
    std::copy_n(image.begin() + sim::kTimerBlockC, kBlockCSize, c.begin());
    return DecodeCurrent(a, c);
}

}  // namespace teplix::test
