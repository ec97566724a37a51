// The archive chart away from the screen: an image of a chosen size, a PNG file and a printed
// page, each drawn by a panel of its own with the given part of the time axis.
#pragma once

#include <QImage>
#include <QSize>
#include <QString>
#include <memory>
#include <string>

#include "teplix/stats/archive_chart.h"

class QGuiApplication;
class QPrinter;

namespace teplix {

// The visible part of a chart's time axis, in hours from its first day's 00:00.
struct ChartHours {
    double from = 0;
    double to = 0;
};

QImage RenderArchiveChart(const ArchiveChart& chart, ChartHours hours, QSize size);

// Writes the file whole or leaves what was there; refuses a path that is not a regular file.
// False with a message on failure.
bool WriteArchiveChartPng(const ArchiveChart& chart, ChartHours hours, QSize size,
                          const QString& path, std::string& error);

// One landscape page.
bool PrintArchiveChart(const ArchiveChart& chart, ChartHours hours, QPrinter& printer);

// The charts are widgets: a program without windows draws them in a widget application.
std::unique_ptr<QGuiApplication> NewWidgetApplication(int& argc, char** argv);

}  // namespace teplix
