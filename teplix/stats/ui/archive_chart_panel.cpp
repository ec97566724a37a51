#include "teplix/stats/ui/archive_chart_panel.h"

#include <QChart>
#include <QChartView>
#include <QGraphicsLayout>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineSeries>
#include <QToolTip>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

namespace teplix {
namespace {

// Room around each pane's plot area, the same in every pane so that their time axes line up.
constexpr int kPlotLeft = 72;
constexpr int kPlotRight = 16;
constexpr int kPlotTop = 6;
constexpr double kMinVisibleHours = 6;
constexpr int kPixelsPerTick = 90;

QColor SeriesColor(const std::string& name) {
    static const std::pair<const char*, QColor> kColors[] = {
        {"Q", QColor(178, 34, 34)},
        {"Q (система I)", QColor(178, 34, 34)},
        {"Q (система II)", QColor(31, 78, 156)},
        {"M1", QColor(46, 125, 50)},
        {"M2", QColor(158, 157, 36)},
        {"M3", QColor(0, 131, 143)},
        {"M4", QColor(109, 76, 65)},
        {"t1", QColor(211, 47, 47)},
        {"t2", QColor(21, 101, 192)},
        {"t3", QColor(239, 108, 0)},
        {"t4", QColor(0, 137, 123)},
        {"t5", QColor(106, 27, 154)},
        {"P1", QColor(173, 20, 87)},
        {"P2", QColor(69, 90, 100)}};
    for (const auto& [n, color] : kColors)
        if (name == n) return color;
    return Qt::black;
}

// The shading of an hour state, under the grid and the lines.
QColor StateColor(HourState s) {
    switch (s) {
        case HourState::Gap:
            return QColor(218, 218, 218);
        case HourState::Malfunction:
            return QColor(255, 200, 200);
        case HourState::Abnormal:
            return QColor(255, 232, 170);
        case HourState::Normal:
            break;
    }
    return Qt::white;
}

constexpr HourState kShadedStates[] = {HourState::Gap, HourState::Malfunction, HourState::Abnormal};

// A coloured swatch and a name, for the legends of the title and the panes.
QString LegendEntry(const QColor& color, const QString& name, const QString& mark) {
    return QString("<span style='color:%1'>%2</span>&nbsp;%3").arg(color.name(), mark, name);
}

// Decimals that tell the labels of ticks `interval` apart.
int LabelDecimals(double interval) {
    if (!(interval > 0)) return 0;
    return std::clamp(static_cast<int>(std::ceil(-std::log10(interval) - 1e-9)), 0, 6);
}

}  // namespace

// One pane: the chart of one quantity, with the time labels drawn under its plot area and the
// mouse handling that zooms, pans and tells the hour under the cursor.
class ChartPaneView final : public QChartView {
  public:
    ChartPaneView(QChart* chart, ArchiveChartPanel& panel, int index)
        : QChartView(chart), panel_(panel), index_(index) {
        setRenderHint(QPainter::Antialiasing);
        viewport()->setMouseTracking(true);
        setFocusPolicy(Qt::NoFocus);
        setMinimumHeight(100);
        setFrameShape(QFrame::NoFrame);
    }

  protected:
    void resizeEvent(QResizeEvent* event) override {
        ArchiveChartPanel::Pane* pane = panel_.PaneOf(index_);
        if (pane) panel_.ClearLines(*pane);  // so that the new size lays out no old lines
        QChartView::resizeEvent(event);
        // Below the plot: the time labels, two lines of them.
        const int bottom = 2 * fontMetrics().lineSpacing() + 6;
        chart()->setPlotArea(QRectF(kPlotLeft, kPlotTop, width() - kPlotLeft - kPlotRight,
                                    height() - kPlotTop - bottom));
        if (pane) panel_.Redraw(*pane);
    }

    // The shaded hours lie under the chart, whose backgrounds are not drawn.
    void drawBackground(QPainter* painter, const QRectF& rect) override {
        painter->fillRect(rect, Qt::white);
        const QRectF plot = chart()->plotArea();
        if (plot.width() <= 0) return;
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing, false);
        painter->setClipRect(plot);
        for (const ArchiveChart::Run& run : panel_.runs_) {
            if (run.end <= panel_.from_ || run.begin >= panel_.to_) continue;
            const double x0 = XOf(run.begin), x1 = XOf(run.end);
            // At least a pixel, so that a single hour of a long period still shows.
            painter->fillRect(QRectF(x0, plot.top(), std::max(x1 - x0, 1.0), plot.height()),
                              StateColor(run.state));
        }
        painter->restore();
    }

