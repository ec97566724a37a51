#include "sim/controller/controller_image.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace sim {

ControllerImage::ControllerImage() : archive_(kRecordCount * kRecordSize, 0xFF) {}

std::optional<ControllerImage> ControllerImage::FromDump(const std::vector<std::uint8_t>& dump) {
    if (dump.size() != kDumpSize) return std::nullopt;
    ControllerImage image;
    std::copy_n(dump.begin(), kRecordCount * kRecordSize, image.archive_.begin());
    std::copy_n(dump.begin() + kRecordCount * kRecordSize, kTimerSize, image.timer_.begin());
    return image;
}

std::optional<ControllerImage> ControllerImage::FromDumpFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                          std::istreambuf_iterator<char>()};
    return FromDump(bytes);
}

namespace {

// Calendar steps on two-digit years are enough for a simulator's archive.
int DaysIn(int year2, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && year2 % 4 == 0 ? 29 : kDays[month - 1];
}

HourStamp HourBefore(HourStamp t) {
    if (--t.hour >= 0) return t;
    t.hour = 23;
    if (--t.day >= 1) return t;
    if (--t.month < 1) {
        t.month = 12;
        t.year = (t.year + 99) % 100;
    }
    t.day = DaysIn(t.year, t.month);
    return t;
}

}  // namespace

ControllerImage ControllerImage::Synthetic(std::uint32_t deviceNumber, HourStamp clock, int hours) {
    ControllerImage image;
    image.timer_[4] = ToBcd(clock.hour);
    image.timer_[7] = ToBcd(clock.day);
    image.timer_[8] = ToBcd(clock.month);
    image.timer_[9] = ToBcd(clock.year);
    image.timer_[1792] = static_cast<std::uint8_t>(deviceNumber);
    image.timer_[1793] = static_cast<std::uint8_t>(deviceNumber >> 8);
    image.timer_[1794] = static_cast<std::uint8_t>(deviceNumber >> 16);
    std::vector<HourStamp> stamps;
    HourStamp t = clock;
    for (int i = 0; i < hours; ++i) stamps.push_back(t = HourBefore(t));
    std::reverse(stamps.begin(), stamps.end());
    for (std::size_t k = 0; k < stamps.size(); ++k) {
        std::uint8_t* r = image.Record(k);
        r[0] = ToBcd(stamps[k].hour);
        r[1] = ToBcd(stamps[k].day);
        r[2] = ToBcd(stamps[k].month);
        r[3] = ToBcd(stamps[k].year);
        for (std::size_t i = 4; i < kRecordSize; ++i) r[i] = static_cast<std::uint8_t>(k * 7 + i);
    }
    return image;
}

std::optional<HourStamp> ControllerImage::RecordHour(std::size_t slot) const {
    const std::uint8_t* r = Record(slot);
    const HourStamp t{FromBcd(r[3]), FromBcd(r[2]), FromBcd(r[1]), FromBcd(r[0])};
    if (t.year < 0 || t.month < 1 || t.month > 12 || t.day < 1 || t.day > 31 || t.hour < 0 ||
        t.hour > 23)
        return std::nullopt;
    return t;
}

std::vector<std::size_t> ControllerImage::NewestSlots(std::size_t count) const {
    std::vector<std::pair<HourStamp, std::size_t>> dated;
    for (std::size_t slot = 0; slot < kRecordCount; ++slot)
        if (const auto t = RecordHour(slot)) dated.emplace_back(*t, slot);
    std::sort(dated.begin(), dated.end());
    std::vector<std::size_t> slots;
    for (std::size_t i = dated.size() > count ? dated.size() - count : 0; i < dated.size(); ++i)
        slots.push_back(dated[i].second);
    return slots;
}

std::optional<std::pair<std::size_t, std::size_t>> ControllerImage::FindInterval(
    HourStamp from, HourStamp to) const {
    std::optional<std::pair<HourStamp, std::size_t>> first, last;
    for (std::size_t slot = 0; slot < kRecordCount; ++slot) {
        const auto t = RecordHour(slot);
        if (!t || *t < from || to < *t) continue;
        if (!first || *t < first->first) first = {{*t, slot}};
        if (!last || last->first < *t) last = {{*t, slot}};
    }
    if (!first) return std::nullopt;
    return std::pair{first->second, last->second};
}

void ControllerImage::SetClock(int hour, int minute, int second) {
    timer_[0] = ToBcd(second);
    timer_[2] = ToBcd(minute);
    timer_[4] = ToBcd(hour);
}

}  // namespace sim
