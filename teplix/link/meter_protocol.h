// What the exchanges rely on from the meter: the memory layout of each device type, device
// identification and the line-speed codes.
#pragma once

#include <cstddef>
#include <cstdint>

namespace teplix {

class CMeterPort;

// The meter families the exchanges tell apart by their memory layout; None: no device answered.
// Type 1 keeps current values in timer memory and the archive in a FLASH ring; types 2 to 4
// keep everything in FLASH data blocks.
enum class MeterType { None = 0, Type1 = 1, Type2 = 2, Type3 = 3, Type4 = 4 };

// Types 3 and 4 hold up to four data blocks, one per connected meter.
inline bool HasSeveralBlocks(MeterType type) {
    return type == MeterType::Type3 || type == MeterType::Type4;
}

namespace meter_map {
inline constexpr std::uint16_t kBlockA = 0;           // block A, 240 bytes of current values
inline constexpr std::uint16_t kBlockAOverlay = 354;  // 6 bytes placed at block A 225..230
inline constexpr std::size_t kOverlayAt = 225;
inline constexpr std::size_t kOverlaySize = 6;
inline constexpr std::uint16_t kBlockC = 1792;  // block C, 96 bytes, second part of current values
inline constexpr std::uint16_t kSpeedCode = 226;
inline constexpr std::uint16_t kTimerRecord1 = 1536;
inline constexpr std::uint16_t kTimerRecord2 = 1664;
inline constexpr std::uint16_t kTimerRecordCount = 1839;
inline constexpr std::size_t kTimerSize = 2048;
inline constexpr std::size_t kRecordSize = 128;
inline constexpr std::size_t kFlashRecords = 4096;  // type 1 FLASH ring
inline constexpr std::size_t kSectors = 64;
inline constexpr std::uint32_t kSectorSize = 8192;
inline constexpr std::size_t kArchiveStart = 2048;  // archive offset within a data block
inline constexpr std::size_t kAbsentMarkAt = 4;     // block A byte 0xFF: block absent

// Data block k of types 2 to 4 (0 for others).
std::uint32_t BlockBase(MeterType type, int block);
// Archive capacity of types 2 to 4 in records (0 for others).
std::size_t ArchiveCapacity(MeterType type);
// Counts of timer records above 2 count as 2.
inline int TimerRecordCount(std::uint8_t raw) {
    return raw > 2 ? 2 : raw;
}
}  // namespace meter_map

// Speed code of the meter's speed byte: 9600 -> 0, 19200 -> 1, 38400 -> 2, others -> 0.
std::uint8_t SpeedCode(std::uint32_t baud);

inline constexpr std::uint32_t kDetectableSpeeds[] = {9600, 19200, 38400};

MeterType IdentifyDevice(CMeterPort& port);

}  // namespace teplix
