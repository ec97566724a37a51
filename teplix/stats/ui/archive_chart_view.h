// The chart mode of the statistics window: the archive chart with its buttons for the whole
// period, printing, print preview and a PNG picture of what is shown.
#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

#include "teplix/base/platform_names.h"
#include "teplix/report/ui/dialog_runner.h"
#include "teplix/stats/archive_chart.h"

class QPrinter;

namespace teplix {

class ArchiveChartPanel;

class ArchiveChartView final : public QWidget {
    Q_OBJECT
  public:
    explicit ArchiveChartView(Messages& messages, QWidget* parent = nullptr);

    void SetChart(ArchiveChart chart);
    ArchiveChartPanel* Panel() const { return panel_; }

    void OnShowAll();
    void OnPrint();
    void OnPrintPreview();
    // Asks for a file name and writes the chart as it is shown; true when it was written.
    bool OnSavePng();
    bool PrintTo(QPrinter& printer);

    // Tests answer the print dialogs and the file name for the user.
    void SetDialogRunner(DialogRunner run) { run_ = std::move(run); }
    using PathChooser = std::function<std::optional<QString>()>;
    void SetPngPathChooser(PathChooser choose) { choosePngPath_ = std::move(choose); }

  private:
    std::optional<QString> ChoosePngPath();

    Messages& messages_;
    ArchiveChartPanel* panel_;
    DialogRunner run_;
    PathChooser choosePngPath_;
};

}  // namespace teplix
