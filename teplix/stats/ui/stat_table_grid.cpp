#include "teplix/stats/ui/stat_table_grid.h"

#include <QFontMetrics>
#include <algorithm>

#include "teplix/stats/stat_grid.h"

namespace teplix {

namespace {

// Room around a text inside its cell's outline.
constexpr int kTextPadding = 6;

// 100 pixels for the time, 70 for the integrators, 50 for the rest.
int BaseWidth(int column) {
    return column == 0 ? 100 : column <= 8 ? 70 : 50;
}

}  // namespace

StatTableGrid::StatTableGrid(QWidget* parent) : TableGrid(parent) {
    SetLayout(kStatGridColumns, 20, 20);
    Bind({});
}

void StatTableGrid::Bind(std::span<const StatRecord> records) {
    records_ = records;
    SetRowCount(static_cast<int>(records.size()));
    FitColumnsToTexts();
}

// A column is widened where its title or the texts of the first and last records would not
// fit: integrators and running times only grow, so those two hold the widest texts of a batch.
void StatTableGrid::FitColumnsToTexts() {
    const QFontMetrics cells(CellFont());
    const QFontMetrics titles(TitleFont());
    for (int c = 0; c < kStatGridColumns; ++c) {
        int needed = titles.horizontalAdvance(GetTitleText(c).text);
        if (!records_.empty())
            for (const StatRecord* r : {&records_.front(), &records_.back()})
                needed = std::max(needed, cells.horizontalAdvance(
                                              QString::fromStdString(StatGridCellText(*r, c))));
        SetColumnWidth(c, std::max(BaseWidth(c), needed + kTextPadding));
    }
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
