#include "gathor/core/image_reader.h"

#include <stdexcept>

#include "gathor/link/archive_date.h"
#include "gathor/link/byte_order.h"

namespace gathor {

ImageBuffer ImageOf(const std::vector<std::uint8_t>& buffer) {
    if (buffer.size() < kImageBufferSize)
        throw std::length_error("session buffer smaller than a memory image");
    return ImageBuffer(buffer.data(), kImageBufferSize);
}

TimerImage TimerImageOf(ImageBuffer image, ImageForm form) {
    return TimerImage(image.subspan(LayoutOf(form).timerOffset, kTimerImageSize));
}

std::uint32_t DeviceNumber(TimerImage timer) {
    return Le24(timer.subspan<kDeviceNumberOffset, 3>());
}

std::optional<DateTime> StorableDate(std::uint32_t dateValue) {
    if (!ArchiveDateCheck(dateValue)) return std::nullopt;
    const DateTime t = ArchiveDate(dateValue);
    if (!t.IsValid()) return std::nullopt;
    return t;
}

std::optional<DateTime> MeterClock(TimerImage timer) {
    return StorableDate(TimerImageDateValue(timer));
}

std::optional<DatedRecord> RecordAt(ImageBuffer image, ImageForm form, std::size_t slot) {
    const ImageLayout& layout = LayoutOf(form);
    if (slot >= layout.recordCount) return std::nullopt;
    const ArchiveRecordBytes bytes(
        image.subspan(layout.recordsOffset + kArchiveRecordSize * slot, kArchiveRecordSize));
    const auto date = StorableDate(ArchiveDateValue(bytes.first<4>()));
    if (!date) return std::nullopt;
    return DatedRecord{*date, bytes};
}

std::optional<std::string> DumpImageProblem(ImageBuffer image) {
    const std::uint32_t number = DeviceNumber(TimerImageOf(image, ImageForm::Dump));
    if (number == 0 || number == 0xFFFFFF) return "в области таймера нет номера прибора";
    for (std::size_t slot = 0; slot < kDumpLayout.recordCount; ++slot) {
        const std::uint8_t* record = image.data() + kArchiveRecordSize * slot;
        const bool erased = record[0] == 0xFF || record[1] == 0xFF;
        const bool empty = !(record[0] | record[1] | record[2] | record[3]);
        if (!erased && !empty && !RecordAt(image, ImageForm::Dump, slot))
            return "запись архива " + std::to_string(slot) + " не имеет действительной даты";
    }
    return std::nullopt;
}

}  // namespace gathor
