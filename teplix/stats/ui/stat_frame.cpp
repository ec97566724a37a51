#include "teplix/stats/ui/stat_frame.h"

#include <QListWidget>
#include <QScrollBar>
#include <QStyle>

#include "teplix/report/ui/rep_frame.h"
#include "teplix/shell/settings_store.h"
#include "teplix/stats/ui/archive_chart_view.h"
#include "teplix/stats/ui/contract_dialog.h"
#include "teplix/stats/ui/stat_view.h"

namespace teplix {
namespace {

constexpr QPoint kModeOrigin(30, 30);
constexpr int kDatesWidth = 80;
constexpr int kDatesHeight = 400;
constexpr QSize kTableSize(400, 300);
constexpr QSize kChartSize(1100, 680);

constexpr Qt::WindowFlags kFrameFlags = Qt::SubWindow | Qt::CustomizeWindowHint |
                                        Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                        Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint;

}  // namespace

CStatFrame::CStatFrame(std::shared_ptr<CStatDoc> document, SettingsStore& settings,
                       Messages& messages, StatementFrameFactory newStatementFrame, QWidget* parent)
    : QMdiSubWindow(parent),
      document_(std::move(document)),
      settings_(settings),
      messages_(messages),
      statements_(*document_, settings, messages,
                  newStatementFrame ? std::move(newStatementFrame) : StatementFrameFactory([this] {
                      return CreateStatementFrame(settings_, messages_, mdiArea());
                  }),
                  this),
      view_(new CStatView(*document_, statements_, messages, this)) {
    setWidget(view_);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle("Статистика");
    document_->SetViewsUpdatedHook([this] { view_->OnUpdate(); });
    connect(view_, &CStatView::SelectionChanged, this, &CStatFrame::StateChanged);
    OnViewDates();
}

CStatFrame::~CStatFrame() {
    document_->SetViewsUpdatedHook({});
}

bool CStatFrame::HandlesCommand(int id) const {
    switch (id) {
        case cmd::kViewDates:
        case cmd::kViewTable:
        case cmd::kViewChart:
        case cmd::kHourlyStatement:
        case cmd::kDailyStatement:
        case cmd::kContractParams:
            return true;
        default:
            return false;
    }
}

bool CStatFrame::OnCommand(int id) {
    switch (id) {
        case cmd::kViewDates:
            OnViewDates();
            return true;
        case cmd::kViewTable:
            OnViewTable();
            return true;
        case cmd::kViewChart:
            OnViewChart();
            return true;
        case cmd::kHourlyStatement:
            OnHourlyStatement();
            return true;
        case cmd::kDailyStatement:
            OnDailyStatement();
            return true;
        case cmd::kContractParams:
            OnContractParams();
            return true;
        default:
            return false;
    }
}

// Every command of the window is always available while the window is active.
bool CStatFrame::IsCommandEnabled(int id) const {
    return HandlesCommand(id);
}

bool CStatFrame::IsCommandChecked(int id) const {
    const StatViewMode mode = view_->Mode();
    if (id == cmd::kViewDates) return mode == StatViewMode::Dates;
    if (id == cmd::kViewTable) return mode == StatViewMode::Table;
    if (id == cmd::kViewChart) return mode == StatViewMode::Chart;
    return false;
}

bool CStatFrame::IsDatesMode() const {
    return view_->IsDatesMode();
}

void CStatFrame::OnViewDates() {
    SetMode(StatViewMode::Dates);
}

void CStatFrame::OnViewTable() {
    SetMode(StatViewMode::Table);
}

void CStatFrame::OnViewChart() {
    SetMode(StatViewMode::Chart);
}

void CStatFrame::SetMode(StatViewMode mode) {
    view_->SetMode(mode);
    ApplyModeGeometry();
    emit StateChanged();
}

// Dates mode: a narrow window of fixed size without a maximize box; table and chart mode: a
// sizable one, for the chart as large as the main window's area allows.
void CStatFrame::ApplyModeGeometry() {
    const bool dates = IsDatesMode();
    const bool shown = isVisible();
    if (dates && (isMaximized() || isMinimized())) showNormal();
    setWindowFlags(dates ? kFrameFlags : kFrameFlags | Qt::WindowMaximizeButtonHint);
    if (dates) {
        setFixedSize(DatesModeWidth(), kDatesHeight);
    } else {
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        resize(view_->Mode() == StatViewMode::Chart ? ChartModeSize() : kTableSize);
    }
    move(kModeOrigin);
    if (shown) show();
}

QSize CStatFrame::ChartModeSize() const {
    const QWidget* area = parentWidget();
    if (!area) return kChartSize;
    const QSize room = area->size() - QSize(kModeOrigin.x(), kModeOrigin.y()) - QSize(10, 10);
    return kChartSize.boundedTo(room).expandedTo(kTableSize);
}

// 80 pixels, or as wide as the listed dates need in this font and style.
int CStatFrame::DatesModeWidth() const {
    const QListWidget& list = *view_->DateList();
    const int text = list.fontMetrics().horizontalAdvance("00.00.00");
    const int bar = list.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &list);
    const int frame = style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, this);
    const int needed = text + 8 + 2 * list.frameWidth() + bar + 20 + 2 * frame;
    return std::max(kDatesWidth, needed);
}

// The MDI area places a new child where it likes when it is first shown; the mode's place wins.
void CStatFrame::showEvent(QShowEvent* event) {
    QMdiSubWindow::showEvent(event);
    if (placed_) return;
    placed_ = true;
    move(kModeOrigin);
}

CRepFrame* CStatFrame::OnHourlyStatement() {
    return statements_.Start(StatementKind::Hourly, std::nullopt, view_->DialogDates());
}

CRepFrame* CStatFrame::OnDailyStatement() {
    return statements_.Start(StatementKind::Daily, std::nullopt, view_->DialogDates());
}

bool CStatFrame::OnContractParams() {
    return EditContractParams(settings_.contract, messages_, this, run_);
}

void CStatFrame::SetDialogRunner(DialogRunner run) {
    run_ = run;
    view_->ChartView()->SetDialogRunner(run);
    statements_.SetDialogRunner(std::move(run));
}

}  // namespace teplix
