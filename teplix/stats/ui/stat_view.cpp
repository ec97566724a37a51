#include "teplix/stats/ui/stat_view.h"

#include <QKeyEvent>
#include <QListWidget>
#include <QMenu>

#include "teplix/stats/archive_chart.h"
#include "teplix/stats/stat_dates.h"
#include "teplix/stats/ui/archive_chart_panel.h"
#include "teplix/stats/ui/archive_chart_view.h"
#include "teplix/stats/ui/stat_frame.h"
#include "teplix/stats/ui/stat_table_grid.h"
#include "teplix/stats/ui/statement_launcher.h"

namespace teplix {
namespace {

constexpr int kListMargin = 10;

QFont DateListFont() {
    QFont font;
    font.setFamilies({"MS Sans Serif", "Liberation Sans", "Arial"});
    font.setPointSize(8);
    return font;
}

}  // namespace

CStatView::CStatView(const CStatDoc& document, StatementLauncher& statements, Messages& messages,
                     QWidget* parent)
    : QWidget(parent),
      document_(document),
      statements_(statements),
      list_(new QListWidget(this)),
      grid_(new StatTableGrid(this)),
      chart_(new ArchiveChartView(messages, this)) {
    setFocusPolicy(Qt::StrongFocus);
    setAutoFillBackground(true);
    QPalette shade = palette();
    shade.setColor(QPalette::Window, QColor(200, 200, 200));
    setPalette(shade);

    list_->setObjectName("list16");
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setFont(DateListFont());
    list_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(list_, &QListWidget::customContextMenuRequested, this, &CStatView::OnDateListMenu);
    connect(list_, &QListWidget::itemSelectionChanged, this, &CStatView::SelectionChanged);
    // The double click posts its request, so the list finishes its own mouse handling first.
    connect(list_, &QListWidget::itemDoubleClicked, this, [this] {
        QMetaObject::invokeMethod(
            this, [this] { OnCreateStatement(); }, Qt::QueuedConnection);
    });

    // The view keeps the focus in table mode and scrolls the grid by its keys.
    grid_->setFocusPolicy(Qt::NoFocus);
    grid_->hide();
    chart_->hide();
    OnUpdate();
}

void CStatView::OnUpdate() {
    grid_->Bind(document_.Records());
    dates_ = StatisticsDates(document_.Records());
    list_->clear();
    for (const DateTime& date : dates_) list_->addItem(QString::fromStdString(DateListText(date)));
    grid_->Relayout();
    if (mode_ == StatViewMode::Chart) RefreshChart();
}

void CStatView::SetMode(StatViewMode mode) {
    mode_ = mode;
    if (mode == StatViewMode::Chart) RefreshChart();
    list_->setVisible(mode == StatViewMode::Dates);
    grid_->setVisible(mode == StatViewMode::Table);
    chart_->setVisible(mode == StatViewMode::Chart);
    switch (mode) {
        case StatViewMode::Dates:
            return list_->setFocus();
        case StatViewMode::Table:
            return setFocus();
        case StatViewMode::Chart:
            return chart_->Panel()->setFocus();
    }
}

// The selected days from the first to the last, or the whole archive without a selection.
void CStatView::RefreshChart() {
    std::optional<DateTime> first, last;
    if (const auto selected = SelectedStatement()) {
        first = selected->second.first;
        last = selected->second.last;
    }
    const auto days = ChartDays(document_.Records(), first, last);
    chart_->SetChart(days ? BuildArchiveChart(document_.RecordSet(), days->first, days->second)
                          : ArchiveChart{});
}

StatementDates CStatView::DialogDates() const {
    if (dates_.empty()) return {};
    // The daily dialog needs a last date after the first.
    const DateTime last = dates_.size() > 1 ? dates_.back() : dates_.front().AddDays(1);
    return {dates_.front(), last};
}

std::optional<std::pair<StatementKind, StatementDates>> CStatView::SelectedStatement() const {
    std::vector<QString> selected;
    for (int row = 0; row < list_->count(); ++row)
        if (list_->item(row)->isSelected()) selected.push_back(list_->item(row)->text());
    if (selected.empty()) return std::nullopt;
    const auto first = ParseDateListText(selected.front().toStdString());
    const auto last = ParseDateListText(selected.back().toStdString());
    if (!first || !last) return std::nullopt;
    if (selected.size() == 1)
        return std::pair{StatementKind::Hourly, StatementDates{*first, *first}};
    return std::pair{StatementKind::Daily, StatementDates{*first, *last}};
}

CRepFrame* CStatView::OnCreateStatement() {
    const auto statement = SelectedStatement();
    if (!statement) return nullptr;
    return statements_.Start(statement->first, statement->second, DialogDates());
}

std::unique_ptr<QMenu> CStatView::CreateDateListMenu() {
    auto menu = std::make_unique<QMenu>();
    menu->setObjectName("menu148");
    QAction* create = menu->addAction("Создать &ведомость");
    create->setData(cmd::kCreateStatement);
    connect(create, &QAction::triggered, this, [this] { OnCreateStatement(); });
    return menu;
}

void CStatView::OnDateListMenu(const QPoint& pos) {
    if (list_->selectedItems().isEmpty()) return;
    CreateDateListMenu()->exec(list_->viewport()->mapToGlobal(pos));
}

void CStatView::resizeEvent(QResizeEvent*) {
    grid_->setGeometry(rect());
    chart_->setGeometry(rect());
    list_->setGeometry(rect().adjusted(kListMargin, kListMargin, -kListMargin, -kListMargin));
}

void CStatView::keyPressEvent(QKeyEvent* event) {
    if (mode_ != StatViewMode::Table) return QWidget::keyPressEvent(event);
    switch (event->key()) {
        case Qt::Key_Up:
            return grid_->ScrollRows(-1);
        case Qt::Key_Down:
            return grid_->ScrollRows(1);
        case Qt::Key_PageUp:
            return grid_->ScrollRows(-grid_->VisibleRows());
        case Qt::Key_PageDown:
            return grid_->ScrollRows(grid_->VisibleRows());
        case Qt::Key_Home:
            return grid_->ScrollRows(-1000000);
        case Qt::Key_End:
            return grid_->ScrollRows(1000000);
        case Qt::Key_Left:
            return grid_->ScrollPixels(-10);
        case Qt::Key_Right:
            return grid_->ScrollPixels(10);
        default:
            return QWidget::keyPressEvent(event);
    }
}

}  // namespace teplix
