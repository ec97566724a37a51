#include "gathor/link/archive_date.h"

#include <array>
#include <stdexcept>

#include "gathor/link/byte_order.h"

namespace gathor {
namespace {

int BcdByte(std::uint32_t value, int byteIndex) {
    return BcdValue(static_cast<std::uint8_t>(value >> (8 * byteIndex)));
}

}  // namespace

std::uint32_t ArchiveDateValue(std::span<const std::uint8_t, 4> bytes) {
    return Le32(bytes);
}

std::uint32_t TimerImageDateValue(std::span<const std::uint8_t> timerImage) {
    if (timerImage.size() < 10) throw std::length_error("timer image shorter than its clock");
    const std::array<std::uint8_t, 4> bytes = {timerImage[4], timerImage[7], timerImage[8],
                                               timerImage[9]};
    return Le32(bytes);
}

DateTime ArchiveDate(std::uint32_t value) {
    return {
        2000 + BcdByte(value, 3), BcdByte(value, 2), BcdByte(value, 1), BcdByte(value, 0), 0, 0};
}

bool ArchiveDateCheck(std::uint32_t value) {
    const int hour = BcdByte(value, 0);
    const int day = BcdByte(value, 1);
    const int month = BcdByte(value, 2);
    const int year = BcdByte(value, 3);
    return year < 100 && month >= 1 && month <= 12 && day >= 1 && day <= 31 && hour <= 23;
}

}  // namespace gathor
