#include "sim/controller/generated_image.h"

#include <cstdio>
#include <ctime>
#include <exception>

#include "sim/archive/archive_generator.h"

namespace sim {

ControllerImage GeneratedImage(const GeneratedImageOptions& o) {
    ArchiveOptions a;
    a.schemeCode = o.schemeCode;
    a.hours = o.days * 24;
    a.start = SimDateTime{o.year, o.month, o.day, o.hour, 0, 0}.AddHours(-a.hours);
    a.seed = o.seed;
    a.serialNumber = o.deviceNumber & 0xFFFFFF;
    a.clockMinutesAfterLast = 30;
    const ArchiveResult result = GenerateArchive(a);
    return *ControllerImage::FromDump(DumpImage(result));
}

std::optional<ControllerImage> ProgramImage(const char* program, const std::string& dumpFile,
                                            GeneratedImageOptions options) {
    if (!dumpFile.empty()) {
        auto image = ControllerImage::FromDumpFile(dumpFile);
        if (!image)
            std::fprintf(stderr, "%s: %s is not a dump image of %zu bytes\n", program,
                         dumpFile.c_str(), ControllerImage::kDumpSize);
        return image;
    }
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    options.year = tm.tm_year + 1900;
    options.month = tm.tm_mon + 1;
    options.day = tm.tm_mday;
    options.hour = tm.tm_hour;
    try {
        return GeneratedImage(options);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", program, e.what());
        return std::nullopt;
    }
}

}  // namespace sim
