// metersim's command line and the meter it builds: shared with modemsim, which can put the
// same meter behind its modem.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "sim/archive/archive_generator.h"
#include "sim/meter/meter_byte_device.h"
#include "sim/meter/meter_device.h"

namespace sim {

extern const char* const kMeterUsage;

struct MeterOptions {
    int type = 1;
    int address = 0;
    std::uint32_t speed = 9600;
    std::vector<int> blocks{1};
    ArchiveOptions archive;
    std::string expectSta;
    long long turnaroundUs = 2000;
    bool paced = true;  // answers leave at the line rate
    MeterFaults faults;
};

// The options from argv[first] on; returns an error text, empty when they are fine.
std::string ParseMeterOptions(int argc, char** argv, int first, MeterOptions& o);

// The meter with its generated archive, on a line without a ninth bit.
struct ProgramMeter {
    explicit ProgramMeter(const MeterOptions& o);
    MeterDevice meter;
    MeterByteDevice device;
};

// Builds the meter and writes the .sta a complete statistics read must produce when asked;
// nullptr with `error` set when that file cannot be written.
std::unique_ptr<ProgramMeter> BuildProgramMeter(const MeterOptions& o, std::string& error);

}  // namespace sim