    void drawForeground(QPainter* painter, const QRectF& rect) override {
        QChartView::drawForeground(painter, rect);
        const QRectF plot = chart()->plotArea();
        if (plot.width() <= 0) return;
        const int maxTicks = std::max(2, static_cast<int>(plot.width()) / kPixelsPerTick);
        const TimeTicks ticks =
            TimeAxisTicks(panel_.chart_.first, panel_.from_, panel_.to_, maxTicks);
        painter->save();
        painter->setPen(palette().color(QPalette::WindowText));
        const QFontMetricsF metrics(painter->font());
        const double line = metrics.height();
        for (const TimeTick& tick : ticks.ticks) {
            const double x = XOf(tick.hour);
            double y = plot.bottom() + 3;
            for (const std::string& text : {tick.time, tick.date}) {
                if (text.empty()) continue;
                const QString label = QString::fromStdString(text);
                const double w = metrics.horizontalAdvance(label);
                painter->drawText(QPointF(x - w / 2, y + metrics.ascent()), label);
                y += line;
            }
        }
        painter->restore();
    }

    void wheelEvent(QWheelEvent* event) override {
        const int hour = panel_.HourAt(index_, event->position().toPoint());
        const double at =
            hour >= 0 ? HourOf(event->position().x()) : (panel_.from_ + panel_.to_) / 2;
        panel_.ZoomAt(at, std::pow(1.25, -event->angleDelta().y() / 120.0));
        event->accept();
    }

    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() != Qt::LeftButton) return QChartView::mousePressEvent(event);
        dragX_ = event->position().x();
        panel_.setFocus();
        event->accept();
    }

    void mouseMoveEvent(QMouseEvent* event) override {
        const double x = event->position().x();
        if (dragX_ >= 0 && (event->buttons() & Qt::LeftButton)) {
            const double width = chart()->plotArea().width();
            if (width > 0) panel_.Pan(-(x - dragX_) / width * (panel_.to_ - panel_.from_));
            dragX_ = x;
            QToolTip::hideText();
        } else if (QToolTip::isVisible()) {
            ShowTip(event->position().toPoint(), event->globalPosition().toPoint());
        }
        event->accept();
    }

    // The tool tip comes when the mouse rests, and then follows it from hour to hour.
    bool viewportEvent(QEvent* event) override {
        if (event->type() != QEvent::ToolTip) return QChartView::viewportEvent(event);
        const auto* help = static_cast<QHelpEvent*>(event);
        ShowTip(help->pos(), help->globalPos());
        return true;
    }

    void mouseReleaseEvent(QMouseEvent* event) override {
        dragX_ = -1;
        event->accept();
    }

    void mouseDoubleClickEvent(QMouseEvent* event) override {
        panel_.ShowAll();
        event->accept();
    }

  private:
    void ShowTip(QPoint at, QPoint global) {
        const int hour = panel_.HourAt(index_, at);
        const QString tip = QString::fromStdString(panel_.chart_.HourTip(hour));
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(global, tip, viewport());
    }
    // The visible hours span the plot area's width (the panel keeps them at least 6 wide).
    double HourOf(double x) const {
        const QRectF plot = chart()->plotArea();
        return panel_.from_ + (x - plot.left()) / plot.width() * (panel_.to_ - panel_.from_);
    }
    double XOf(double hour) const {
        const QRectF plot = chart()->plotArea();
        return plot.left() + (hour - panel_.from_) / (panel_.to_ - panel_.from_) * plot.width();
    }
    friend class ArchiveChartPanel;

    ArchiveChartPanel& panel_;
    int index_;
    double dragX_ = -1;
};

ArchiveChartPanel::ArchiveChartPanel(QWidget* parent)
    : QWidget(parent), title_(new QLabel(this)), empty_(new QLabel(this)) {
    setObjectName("archiveChart");
    setFocusPolicy(Qt::StrongFocus);
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 6, 8, 4);
    layout->setSpacing(2);
    title_->setTextFormat(Qt::RichText);
    title_->setWordWrap(true);
    layout->addWidget(title_);
    empty_->setAlignment(Qt::AlignCenter);
    empty_->hide();
    layout->addWidget(empty_, 1);
}

