// A report template read, filled by the names it declares, stored and loaded as a statement
// stores its values, and drawn: on the recording device as on a screen and as on a printer,
// and through Qt's painter on a small image.
#include <QImage>
#include <QPainter>

#include "fuzz/fuzz_support.h"
#include "teplix/report/painter_device.h"
#include "teplix/report/recording_device.h"
#include "teplix/report/report.h"

namespace {

void FillEveryName(teplix::CReport& report) {
    std::string values;
    report.StoreValues(values);
    std::vector<std::string> names;
    for (const auto& object : report.Objects()) {
        std::string text;
        if (object->GetText(text) && !object->Name().empty()) names.push_back(object->Name());
    }
    for (const std::string& name : names) report.SetVariable(name, "12,3\n4");
    report.SetVariable("G[1,2]", "x");
    report.LoadValues(values);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::EnsureGuiApplication();
    teplix::CReport report;
    report.LoadTemplateText(fuzz::Text(data, size));
    FillEveryName(report);

    teplix::RecordingDevice screen(96, 96);
    report.Draw(screen);
    report.GetPageSize(screen);
    teplix::RecordingDevice printer(600, 600, 4760, 6814);
    report.SetPrinting(true);
    report.Draw(printer);
    report.SetPrinting(false);

    QImage image(120, 160, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    teplix::PainterDevice device(painter);
    report.SetZoom(50);
    report.Draw(device);
    return 0;
}
