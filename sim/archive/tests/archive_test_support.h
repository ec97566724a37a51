// Small readers of the meter's byte layouts, written for the tests from the layouts themselves.
#pragma once

#include <cstddef>
#include <cstdint>

#include "sim/archive/archive_generator.h"
#include "sim/sim_bytes.h"

namespace sim::test {

// Archive record fields by offset.
struct ArchiveView {
    const std::uint8_t* b;
    std::uint32_t HeatFraction(int k) const { return Get16(b + 4 + 2 * k); }
    std::uint32_t MassFraction(int k) const { return Get16(b + 12 + 2 * k); }
    std::uint32_t MassInteger(int k) const { return Get24(b + 20 + 3 * k); }
    std::uint32_t HeatInteger(int k) const { return Get24(b + 32 + 3 * k); }
    std::int64_t TonMinutes() const { return std::int64_t{Get24(b + 44)} * 60 + b[47]; }
    // k = 0..9: TRB1, TMIN1, TMAX1, TDT1, TER1, TRB2, ...
    std::int64_t RegisterMinutes(int k) const {
        return std::int64_t{Get16(b + 48 + 3 * k)} * 60 + b[50 + 3 * k];
    }
    std::uint32_t Rsht(int k) const { return Get24(b + 81 + 3 * k); }
    std::uint32_t Tsp(int i) const { return Get16(b + 105 + 2 * i); }
};

}  // namespace sim::test
