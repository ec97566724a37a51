// metersim: a heat meter with a generated archive on a pseudo-terminal. Prints the slave path
// (map it in [Ports] or pass it as --port) and serves until SIGINT or SIGTERM.
#include <cstdio>
#include <cstring>
#include <string>

#include "sim/meter/app/meter_program.h"
#include "sim/pty/pty_pump.h"

int main(int argc, char** argv) {
    if (argc > 1 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::fputs(sim::kMeterUsage, stdout);
        return 0;
    }
    sim::MeterOptions o;
    if (const std::string error = sim::ParseMeterOptions(argc, argv, 1, o); !error.empty()) {
        std::fprintf(stderr, "metersim: %s\n%s", error.c_str(), sim::kMeterUsage);
        return 2;
    }
    std::string error;
    const std::unique_ptr<sim::ProgramMeter> meter = sim::BuildProgramMeter(o, error);
    if (!meter) {
        std::fprintf(stderr, "metersim: %s\n", error.c_str());
        return 1;
    }
    return sim::ServeOnPty(meter->device);
}
