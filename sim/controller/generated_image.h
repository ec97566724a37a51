// A realistic meter for the simulator programs: an hourly archive from the archive generator
// up to the hour before `clock`, as the controller holds it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "sim/controller/controller_image.h"

namespace sim {

struct GeneratedImageOptions {
    int schemeCode = 1;
    int days = 60;
    std::uint64_t seed = 1;
    std::uint32_t deviceNumber = 123456;
    int year = 2024, month = 11, day = 5, hour = 13;  // the meter clock
};

// Throws std::invalid_argument when the generator refuses the options.
ControllerImage GeneratedImage(const GeneratedImageOptions& options);

// What a simulator program serves: the dump file when one is named, else a generated meter whose
// clock is now. A problem is told on standard error under the program's name.
std::optional<ControllerImage> ProgramImage(const char* program, const std::string& dumpFile,
                                            GeneratedImageOptions options);

}  // namespace sim
