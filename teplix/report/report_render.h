// Putting a report on paper-like devices: an image at a resolution and zoom, a printer page,
// and a PDF file.
#pragma once

#include <QImage>
#include <QPaintDevice>
#include <QPdfWriter>
#include <QString>
#include <string>
#include <vector>

#include "teplix/base/platform_names.h"
#include "teplix/report/report.h"

namespace teplix {

// While alive, the report draws as for printing: zoom 100 and the printing flag set. The zoom
// and the flag are restored afterwards.
class PrintingScope {
  public:
    explicit PrintingScope(CReport& report);
    ~PrintingScope();
    PrintingScope(const PrintingScope&) = delete;
    PrintingScope& operator=(const PrintingScope&) = delete;

  private:
    CReport& report_;
    std::uint16_t zoom_;
    bool printing_;
};

// The page as the screen shows it at `dpi` pixels per inch and `zoom` percent.
QImage RenderReportImage(CReport& report, int dpi, int zoom);
// One printed page on a printer-like device (printer, PDF writer) whose paint area is the
// printable area. The caller begins no painter on the device.
bool PrintReportPage(CReport& report, QPaintDevice& device);

// Writes the file whole (or leaves what was there); false with a message on failure.
bool WriteReportPng(CReport& report, const QString& path, int dpi, int zoom, std::string& error,
                    SpecialTarget special = SpecialTarget::Refuse);
// An A4 page whose printable area is 209.0 by 295.0 mm, so that report units print true to size.
void ConfigurePdfWriter(QPdfWriter& writer, int dpi);
bool WriteReportPdf(CReport& report, const QString& path, int dpi, std::string& error,
                    SpecialTarget special = SpecialTarget::Refuse);
// One page per report, in order, in one file.
bool WriteReportsPdf(const std::vector<CReport*>& reports, const QString& path, int dpi,
                     std::string& error, SpecialTarget special = SpecialTarget::Refuse);

}  // namespace teplix
