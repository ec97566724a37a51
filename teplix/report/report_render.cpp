#include "teplix/report/report_render.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include "teplix/report/painter_device.h"

namespace teplix {
namespace {

// Images beyond this many pixels are refused rather than allocated.
constexpr qint64 kMaxImagePixels = qint64{20000} * 20000;

std::string SaveError(const SaveFile& file) {
    return ("не удалось записать " + file.Path() + ": " + file.ErrorText()).toStdString();
}

}  // namespace

PrintingScope::PrintingScope(CReport& report)
    : report_(report), zoom_(report.Zoom()), printing_(report.Printing()) {
    report_.SetZoom(100);
    report_.SetPrinting(true);
}

PrintingScope::~PrintingScope() {
    report_.SetZoom(zoom_);
    report_.SetPrinting(printing_);
}

QImage RenderReportImage(CReport& report, int dpi, int zoom) {
    const std::uint16_t keptZoom = report.Zoom();
    const bool keptPrinting = report.Printing();
    report.SetZoom(static_cast<std::uint16_t>(zoom));
    report.SetPrinting(false);
    QImage probe(1, 1, QImage::Format_RGB32);
    const int dotsPerMeter = qRound(dpi / 0.0254);
    probe.setDotsPerMeterX(dotsPerMeter);
    probe.setDotsPerMeterY(dotsPerMeter);
    const RepPoint size = report.GetPageSize(probe.logicalDpiX(), probe.logicalDpiY());

    QImage image;
    if (size.x > 0 && size.y > 0 && qint64{size.x} * size.y <= kMaxImagePixels) {
        image = QImage(size.x, size.y, QImage::Format_RGB32);
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        image.fill(Qt::white);
        QPainter painter(&image);
        PainterDevice device(painter);
        report.Draw(device);
    }
    report.SetZoom(keptZoom);
    report.SetPrinting(keptPrinting);
    return image;
}

bool PrintReportPage(CReport& report, QPaintDevice& device) {
    PrintingScope scope(report);
    QPainter painter;
    if (!painter.begin(&device)) return false;
    PainterDevice repDevice(painter);
    report.Draw(repDevice);
    return painter.end();
}

bool WriteReportPng(CReport& report, const QString& path, int dpi, int zoom, std::string& error,
                    SpecialTarget special) {
    const QImage image = RenderReportImage(report, dpi, zoom);
    if (image.isNull()) {
        error = "страница слишком велика или пуста для этого разрешения";
        return false;
    }
    SaveFile file(path, special);
    if (!file.Open() || !image.save(&file, "PNG") || !file.Commit()) {
        error = SaveError(file);
        return false;
    }
    return true;
}

void ConfigurePdfWriter(QPdfWriter& writer, int dpi) {
    writer.setResolution(dpi);
    writer.setCreator("Teplix");
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                     QMarginsF(0.5, 1.0, 0.5, 1.0), QPageLayout::Millimeter));
}

bool WriteReportPdf(CReport& report, const QString& path, int dpi, std::string& error,
                    SpecialTarget special) {
    return WriteReportsPdf({&report}, path, dpi, error, special);
}

bool WriteReportsPdf(const std::vector<CReport*>& reports, const QString& path, int dpi,
                     std::string& error, SpecialTarget special) {
    SaveFile file(path, special);
    if (!file.Open()) {
        error = SaveError(file);
        return false;
    }
    {
        QPdfWriter writer(&file);
        ConfigurePdfWriter(writer, dpi);
        // One painter for the whole document: ending it ends the file.
        QPainter painter;
        const auto failed = [&](const char* what) {
            error = file.Failed() ? SaveError(file) : what;
            return false;
        };
        if (reports.empty() || !painter.begin(&writer))
            return failed("не удалось нарисовать страницу PDF");
        PainterDevice repDevice(painter);
        for (std::size_t k = 0; k < reports.size(); ++k) {
            if (k > 0 && !writer.newPage()) return failed("не удалось начать страницу PDF");
            PrintingScope scope(*reports[k]);
            reports[k]->Draw(repDevice);
        }
        if (!painter.end()) return failed("не удалось нарисовать страницу PDF");
    }
    if (!file.Commit()) {
        error = SaveError(file);
        return false;
    }
    return true;
}

}  // namespace teplix