ArchiveChartPanel::~ArchiveChartPanel() = default;

QChart* ArchiveChartPanel::PaneChart(int i) const {
    return panes_.at(static_cast<std::size_t>(i)).view->chart();
}

QChartView* ArchiveChartPanel::PaneView(int i) const {
    return panes_.at(static_cast<std::size_t>(i)).view;
}

int ArchiveChartPanel::HourAt(int pane, QPoint viewPos) const {
    if (pane < 0 || pane >= PaneCount()) return -1;
    const ChartPaneView& view = *panes_[static_cast<std::size_t>(pane)].view;
    const QRectF plot = view.chart()->plotArea();
    if (!plot.contains(viewPos)) return -1;
    const int hour = static_cast<int>(std::floor(view.HourOf(viewPos.x())));
    return hour >= 0 && hour < chart_.HourCount() ? hour : -1;
}

void ArchiveChartPanel::Clear() {
    for (QWidget* w : paneWidgets_) delete w;
    paneWidgets_.clear();
    panes_.clear();
}

void ArchiveChartPanel::SetChart(ArchiveChart chart) {
    Clear();
    chart_ = std::move(chart);
    runs_ = chart_.ShadedRuns();
    QString problem;
    if (chart_.HourCount() == 0)
        problem = "Нет записей за выбранные даты.";
    else if (!chart_.SchemeKnown())
        problem = "Схема не поддерживается!";
    QString title;
    if (chart_.HourCount() > 0) {
        title = "<b>" + QString::fromStdString(chart_.Title()) + "</b>&nbsp;&nbsp;&nbsp;";
        for (HourState s : kShadedStates)
            title += "&nbsp;&nbsp;" +
                     LegendEntry(StateColor(s).darker(115), HourStateText(s), "&#9632;");
    }
    title_->setText(title);
    empty_->setText(problem);
    empty_->setVisible(!problem.isEmpty());
    if (problem.isEmpty()) {
        for (int q = 0; q < kChartQuantityCount; ++q)
            if (chart_.Has(static_cast<ChartQuantity>(q))) AddPane(static_cast<ChartQuantity>(q));
    }
    ShowAll();
}

void ArchiveChartPanel::AddPane(ChartQuantity quantity) {
    auto* chart = new QChart;
    chart->legend()->hide();
    chart->setMargins(QMargins(0, 0, 0, 0));
    chart->setBackgroundRoundness(0);
    chart->setBackgroundVisible(false);
    chart->setPlotAreaBackgroundVisible(false);
    chart->layout()->setContentsMargins(0, 0, 0, 0);

    auto* time = new QValueAxis;
    time->setLabelsVisible(false);  // the pane draws calendar labels itself
    time->setTickType(QValueAxis::TicksDynamic);
    time->setTickAnchor(0);
    chart->addAxis(time, Qt::AlignBottom);
    auto* values = new QValueAxis;
    values->setTruncateLabels(false);  // the room left of the plot is fixed and wide enough
    chart->addAxis(values, Qt::AlignLeft);
    Pane pane{quantity, nullptr, time, values, {}};
    QString legend = "<b>" + QString(QuantityTitle(quantity)) + "</b>";
    for (std::size_t i = 0; i < chart_.series.size(); ++i) {
        const ChartSeries& s = chart_.series[i];
        if (s.quantity != quantity) continue;
        const QColor color = SeriesColor(s.name);
        legend +=
            "&nbsp;&nbsp;&nbsp;" + LegendEntry(color, QString::fromStdString(s.name), "&#9644;");
        pane.series.push_back({i, color, {}});
    }
    auto* header = new QLabel(legend, this);
    header->setTextFormat(Qt::RichText);
    pane.view = new ChartPaneView(chart, *this, PaneCount());
    pane.view->setParent(this);
    auto* layout = static_cast<QVBoxLayout*>(this->layout());
    layout->addWidget(header);
    layout->addWidget(pane.view, 1);
    paneWidgets_.push_back(header);
    paneWidgets_.push_back(pane.view);
    panes_.push_back(std::move(pane));
}

void ArchiveChartPanel::ShowAll() {
    SetVisibleHours(0, std::max(chart_.HourCount(), 1));
}

void ArchiveChartPanel::SetVisibleHours(double from, double to) {
    const double total = std::max(chart_.HourCount(), 1);
    const double minimum = std::min(kMinVisibleHours, total);
    double span = std::clamp(to - from, minimum, total);
    from = std::clamp(from, 0.0, total - span);
    from_ = from;
    to_ = from + span;
    ApplyRange();
}

