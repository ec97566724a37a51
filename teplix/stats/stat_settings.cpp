#include "teplix/stats/stat_settings.h"

#include <algorithm>

#include "teplix/stats/round_to.h"
#include "teplix/stats/scheme.h"

namespace teplix {

double StatSettings::Ch34Gmax(int ch) const {
    return GmaxMantissa(ch) * 0.01 * PowerOfTen(std::min(GmaxExponent(ch), 4));
}

int StatSettings::FirmwareVersionNumber() const {
    return teplix::FirmwareVersionNumber(SchemeCode(), VersionByte());
}

namespace {

// Offset in the current-values record of the temperature the scheme takes as cold water:
// t3, t4 or t5; 0 when the scheme stores none.
std::size_t ColdWaterSource(int scheme, int variant) {
    constexpr std::size_t kT3 = 10, kT4 = 12, kT5 = 14;
    switch (TraitsOf(scheme).coldWater) {
        case ColdWater::T3:
            return kT3;
        case ColdWater::T3WhenVariant1:
            return variant == 1 ? kT3 : 0;
        case ColdWater::T4:
            return kT4;
        case ColdWater::T5:
            return kT5;
    }
    return 0;
}

}  // namespace

StatSettings StatSettingsFromCurrent(std::span<const std::uint8_t, kCurrentRecordSize> current) {
    const std::uint8_t* c = current.data();
    StatSettings s;
    std::uint8_t* b = s.bytes.data();
    const std::uint8_t inputFlags = c[148];
    b[0] = (inputFlags & 0x01) ? c[140] : c[146];
    b[1] = (inputFlags & 0x02) ? c[141] : c[147];
    b[2] = c[128];
    for (std::size_t i = 0; i < 4; ++i) b[4 + i] = c[124 + i];
    b[8] = c[129];
    b[9] = static_cast<std::uint8_t>((inputFlags & 0x03) | ((c[222] & 0x01) << 2));
    b[10] = c[223];
    for (std::size_t i = 0; i < 8; ++i) b[11 + i] = c[130 + i];  // size codes, DN, Gmin %
    if (const std::size_t at = ColdWaterSource(c[129], c[223])) {
        b[19] = c[at];
        b[20] = c[at + 1];
    }
    for (std::size_t i = 0; i < 4; ++i) b[21 + i] = c[138 + i];  // Gmax mantissas, exponents
    return s;
}

}  // namespace teplix
