// CStatView: the statistics window's one view. In dates mode a list of the days present in the
// statistics, from which a statement is made; in table mode the raw table of every record; in
// chart mode the chart of the selected days (of the whole archive when none is selected).
#pragma once

#include <QWidget>
#include <memory>
#include <vector>

#include "teplix/base/platform_names.h"
#include "teplix/stats/stat_doc.h"
#include "teplix/stats/statement_start.h"

class QListWidget;
class QMenu;

namespace teplix {

class ArchiveChartView;
class CRepFrame;
class StatTableGrid;
class StatementLauncher;

enum class StatViewMode { Dates, Table, Chart };

class CStatView final : public QWidget {
    Q_OBJECT
  public:
    CStatView(const CStatDoc& document, StatementLauncher& statements, Messages& messages,
              QWidget* parent = nullptr);

    QListWidget* DateList() const { return list_; }  // child 16
    StatTableGrid* Grid() const { return grid_; }
    ArchiveChartView* ChartView() const { return chart_; }
    StatViewMode Mode() const { return mode_; }
    bool IsDatesMode() const { return mode_ == StatViewMode::Dates; }
    // Chart mode charts the days selected at the switch.
    void SetMode(StatViewMode mode);

    // Refills the date list and the table from the document.
    void OnUpdate();

    // The dates the date dialogs of the statement commands start at: the first and last listed.
    StatementDates DialogDates() const;

    // 32820 and the double click: an hourly statement for one selected date, a daily one from
    // the first to the last of several; nothing without a selection or with a date that does not
    // read. The shown statement window, or null.
    CRepFrame* OnCreateStatement();
    // Popup menu 148, as the right click on a selection shows it.
    std::unique_ptr<QMenu> CreateDateListMenu();

  signals:
    void SelectionChanged();

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void OnDateListMenu(const QPoint& pos);
    std::optional<std::pair<StatementKind, StatementDates>> SelectedStatement() const;
    void RefreshChart();

    const CStatDoc& document_;
    StatementLauncher& statements_;
    QListWidget* list_;
    StatTableGrid* grid_;
    ArchiveChartView* chart_;
    std::vector<DateTime> dates_;
    StatViewMode mode_ = StatViewMode::Dates;
};

}  // namespace teplix
