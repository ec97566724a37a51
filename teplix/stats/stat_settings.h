// The 40-byte configuration snapshot that accompanies every batch of statistics records.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "teplix/stats/byte_codec.h"

namespace teplix {

inline constexpr std::size_t kStatSettingsSize = 40;
inline constexpr std::size_t kCurrentRecordSize = 252;

// Channels are numbered as the meter numbers them (1..4); accessors of channels 3 and 4
// read 0 (false) for any other channel number.
struct StatSettings {
    std::array<std::uint8_t, kStatSettingsSize> bytes{};

    // Scale exponent of channel 3 or 4 as stored (decoding caps it at 4).
    int ScaleExponent(int ch) const { return Ch34(ch) ? bytes[ch - 3] : 0; }
    int VersionByte() const { return bytes[2]; }
    std::uint32_t SerialNumber() const { return le::U32(bytes.data(), 4); }
    int SchemeCode() const { return bytes[8]; }
    // Channel 3 or 4 is a frequency input (otherwise a pulse input).
    bool FrequencyInput(int ch) const { return Ch34(ch) && (bytes[9] >> (ch - 3)) & 1; }
    bool FaultFlag() const { return bytes[9] & 0x04; }
    int Variant() const { return bytes[10]; }
    int SizeCode1() const { return bytes[11]; }
    int SizeCode2() const { return bytes[12]; }
    // Nominal diameter of channel 3 or 4 in mm.
    int NominalDiameter(int ch) const { return Ch34(ch) ? bytes[13 + ch - 3] : 0; }
    // Gmin of channel 1..4 in percent of its Gmax.
    int GminPercent(int ch) const { return ch >= 1 && ch <= 4 ? bytes[14 + ch] : 0; }
    // Cold-water temperature in 1/100 degC, signed.
    int ColdWaterTemperature() const {
        return static_cast<std::int16_t>(le::U16(bytes.data(), 19));
    }
    int GmaxMantissa(int ch) const { return Ch34(ch) ? bytes[21 + ch - 3] : 0; }
    int GmaxExponent(int ch) const { return Ch34(ch) ? bytes[23 + ch - 3] : 0; }

    // Gmax of channel 3 or 4 in m3/h: mantissa * 0.01 * 10^min(exponent, 4).
    double Ch34Gmax(int ch) const;

    int FirmwareVersionNumber() const;

  private:
    static bool Ch34(int ch) { return ch == 3 || ch == 4; }
};
static_assert(sizeof(StatSettings) == kStatSettingsSize);

// The snapshot built from a 252-byte decoded current-values record of the same meter.
StatSettings StatSettingsFromCurrent(std::span<const std::uint8_t, kCurrentRecordSize> current);

}  // namespace teplix
