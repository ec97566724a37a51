#include "teplix/stats/ui/stat_table_grid.h"

#include "teplix/stats/stat_grid.h"

namespace teplix {

StatTableGrid::StatTableGrid(QWidget* parent) : TableGrid(parent) {
    SetLayout(kStatGridColumns, 20, 20);
    SetRowCount(0);
    SetColumnWidth(0, 100);
    for (int c = 1; c <= 8; ++c) SetColumnWidth(c, 70);
}

void StatTableGrid::Bind(std::span<const StatRecord> records) {
    records_ = records;
    SetRowCount(static_cast<int>(records.size()));
}

QString StatTableGrid::GetCellText(int row, int column) const {
    if (row < 0 || static_cast<std::size_t>(row) >= records_.size())
        return QString("Cell %1,%2").arg(row).arg(column);
    return QString::fromStdString(StatGridCellText(records_[row], column));
}

TitleText StatTableGrid::GetTitleText(int column) const {
    return {QString::fromStdString(StatGridTitle(column))};
}

}  // namespace teplix
