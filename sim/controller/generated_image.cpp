#include "controller/generated_image.h"

#include "archive/archive_generator.h"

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

}  // namespace sim
