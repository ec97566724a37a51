#include "sim/meter/app/meter_program.h"

#include <cstdio>
#include <cstdlib>

#include "sim/meter/meter_memory_map.h"

namespace sim {

const char* const kMeterUsage =
    "usage: metersim [--type 1..4] [--address N] [--speed BAUD] [--blocks 1,2,...]\n"
    "                [--scheme CODE] [--start YYYY-MM-DD] [--days N] [--hours N] [--seed N]\n"
    "                [--timer-records 0..2] [--expect-sta FILE] [--turnaround-us N] [--unpaced]\n"
    "                [--silent] [--bad-checksum-every N] [--drop-byte-every N]\n"
    "                [--wrong-ack-every N] [--answer-any-address]\n";

namespace {

bool ParseInt(const char* text, long long min, long long max, long long& out) {
    char* end = nullptr;
    const long long v = std::strtoll(text, &end, 10);
    if (end == text || *end != '\0' || v < min || v > max) return false;
    out = v;
    return true;
}

bool ParseBlocks(const std::string& text, std::vector<int>& blocks) {
    blocks.clear();
    std::size_t pos = 0;
    while (pos <= text.size()) {
        const std::size_t comma = text.find(',', pos);
        const std::string item =
            text.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos);
        long long b = 0;
        if (!ParseInt(item.c_str(), 1, 4, b)) return false;
        blocks.push_back(static_cast<int>(b));
        if (comma == std::string::npos) break;
        pos = comma + 1;
    }
    return !blocks.empty();
}

bool ParseDate(const char* text, SimDateTime& out) {
    int y = 0, m = 0, d = 0;
    if (std::sscanf(text, "%4d-%2d-%2d", &y, &m, &d) != 3) return false;
    out = {y, m, d, 0, 0, 0};
    return true;
}

std::vector<ArchiveSlot> FlashRecords(const ArchiveResult& result) {
    std::vector<ArchiveSlot> records;
    for (std::size_t i = 0; i < result.FlashRecordCount(); ++i)
        records.push_back(result.records[i]);
    return records;
}

std::int64_t CharTimeUs(const MeterOptions& o) {
    return o.paced ? (11 * 1000000LL + o.speed - 1) / o.speed : 0;
}

}  // namespace

std::string ParseMeterOptions(int argc, char** argv, int first, MeterOptions& o) {
    for (int i = first; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        const char* value = hasValue ? argv[i + 1] : "";
        long long n = 0;
        auto number = [&](long long min, long long max) {
            if (!hasValue || !ParseInt(value, min, max, n)) return false;
            ++i;
            return true;
        };
        if (arg == "--type") {
            if (!number(1, 4)) return "bad --type";
            o.type = static_cast<int>(n);
        } else if (arg == "--address") {
            if (!number(0, 65535)) return "bad --address";
            o.address = static_cast<int>(n);
        } else if (arg == "--speed") {
            if (!number(1200, 115200)) return "bad --speed";
            o.speed = static_cast<std::uint32_t>(n);
        } else if (arg == "--scheme") {
            if (!number(1, 15)) return "bad --scheme";
            o.archive.schemeCode = static_cast<int>(n);
        } else if (arg == "--days") {
            if (!number(1, 400)) return "bad --days";
            o.archive.days = static_cast<int>(n);
        } else if (arg == "--hours") {
            if (!number(1, 10000)) return "bad --hours";
            o.archive.hours = static_cast<int>(n);
        } else if (arg == "--seed") {
            if (!number(0, 1LL << 62)) return "bad --seed";
            o.archive.seed = static_cast<std::uint64_t>(n);
        } else if (arg == "--timer-records") {
            if (!number(0, 2)) return "bad --timer-records";
            o.archive.timerRecords = static_cast<int>(n);
        } else if (arg == "--turnaround-us") {
            if (!number(0, 1000000)) return "bad --turnaround-us";
            o.turnaroundUs = n;
        } else if (arg == "--bad-checksum-every") {
            if (!number(1, 1000000)) return "bad --bad-checksum-every";
            o.faults.badChecksumEvery = static_cast<int>(n);
        } else if (arg == "--drop-byte-every") {
            if (!number(1, 1000000)) return "bad --drop-byte-every";
            o.faults.dropReplyByteEvery = static_cast<int>(n);
        } else if (arg == "--wrong-ack-every") {
            if (!number(1, 1000000)) return "bad --wrong-ack-every";
            o.faults.wrongRequestAckEvery = static_cast<int>(n);
        } else if (arg == "--silent")
            o.faults.silent = true;
        else if (arg == "--unpaced")
            o.paced = false;
        else if (arg == "--answer-any-address")
            o.faults.answerAnyAddress = true;
        else if (arg == "--blocks") {
            if (!hasValue || !ParseBlocks(value, o.blocks)) return "bad --blocks";
            ++i;
        } else if (arg == "--start") {
            if (!hasValue || !ParseDate(value, o.archive.start)) return "bad --start";
            ++i;
        } else if (arg == "--expect-sta") {
            if (!hasValue) return "bad --expect-sta";
            o.expectSta = value;
            ++i;
        } else
            return "unknown option " + arg;
    }
    if (o.type < 3) {
        for (int b : o.blocks)
            if (b != 1) return "--blocks: device types 1 and 2 have block 1 only";
    }
    return ValidateOptions(o.archive);
}

ProgramMeter::ProgramMeter(const MeterOptions& o)
    : meter(o.type, static_cast<std::uint16_t>(o.address), o.speed),
      device(meter, o.turnaroundUs, CharTimeUs(o)) {
    meter.Faults() = o.faults;
}

std::unique_ptr<ProgramMeter> BuildProgramMeter(const MeterOptions& options, std::string& error) {
    MeterOptions o = options;
    o.archive.speedCode = o.speed == 19200 ? 1 : o.speed == 38400 ? 2 : 0;
    const ArchiveResult result = GenerateArchive(o.archive);
    auto program = std::make_unique<ProgramMeter>(o);
    if (o.type == 1) {
        LoadType1Dump(program->meter, DumpImage(result));
    } else {
        const TimerImage timer = BuildTimerImage(result);
        const std::vector<std::uint8_t> image(timer.begin(), timer.end());
        for (int b : o.blocks) LoadBlock(program->meter, b - 1, image, FlashRecords(result));
    }
    if (!o.expectSta.empty()) {
        error = WriteFileWhole(o.expectSta, StaBytes(result));
        if (!error.empty()) return nullptr;
    }
    return program;
}

}  // namespace sim