void ArchiveChartPanel::ZoomAt(double at, double factor) {
    const double span = to_ - from_;
    if (span <= 0 || !(factor > 0)) return;
    const double share = (at - from_) / span;
    const double wider = span * factor;
    SetVisibleHours(at - share * wider, at - share * wider + wider);
}

void ArchiveChartPanel::Pan(double hours) {
    SetVisibleHours(from_ + hours, to_ + hours);
}

void ArchiveChartPanel::ApplyRange() {
    for (Pane& pane : panes_) Redraw(pane);
}

ArchiveChartPanel::Pane* ArchiveChartPanel::PaneOf(int index) {
    return index >= 0 && index < PaneCount() ? &panes_[static_cast<std::size_t>(index)] : nullptr;
}

// Each change of an axis lays out every line of the pane again, so the lines are emptied while
// the axes change and drawn once, with no more points than the plot has pixels for.
void ArchiveChartPanel::ClearLines(Pane& pane) {
    for (SeriesLines& s : pane.series)
        for (QLineSeries* line : s.lines) line->clear();
}

void ArchiveChartPanel::Redraw(Pane& pane) {
    ClearLines(pane);
    const double width = pane.view->chart()->plotArea().width();
    const int maxTicks = std::max(2, static_cast<int>(width) / kPixelsPerTick);
    pane.time->setTickInterval(TimeAxisTicks(chart_.first, from_, to_, maxTicks).stepHours);
    pane.time->setRange(from_, to_);
    FitValues(pane);
    for (SeriesLines& s : pane.series) DrawLines(pane, s);
    pane.view->viewport()->update();
}

void ArchiveChartPanel::DrawLines(Pane& pane, SeriesLines& s) {
    const QRectF plot = pane.view->chart()->plotArea();
    const std::vector<PolyLine> drawn = DrawnLines(chart_.series[s.series].values, from_, to_,
                                                   std::max(1, static_cast<int>(plot.width())));
    // Widths in layout pixels, so that a printed page scales its lines with everything else.
    const QPen pen(s.color, 1.5);
    while (s.lines.size() < drawn.size()) {
        auto* line = new QLineSeries;
        line->setPen(pen);
        line->setMarkerSize(4);
        pane.view->chart()->addSeries(line);
        line->attachAxis(pane.time);
        line->attachAxis(pane.values);
        s.lines.push_back(line);
    }
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        QList<QPointF> points;
        points.reserve(static_cast<qsizetype>(drawn[i].size()));
        for (const auto& [hour, value] : drawn[i]) points << QPointF(hour, value);
        // A single hour between hours without values shows as a dot.
        s.lines[i]->setPointsVisible(points.size() == 1);
        s.lines[i]->replace(points);
    }
}

// The value axis spans what is drawn in the visible hours, with nice round ticks.
void ArchiveChartPanel::FitValues(const Pane& pane) {
    const auto range = chart_.ValueRange(pane.quantity, static_cast<int>(std::floor(from_)),
                                         static_cast<int>(std::ceil(to_)));
    double low = range ? range->first : 0;
    double high = range ? range->second : 1;
    if (high - low < 1e-9) {
        const double pad = std::max(std::abs(high) * 0.1, 0.01);
        low -= low == 0 ? 0 : pad;
        high += pad;
    }
    pane.values->setRange(low, high);
    pane.values->applyNiceNumbers();
    const int ticks = std::max(pane.values->tickCount() - 1, 1);
    const double interval = (pane.values->max() - pane.values->min()) / ticks;
    pane.values->setLabelFormat(QString("%.%1f").arg(LabelDecimals(interval)));
}

void ArchiveChartPanel::keyPressEvent(QKeyEvent* event) {
    const double span = to_ - from_;
    const double middle = (from_ + to_) / 2;
    switch (event->key()) {
        case Qt::Key_Plus:
        case Qt::Key_Equal:
            return ZoomAt(middle, 0.8);
        case Qt::Key_Minus:
            return ZoomAt(middle, 1.25);
        case Qt::Key_Left:
            return Pan(-span / 10);
        case Qt::Key_Right:
            return Pan(span / 10);
        case Qt::Key_Home:
            return ShowAll();
        default:
            return QWidget::keyPressEvent(event);
    }
}

}  // namespace teplix
