#include "gathor/core/image_reader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "db_fixture.h"

namespace gathor::test {
namespace {

TEST(ImageReader, BothLayoutsGiveTheMeterNumberClockAndRecords) {
    const DateTime clock{2026, 3, 7, 9, 0, 0};
    const DateTime first{2026, 3, 5, 0, 0, 0};
    const struct {
        ImageForm form;
        std::vector<std::uint8_t> image;
        std::size_t timerOffset, recordsOffset, records;
    } cases[] = {
        {ImageForm::Polled, PolledImage(0x0ABCDE, clock, first), 256, 2304, 48},
        {ImageForm::Dump, DumpImage(0x0ABCDE, clock, first, 46), 0x80000, 0, 4096},
    };
    for (const auto& c : cases) {
        const ImageBuffer image = ImageOf(c.image);
        const TimerImage timer = TimerImageOf(image, c.form);
        EXPECT_EQ(timer.data(), c.image.data() + c.timerOffset);
        EXPECT_EQ(DeviceNumber(timer), 0x0ABCDEu);
        EXPECT_EQ(MeterClock(timer), clock);
        EXPECT_EQ(LayoutOf(c.form).recordCount, c.records);
        const auto record = RecordAt(image, c.form, 45);
        ASSERT_TRUE(record);
        EXPECT_EQ(record->date, first.AddHours(45));
        EXPECT_EQ(record->bytes.data(), c.image.data() + c.recordsOffset + 45 * 128);
        EXPECT_FALSE(RecordAt(image, c.form, 46));         // erased
        EXPECT_FALSE(RecordAt(image, c.form, c.records));  // past the last slot
    }
}

TEST(ImageReader, ClockAndRecordDatesMustBeRealCalendarTimes) {
    auto image = PolledImage(1, std::nullopt, {2026, 3, 1, 0, 0, 0}, 3);
    EXPECT_FALSE(MeterClock(TimerImageOf(ImageOf(image), ImageForm::Polled)));  // all zero
    PutRecord(image.data() + 2304, {2026, 2, 31, 5, 0, 0});  // 31 February passes the check
    std::memset(image.data() + 2304 + 128, 0, 128);          // an empty slot
    EXPECT_FALSE(RecordAt(ImageOf(image), ImageForm::Polled, 0));
    EXPECT_FALSE(RecordAt(ImageOf(image), ImageForm::Polled, 1));
    EXPECT_TRUE(RecordAt(ImageOf(image), ImageForm::Polled, 2));
    EXPECT_THROW(ImageOf(std::vector<std::uint8_t>(100)), std::length_error);
}

}  // namespace
}  // namespace gathor::test

namespace gathor::test {
namespace {

TEST(ImageReader, ADumpNeedsAMeterNumberAndRealDatesInEveryUsedSlot) {
    const DateTime clock{2026, 3, 7, 9, 0, 0};
    const DateTime first{2026, 3, 5, 0, 0, 0};
    auto exported = DumpImage(4321, clock, first, 10);  // slots after the rows: zero bytes
    std::fill(exported.begin() + 10 * 128, exported.begin() + 0x80000, 0);
    auto noNumber = DumpImage(0, clock, first, 10);
    auto erasedNumber = DumpImage(0xFFFFFF, clock, first, 10);
    auto badDate = DumpImage(4321, clock, first, 10);
    PutRecord(badDate.data() + 128 * 7, {2026, 2, 31, 5, 0, 0});
    std::vector<std::uint8_t> random(kImageBufferSize);
    std::uint32_t state = 12345;
    for (auto& b : random)
        b = static_cast<std::uint8_t>((state = state * 1103515245u + 12345u) >> 24);
    const struct {
        const char* what;
        const std::vector<std::uint8_t>& image;
        const char* problem;  // null: a dump
    } cases[] = {
        {"a meter's dump", DumpImage(4321, clock, first, 46), nullptr},
        {"an export with zero slots and no clock", exported, nullptr},
        {"no meter number", noNumber, "в области таймера нет номера прибора"},
        {"an erased meter number", erasedNumber, "в области таймера нет номера прибора"},
        {"31 February", badDate, "запись архива 7 не имеет действительной даты"},
        {"random bytes", random, "не имеет действительной даты"},
    };
    for (const auto& c : cases) {
        const auto problem = DumpImageProblem(ImageOf(c.image));
        if (!c.problem) {
            EXPECT_FALSE(problem) << c.what << ": " << *problem;
        } else {
            ASSERT_TRUE(problem) << c.what;
            EXPECT_NE(problem->find(c.problem), std::string::npos) << c.what << ": " << *problem;
        }
    }
}

}  // namespace
}  // namespace gathor::test
