// modemsim: a Hayes modem on a pseudo-terminal with a simulated controller behind it, or with
// "--meter" a simulated meter (the rest of the command line is metersim's). Prints the slave
// path, then serves until interrupted.
//   modemsim [--dump FILE] [--device N] [--scheme N] [--days N] [--status C] [--outcome
//   connect|busy|no-carrier|no-dialtone|silence]
//            [--number NUMBER=OUTCOME]... [--dial-delay-ms N] [--csq N] [--silent] [--babble-ms N]
//            [--meter METERSIM OPTIONS...]
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "sim/controller/controller_sim.h"
#include "sim/controller/generated_image.h"
#include "sim/meter/app/meter_program.h"
#include "sim/modem/modem_sim.h"
#include "sim/pty/pty_pump.h"

namespace {

int Usage() {
    std::fprintf(
        stderr,
        "usage: modemsim [--dump FILE] [--device N] [--scheme N] [--days N] [--status C]\n"
        "                [--outcome connect|busy|no-carrier|no-dialtone|silence]\n"
        "                [--number NUMBER=OUTCOME]... [--dial-delay-ms N] [--csq N] [--silent]\n"
        "                [--babble-ms N] [--meter METERSIM OPTIONS...]\n");
    return 2;
}

std::optional<sim::DialOutcome> OutcomeOf(const std::string& name) {
    if (name == "connect") return sim::DialOutcome::Connect;
    if (name == "busy") return sim::DialOutcome::Busy;
    if (name == "no-carrier") return sim::DialOutcome::NoCarrier;
    if (name == "no-dialtone") return sim::DialOutcome::NoDialtone;
    if (name == "silence") return sim::DialOutcome::Silence;
    return std::nullopt;
}

bool ToInt(const char* text, long long& value) {
    char* end = nullptr;
    value = std::strtoll(text, &end, 10);
    return end && *end == '\0' && end != text && value >= 0;
}

int ServeMeter(const sim::ModemSettings& settings, int argc, char** argv, int first) {
    sim::MeterOptions o;
    std::string error = sim::ParseMeterOptions(argc, argv, first, o);
    if (!error.empty()) {
        std::fprintf(stderr, "modemsim --meter: %s\n%s", error.c_str(), sim::kMeterUsage);
        return 2;
    }
    const std::unique_ptr<sim::ProgramMeter> meter = sim::BuildProgramMeter(o, error);
    if (!meter) {
        std::fprintf(stderr, "modemsim: %s\n", error.c_str());
        return 1;
    }
    sim::ModemSim modem(settings);
    modem.Attach(&meter->device);
    return sim::ServeOnPty(modem);
}

}  // namespace

int main(int argc, char** argv) {
    sim::ModemSettings settings;
    std::string dump;
    char status = '0';
    long long device = 123456, scheme = 1, days = 60;
    int meterArgs = 0;  // where the meter's options begin; 0: a controller is attached
    for (int i = 1; i < argc && meterArgs == 0; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        long long v = 0;
        if (arg == "--meter") {
            meterArgs = i + 1;
        } else if (arg == "--silent") {
            settings.silent = true;
        } else if (arg == "--dump" && hasValue) {
            dump = argv[++i];
        } else if (arg == "--status" && hasValue && std::string(argv[i + 1]).size() == 1) {
            status = argv[++i][0];
        } else if (arg == "--outcome" && hasValue && OutcomeOf(argv[i + 1])) {
            settings.outcome = *OutcomeOf(argv[++i]);
        } else if (arg == "--number" && hasValue) {
            const std::string entry = argv[++i];
            const auto eq = entry.find('=');
            if (eq == std::string::npos || !OutcomeOf(entry.substr(eq + 1))) return Usage();
            settings.outcomeByNumber[entry.substr(0, eq)] = *OutcomeOf(entry.substr(eq + 1));
        } else if (arg == "--dial-delay-ms" && hasValue && ToInt(argv[i + 1], v)) {
            settings.dialDelayUs = v * 1000;
            ++i;
        } else if ((arg == "--device" || arg == "--scheme" || arg == "--days") && hasValue &&
                   ToInt(argv[i + 1], v)) {
            (arg == "--device" ? device : arg == "--scheme" ? scheme : days) = v;
            ++i;
        } else if (arg == "--csq" && hasValue && ToInt(argv[i + 1], v)) {
            settings.csq = static_cast<int>(v);
            ++i;
        } else if (arg == "--babble-ms" && hasValue && ToInt(argv[i + 1], v)) {
            settings.babbleEveryUs = v * 1000;
            ++i;
        } else {
            return Usage();
        }
    }
    if (meterArgs > 0) return ServeMeter(settings, argc, argv, meterArgs);
    sim::GeneratedImageOptions options;
    options.schemeCode = static_cast<int>(scheme);
    options.days = static_cast<int>(days);
    options.deviceNumber = static_cast<std::uint32_t>(device);
    std::optional<sim::ControllerImage> image = sim::ProgramImage("modemsim", dump, options);
    if (!image) return 1;
    sim::ControllerSim controller(std::move(*image));
    controller.Faults().statusDigit = status;
    sim::ModemSim modem(settings);
    modem.Attach(&controller);
    return sim::ServeOnPty(modem);
}
