#include "teplix/stats/ui/archive_chart_image.h"

#include <QApplication>
#include <QBuffer>
#include <QFileInfo>
#include <QPainter>
#include <QPrinter>

#include "platform/save_file.h"
#include "teplix/stats/ui/archive_chart_panel.h"

namespace teplix {
namespace {

// The width a printed page is laid out at, in screen pixels; the page scales it to the paper.
constexpr int kPageLayoutWidth = 1200;

// Lays the panel out at `size`, shown but not on the screen, so that it can be drawn anywhere:
// the charts lay themselves out only when shown. Only the layouts run; the panel is painted
// once, where it is drawn.
void Prepare(ArchiveChartPanel& panel, const ArchiveChart& chart, ChartHours hours, QSize size) {
    panel.setAttribute(Qt::WA_DontShowOnScreen);
    panel.SetChart(chart);
    panel.resize(size);
    panel.show();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    panel.SetVisibleHours(hours.from, hours.to);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
}

}  // namespace

QImage RenderArchiveChart(const ArchiveChart& chart, ChartHours hours, QSize size) {
    ArchiveChartPanel panel;
    Prepare(panel, chart, hours, size);
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) return image;
    image.fill(Qt::white);
    panel.render(&image);
    return image;
}

bool WriteArchiveChartPng(const ArchiveChart& chart, ChartHours hours, QSize size,
                          const QString& path, std::string& error) {
    const QImage image = RenderArchiveChart(chart, hours, size);
    if (image.isNull()) {
        error = "не хватает памяти для рисунка такого размера";
        return false;
    }
    QByteArray png;
    QBuffer buffer(&png);
    QString reason;
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG")) {
        reason = "рисунок не кодируется в PNG";
    } else if (platform::SaveWholeFile(path, png, &reason)) {
        return true;
    }
    error = "не удалось записать " + path.toStdString() + ": " + reason.toStdString();
    return false;
}

bool PrintArchiveChart(const ArchiveChart& chart, ChartHours hours, QPrinter& printer) {
    printer.setPageOrientation(QPageLayout::Landscape);
    QPainter painter;
    if (!painter.begin(&printer)) return false;
    const QRect page = painter.viewport();
    if (page.width() <= 0 || page.height() <= 0) return false;
    const double scale = static_cast<double>(page.width()) / kPageLayoutWidth;
    const QSize layout(kPageLayoutWidth, static_cast<int>(page.height() / scale));
    ArchiveChartPanel panel;
    Prepare(panel, chart, hours, layout);
    painter.scale(scale, scale);
    panel.render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    return painter.end();
}

std::unique_ptr<QGuiApplication> NewWidgetApplication(int& argc, char** argv) {
    return std::make_unique<QApplication>(argc, argv);
}

}  // namespace teplix
