// The meter's wire frames, built and checked as pure functions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace teplix {

namespace meter_cmd {
inline constexpr std::uint8_t kReadArea1 = 0x01;
inline constexpr std::uint8_t kReadArea2 = 0x02;
inline constexpr std::uint8_t kReadTimer = 0x03;
inline constexpr std::uint8_t kReadFlash = 0x04;
inline constexpr std::uint8_t kWriteArea1 = 0x11;
inline constexpr std::uint8_t kWriteArea2 = 0x12;
inline constexpr std::uint8_t kWriteTimer = 0x13;
inline constexpr std::uint8_t kReadSectorHeaders = 0x80;
inline constexpr std::uint8_t kReadIdentity = 0xFF;
}  // namespace meter_cmd

// Two's complement of the 8-bit sum: the covered bytes plus the checksum add up to 0.
std::uint8_t Checksum(const std::uint8_t* data, std::size_t count);

// Address low byte, high byte, two's complement of their sum.
std::vector<std::uint8_t> BuildAddressFrame(std::uint16_t address);

// L, ~L, command, parameters, checksum over command and parameters (L = 1 + parameters).
std::vector<std::uint8_t> BuildRequestFrame(std::uint8_t command,
                                            const std::vector<std::uint8_t>& parameters);

}  // namespace teplix
