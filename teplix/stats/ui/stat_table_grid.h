// The statistics window's table ("Таблица интеграторов"): one row per record, 42 columns of
// undecoded fields.
#pragma once

#include <span>

#include "teplix/stats/stat_record.h"
#include "teplix/stats/ui/table_grid.h"

namespace teplix {

class StatTableGrid final : public TableGrid {
    Q_OBJECT
  public:
    explicit StatTableGrid(QWidget* parent = nullptr);

    // The records shown, with columns wide enough for their texts; the row count and the
    // scroll ranges follow with the next Relayout.
    void Bind(std::span<const StatRecord> records);

    QString GetCellText(int row, int column) const override;
    TitleText GetTitleText(int column) const override;

  private:
    void FitColumnsToTexts();

    std::span<const StatRecord> records_;
};

}  // namespace teplix
