// The picture of an archive chart: a title with the legend of the hour marks, and one pane per
// kind of quantity (heat, mass, temperatures, pressures) under one time axis. Hours without a
// record, of malfunction and of abnormal operation are shaded; the wheel zooms the time axis
// around the cursor, a drag pans it, a double click shows the whole period, and the tool tip
// gives the values of the hour under the cursor.
#pragma once

#include <QColor>
#include <QWidget>
#include <vector>

#include "teplix/stats/archive_chart.h"

class QLabel;
class QChart;
class QLineSeries;
class QChartView;
class QValueAxis;

namespace teplix {

class ChartPaneView;

class ArchiveChartPanel final : public QWidget {
    Q_OBJECT
  public:
    explicit ArchiveChartPanel(QWidget* parent = nullptr);
    ~ArchiveChartPanel() override;

    void SetChart(ArchiveChart chart);
    const ArchiveChart& Chart() const { return chart_; }

    // The visible part of the time axis in hours from the first day's 00:00. It is kept within
    // the chart and at least a few hours wide.
    double VisibleFrom() const { return from_; }
    double VisibleTo() const { return to_; }
    void SetVisibleHours(double from, double to);
    void ShowAll();
    // Zooms by `factor` (below 1 zooms in) keeping the hour `at` in its place; pans by hours.
    void ZoomAt(double at, double factor);
    void Pan(double hours);

    int PaneCount() const { return static_cast<int>(panes_.size()); }
    QChart* PaneChart(int i) const;
    QChartView* PaneView(int i) const;
    // The hour under a point of a pane's view, or -1 outside its plot area.
    int HourAt(int pane, QPoint viewPos) const;

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    // The lines of one series in a pane: a run of hours with values each.
    struct SeriesLines {
        std::size_t series;
        QColor color;
        std::vector<QLineSeries*> lines;
    };
    struct Pane {
        ChartQuantity quantity;
        ChartPaneView* view;
        QValueAxis* time;
        QValueAxis* values;
        std::vector<SeriesLines> series;
    };
    friend class ChartPaneView;

    void Clear();
    void AddPane(ChartQuantity quantity);
    void ApplyRange();
    Pane* PaneOf(int index);
    void ClearLines(Pane& pane);
    void Redraw(Pane& pane);
    void FitValues(const Pane& pane);
    void DrawLines(Pane& pane, SeriesLines& lines);

    ArchiveChart chart_;
    std::vector<ArchiveChart::Run> runs_;
    QLabel* title_;
    QLabel* empty_;
    std::vector<Pane> panes_;
    std::vector<QWidget*> paneWidgets_;
    double from_ = 0;
    double to_ = 24;
};

}  // namespace teplix
