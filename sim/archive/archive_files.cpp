// File images of a generated archive: .fls, .sta, timer memory, .tmr, FLASH and dump.
#include <algorithm>
#include <cmath>

#include "platform/save_file.h"
#include "sim/archive/archive_generator.h"
#include "sim/archive/meter_scaling.h"
#include "sim/archive/scheme_profile.h"
#include "sim/sim_bytes.h"

namespace sim {
namespace {

// Counts of a register value in the given unit, wrapping like the meter's 24-bit registers.
std::uint32_t Counts24(double value, double unit) {
    const double counts = std::floor(value / unit);
    return counts > 0 ? static_cast<std::uint32_t>(static_cast<std::uint64_t>(counts) % kU24Modulo)
                      : 0;
}

void PutTime24(std::uint8_t* hours, std::uint8_t* minutes, std::int64_t total, std::int64_t wrap) {
    Put24(hours, static_cast<std::uint32_t>(total / 60 % wrap));
    *minutes = static_cast<std::uint8_t>(total % 60);
}

// The scheme code, flag bits and variant byte the meter stores, such that its reader's
// normalisation yields the internal scheme code, variant and version of the result.
struct MeterSchemeBytes {
    std::uint8_t version, scheme, flags, variant;
};
MeterSchemeBytes SchemeBytesOf(const ArchiveResult& r) {
    const auto version = r.options.versionByte;
    const auto variant = static_cast<std::uint8_t>(r.variant);
    switch (r.options.schemeCode) {
        case 1:
            return {version, 1, 0x10, variant};
        case 10:
            return {version, 1, 0x00, 0};
        case 7:
            return r.version == 1 ? MeterSchemeBytes{version, 1, 0x10, 2}
                                  : MeterSchemeBytes{version, 5, 0x00, 2};
        case 2:
            return {version, 2, 0x20, variant};
        case 6:
            return {version, 2, 0x00, variant};
        case 3:
            return {version, 3, 0x00, variant};
        case 14:
            return {version, 3, 0x00, 2};
        case 4:
            return {version, 4, 0x00, variant};
        case 5:
            return {version, 5, 0x00, variant};
        case 8:
            return {version, 6, 0x20, 1};
        case 9:
            return {version, 7, 0x00, variant};
        case 11:
            return {version, 8, 0x00, variant};
        case 12:
            return {version, 9, 0x00, variant};
        case 13:
            return {version, 10, 0x00, variant};
        case 15:
            return {version, 11, 0x00, variant};
        default:
            return {version, 0, 0, variant};
    }
}

void WriteBlockA(const ArchiveResult& r, const MeterScaling& s, std::uint8_t* a) {
    const CurrentModel& c = r.current;
    a[0] = ToBcd(c.clock.second);
    a[2] = ToBcd(c.clock.minute);
    a[4] = ToBcd(c.clock.hour);
    a[6] = static_cast<std::uint8_t>(c.clock.DayOfWeek());
    a[7] = ToBcd(c.clock.day);
    a[8] = ToBcd(c.clock.month);
    a[9] = ToBcd(c.clock.year % 100);
    for (int i = 0; i < 5; ++i) Put16(&a[10 + 2 * i], TemperatureRaw(c.temperatureC[i]));
    Put16(&a[30], PressureRaw(c.pressure[0]));
    Put16(&a[32], PressureRaw(c.pressure[1]));
    for (int k = 0; k < 4; ++k) {
        // A pulse input measures no flow rate or power.
        const bool rates = s.frequencyInput[k];
        Put24(&a[62 + 3 * k], rates ? Counts24(c.massFlowTph[k], s.currentFlowUnit[k]) : 0);
        Put24(&a[74 + 3 * k], rates ? Counts24(c.volumeFlowM3h[k], s.currentFlowUnit[k]) : 0);
        Put24(&a[86 + 3 * k], rates ? Counts24(c.powerMW[k], s.currentPowerUnitMW[k]) : 0);
        Put24(&a[98 + 3 * k], Counts24(c.volumeM3[k], s.currentMassUnitT[k]));
        Put24(&a[110 + 3 * k], Counts24(c.massT[k], s.currentMassUnitT[k]));
        Put24(&a[122 + 3 * k], Counts24(c.heatGcal[k] * 1.163, s.currentHeatUnitMWh[k]));
    }
    PutTime24(&a[142], &a[145], c.tonMinutes, kU24Modulo);
    for (int i = 0; i < 5; ++i) {
        PutTime24(&a[146 + 4 * i], &a[149 + 4 * i], c.registerMinutes[0][i], kRegisterHoursModulo);
        PutTime24(&a[166 + 4 * i], &a[169 + 4 * i], c.registerMinutes[1][i], kRegisterHoursModulo);
    }
    // Status of the technical fault being signalled now.
    a[190] = c.faultActive ? c.er12k : 0;
}

void WriteBlockC(const ArchiveResult& r, std::uint8_t* c) {
    const ArchiveOptions& o = r.options;
    const MeterSchemeBytes scheme = SchemeBytesOf(r);
    Put24(&c[0], o.serialNumber);
    c[3] = scheme.version;
    c[4] = scheme.scheme;
    c[5] = scheme.flags;
    c[7] = o.sizeCode1;
    c[8] = o.sizeCode2;
    c[9] = o.channel3.dnMm;
    c[10] = o.channel4.dnMm;
    for (int i = 0; i < 4; ++i) c[11 + i] = o.gminPercent[i];
    c[15] = o.channel3.gmaxMantissa;
    c[16] = o.channel4.gmaxMantissa;
    c[17] = o.channel3.gmaxExponent;
    c[18] = o.channel4.gmaxExponent;
    c[19] = o.channel3.maxFrequencyKHz;
    c[20] = o.channel4.maxFrequencyKHz;
    c[21] = o.channel3.pulseMantissa;
    c[22] = o.channel4.pulseMantissa;
    c[23] = o.channel3.pulseExponent;
    c[24] = o.channel4.pulseExponent;
    c[28] = static_cast<std::uint8_t>((o.channel3.frequencyInput ? 1 : 0) |
                                      (o.channel4.frequencyInput ? 2 : 0));
    Put16(&c[35], 300);  // dTmin in 1/100 °C
    c[kTimerRecordCount - kTimerBlockC] = static_cast<std::uint8_t>(r.timerRecordCount);
    c[57] = scheme.variant;
}

}  // namespace

Bytes FlsBytes(const ArchiveResult& r, FlsContent content) {
    const std::size_t count =
        content == FlsContent::AllRecords ? r.records.size() : r.FlashRecordCount();
    Bytes bytes;
    bytes.reserve(count * kArchiveRecordSize);
    for (std::size_t i = 0; i < count; ++i)
        bytes.insert(bytes.end(), r.records[i].begin(), r.records[i].end());
    return bytes;
}

std::vector<StatRecordBytes> StatRecords(const ArchiveResult& r) {
    const SchemeProfile profile = ProfileOf(r.options.schemeCode, r.variant);
    const MeterScaling scaling = ScalingOf(r.options, profile);
    std::vector<StatRecordBytes> out;
    out.reserve(r.hours.size());
    for (const HourModel& h : r.hours)
        if (!h.erased) out.push_back(EncodeStatRecord(QuantizeHour(h, scaling, r.options)));
    return out;
}

Bytes StaBytes(const ArchiveResult& r) {
    const std::vector<StatRecordBytes> records = StatRecords(r);
    Bytes bytes(kStaHeader, kStaHeader + sizeof kStaHeader);
    bytes.resize(bytes.size() + 4);
    Put32(&bytes[sizeof kStaHeader], static_cast<std::uint32_t>(records.size()));
    for (const StatRecordBytes& rec : records) bytes.insert(bytes.end(), rec.begin(), rec.end());
    bytes.insert(bytes.end(), r.settings.begin(), r.settings.end());
    return bytes;
}

TimerImage BuildTimerImage(const ArchiveResult& r) {
    TimerImage image{};
    const MeterScaling scaling = ScalingOf(r.options, ProfileOf(r.options.schemeCode, r.variant));
    WriteBlockA(r, scaling, &image[kTimerBlockA]);
    image[kTimerSpeedCode] = r.options.speedCode;
    WriteBlockC(r, &image[kTimerBlockC]);
    // The valid records first (one valid: the newest); whatever the slots held before stays
    // behind them, as in the meter: here the records that have gone to FLASH since.
    std::fill(image.begin() + kTimerRecord1, image.begin() + kTimerRecord2 + kArchiveRecordSize,
              0xFF);
    const auto n = static_cast<std::ptrdiff_t>(r.records.size());
    auto put = [&](std::size_t address, std::ptrdiff_t i) {
        if (i >= 0 && i < n)
            std::copy(r.records[i].begin(), r.records[i].end(), image.begin() + address);
    };
    const bool newestFirst = r.timerRecordCount == 1;
    put(kTimerRecord1, newestFirst ? n - 1 : n - 2);
    put(kTimerRecord2, newestFirst ? n - 2 : n - 1);
    return image;
}

Bytes TmrBytes(const ArchiveResult& r) {
    const TimerImage image = BuildTimerImage(r);
    Bytes bytes(256, 0);
    bytes.insert(bytes.end(), image.begin(), image.end());
    return bytes;
}

std::size_t FlashSlotOf(std::size_t recordIndex) {
    return recordIndex % kArchiveSlots;
}

Bytes FlashImage(const ArchiveResult& r) {
    Bytes flash(kArchiveSlots * kArchiveRecordSize, 0xFF);
    const std::size_t count = r.FlashRecordCount();
    const std::size_t from = count > kArchiveSlots ? count - kArchiveSlots : 0;
    for (std::size_t i = from; i < count; ++i)
        std::copy(r.records[i].begin(), r.records[i].end(),
                  flash.begin() + FlashSlotOf(i) * kArchiveRecordSize);
    if (count > kArchiveSlots) {
        // Writing re-entered the newest record's sector and erased it first.
        const std::size_t newest = FlashSlotOf(count - 1);
        const std::size_t sectorEnd = (newest / kSlotsPerSector + 1) * kSlotsPerSector;
        std::fill(flash.begin() + (newest + 1) * kArchiveRecordSize,
                  flash.begin() + sectorEnd * kArchiveRecordSize, 0xFF);
    }
    return flash;
}

Bytes DumpImage(const ArchiveResult& r) {
    Bytes dump = FlashImage(r);
    const TimerImage image = BuildTimerImage(r);
    dump.insert(dump.end(), image.begin(), image.end());
    return dump;
}

std::string WriteFileWhole(const std::string& path, const Bytes& bytes) {
    QString error;
    if (platform::SaveWholeFile(QString::fromStdString(path),
                                QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())),
                                &error, platform::SpecialTarget::WriteThrough))
        return {};
    return "cannot write " + path + ": " + error.toStdString();
}

}  // namespace sim
