// The decoded current values of a meter: 252 bytes, the same in memory, in .cur and in .tin
// files. Kept as raw little-endian bytes so that the file image is exactly the record.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "teplix/stats/byte_codec.h"

namespace teplix {

inline constexpr std::size_t kBlockASize = 240;  // current-values image
inline constexpr std::size_t kBlockCSize = 96;   // configuration part of the current values

struct HoursMinutes {
    std::uint32_t hours = 0;
    std::uint8_t minutes = 0;
};

struct CurrentRecord {
    static constexpr std::size_t kSize = 252;

    // Byte offsets of the fields (see the accessors for their meaning).
    static constexpr std::size_t kSeconds = 0, kMinutes = 1, kHours = 2, kDay = 3, kMonth = 4,
                                 kYear = 5;
    static constexpr std::size_t kTemperatures = 6;  // 5 x u16, 1/100 degC
    static constexpr std::size_t kPressure1 = 16, kPressure2 = 18;
    static constexpr std::size_t kFlowM = 20, kFlowT = 36, kPower = 52, kVolume = 68, kMass = 84,
                                 kHeat = 100;  // 4 x u32 each
    static constexpr std::size_t kOperatingHours = 116, kOperatingMinutes = 120;
    static constexpr std::size_t kSerialNumber = 124, kVersion = 128, kScheme = 129;
    static constexpr std::size_t kSizeCode1 = 130, kSizeCode2 = 131;
    static constexpr std::size_t kDn3 = 132, kDn4 = 133;
    static constexpr std::size_t kGminPercent = 134;  // 4 x u8, channels 1..4
    static constexpr std::size_t kGmaxMantissa3 = 138, kGmaxExponent3 = 140;
    static constexpr std::size_t kMaxFrequency3 = 142;
    static constexpr std::size_t kPulseMantissa3 = 144, kPulseExponent3 = 146;
    static constexpr std::size_t kInputFlags = 148;
    static constexpr std::size_t kConfigWords = 150;    // 6 x u16
    static constexpr std::size_t kTimeRegisters = 164;  // 5 x 12 bytes
    static constexpr std::size_t kFaultFlag = 222, kVariant = 223;

    std::array<std::uint8_t, kSize> bytes{};

    std::uint8_t U8(std::size_t offset) const { return bytes[offset]; }
    std::uint16_t U16(std::size_t offset) const { return le::U16(bytes.data(), offset); }
    std::uint32_t U32(std::size_t offset) const { return le::U32(bytes.data(), offset); }
    void SetU8(std::size_t offset, std::uint8_t v) { bytes[offset] = v; }
    void SetU16(std::size_t offset, std::uint16_t v) { le::PutU16(bytes.data(), offset, v); }
    void SetU32(std::size_t offset, std::uint32_t v) { le::PutU32(bytes.data(), offset, v); }

    // t1..t5 (index 1..5) in 1/100 degC.
    std::uint16_t Temperature(int index) const { return U16(kTemperatures + 2 * (index - 1)); }
    // Channel registers, channel 1..4.
    std::uint32_t FlowM(int ch) const { return U32(kFlowM + 4 * (ch - 1)); }
    std::uint32_t FlowT(int ch) const { return U32(kFlowT + 4 * (ch - 1)); }
    std::uint32_t Power(int ch) const { return U32(kPower + 4 * (ch - 1)); }
    std::uint32_t Volume(int ch) const { return U32(kVolume + 4 * (ch - 1)); }
    std::uint32_t Mass(int ch) const { return U32(kMass + 4 * (ch - 1)); }
    std::uint32_t Heat(int ch) const { return U32(kHeat + 4 * (ch - 1)); }

    HoursMinutes OperatingTime() const { return {U32(kOperatingHours), U8(kOperatingMinutes)}; }
    std::uint32_t SerialNumber() const { return U32(kSerialNumber); }
    std::uint8_t VersionByte() const { return U8(kVersion); }
    std::uint8_t SchemeCode() const { return U8(kScheme); }
    std::uint8_t VariantByte() const { return U8(kVariant); }
    bool FaultFlag() const { return (U8(kFaultFlag) & 1) != 0; }

    // Channels 1 and 2 name their flow meter by a size code.
    std::uint8_t SizeCode(int ch) const { return U8(ch == 1 ? kSizeCode1 : kSizeCode2); }
    std::uint8_t GminPercent(int ch) const { return U8(kGminPercent + (ch - 1)); }
    // Channels 3 and 4 (ch = 3 or 4) describe their input by numbers.
    std::uint8_t NominalDiameter(int ch) const { return U8(kDn3 + (ch - 3)); }
    std::uint8_t GmaxMantissa(int ch) const { return U8(kGmaxMantissa3 + (ch - 3)); }
    std::uint8_t GmaxExponent(int ch) const { return U8(kGmaxExponent3 + (ch - 3)); }
    std::uint8_t MaxFrequency(int ch) const { return U8(kMaxFrequency3 + (ch - 3)); }
    std::uint8_t PulseMantissa(int ch) const { return U8(kPulseMantissa3 + (ch - 3)); }
    std::uint8_t PulseExponent(int ch) const { return U8(kPulseExponent3 + (ch - 3)); }
    // Set: frequency input; clear: pulse input.
    bool IsFrequencyInput(int ch) const { return (U8(kInputFlags) >> (ch - 3) & 1) != 0; }

    // system 1 or 2; register 0 operating time, 1 Tmin, 2 Tmax, 3 dTmin, 4 technical fault.
    HoursMinutes TimeRegister(int system, int reg) const {
        const std::size_t base = kTimeRegisters + 12 * static_cast<std::size_t>(reg);
        return system == 1 ? HoursMinutes{U32(base), U8(base + 8)}
                           : HoursMinutes{U32(base + 4), U8(base + 9)};
    }

    friend bool operator==(const CurrentRecord&, const CurrentRecord&) = default;
};

// Builds the record from the two raw current-values blocks of one meter (block A with the
// six bytes from address 354 already placed at 225..230), sets the fault flag and turns the
// meter's scheme number into the internal scheme code.
CurrentRecord DecodeCurrent(std::span<const std::uint8_t, kBlockASize> blockA,
                            std::span<const std::uint8_t, kBlockCSize> blockC);

}  // namespace teplix
