#include "gathor/link/archive_date.h"

namespace gathor {
namespace {

int NibbleValue(std::uint32_t value, int byteIndex) {
    const std::uint32_t b = value >> (8 * byteIndex) & 0xFF;
    return static_cast<int>((b >> 4) * 10 + (b & 0x0F));
}

}  // namespace

std::uint32_t ArchiveDateValue(const std::uint8_t* bytes) {
    return std::uint32_t{bytes[0]} | std::uint32_t{bytes[1]} << 8 | std::uint32_t{bytes[2]} << 16 |
           std::uint32_t{bytes[3]} << 24;
}

std::uint32_t TimerImageDateValue(const std::uint8_t* timerImage) {
    const std::uint8_t bytes[4] = {timerImage[4], timerImage[7], timerImage[8], timerImage[9]};
    return ArchiveDateValue(bytes);
}

DateTime ArchiveDate(std::uint32_t value) {
    return {2000 + NibbleValue(value, 3),
            NibbleValue(value, 2),
            NibbleValue(value, 1),
            NibbleValue(value, 0),
            0,
            0};
}

bool ArchiveDateCheck(std::uint32_t value) {
    const int hour = NibbleValue(value, 0);
    const int day = NibbleValue(value, 1);
    const int month = NibbleValue(value, 2);
    const int year = NibbleValue(value, 3);
    return year < 100 && month >= 1 && month <= 12 && day >= 1 && day <= 31 && hour <= 23;
}

}  // namespace gathor
