// ctrlsim: the controller simulator on a pseudo-terminal. Prints the slave path, then serves
// until interrupted.
// Without a dump it serves a generated archive of --days days (scheme --scheme) up to now.
//   ctrlsim [--dump FILE] [--device N] [--scheme N] [--days N] [--status C] [--busy N] [--bad-crc
//   N] [--cut N]
//           [--silent] [--lower-case] [--delay-us N] [--byte-gap-us N]
#include <cstdio>
#include <cstdlib>
#include <string>

#include "sim/controller/controller_sim.h"
#include "sim/controller/generated_image.h"
#include "sim/pty/pty_pump.h"

namespace {

int Usage() {
    std::fprintf(stderr,
                 "usage: ctrlsim [--dump FILE] [--device N] [--scheme N] [--days N] [--status C] "
                 "[--busy N]\n"
                 "               [--bad-crc N] [--cut N]\n"
                 "               [--silent] [--lower-case] [--delay-us N] [--byte-gap-us N]\n");
    return 2;
}

bool ToInt(const char* text, long long& value) {
    char* end = nullptr;
    value = std::strtoll(text, &end, 10);
    return end && *end == '\0' && end != text;
}

}  // namespace

int main(int argc, char** argv) {
    std::string dump;
    long long device = 123456, scheme = 1, days = 60;
    sim::ControllerFaults faults;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        long long v = 0;
        if (arg == "--silent") {
            faults.silent = true;
        } else if (arg == "--lower-case") {
            faults.lowerCase = true;
        } else if (arg == "--dump" && hasValue) {
            dump = argv[++i];
        } else if (arg == "--status" && hasValue && std::string(argv[i + 1]).size() == 1) {
            faults.statusDigit = argv[++i][0];
        } else if (hasValue && ToInt(argv[i + 1], v) && v >= -1) {
            ++i;
            if (arg == "--device")
                device = v;
            else if (arg == "--scheme")
                scheme = v;
            else if (arg == "--days")
                days = v;
            else if (arg == "--busy")
                faults.busyReplies = static_cast<int>(v);
            else if (arg == "--bad-crc")
                faults.badCrcReplies = static_cast<int>(v);
            else if (arg == "--cut") {
                faults.cutReplies = -1;
                faults.cutAt = static_cast<std::size_t>(v);
            } else if (arg == "--delay-us")
                faults.replyDelayUs = v;
            else if (arg == "--byte-gap-us")
                faults.byteGapUs = v;
            else
                return Usage();
        } else {
            return Usage();
        }
    }
    sim::GeneratedImageOptions options;
    options.schemeCode = static_cast<int>(scheme);
    options.days = static_cast<int>(days);
    options.deviceNumber = static_cast<std::uint32_t>(device);
    std::optional<sim::ControllerImage> image = sim::ProgramImage("ctrlsim", dump, options);
    if (!image) return 1;
    sim::ControllerSim controller(std::move(*image));
    controller.Faults() = faults;
    return sim::ServeOnPty(controller);
}
