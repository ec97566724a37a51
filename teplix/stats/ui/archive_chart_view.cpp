#include "teplix/stats/ui/archive_chart_view.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "teplix/report/ui/page_window.h"
#include "teplix/stats/ui/archive_chart_image.h"
#include "teplix/stats/ui/archive_chart_panel.h"

namespace teplix {
namespace {

// The smallest picture worth saving, whatever the window's size.
constexpr QSize kMinPngSize(800, 500);

QPushButton* Button(const char* text, const char* name, QWidget* parent) {
    auto* button = new QPushButton(QString::fromUtf8(text), parent);
    button->setObjectName(name);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

ChartHours Visible(const ArchiveChartPanel& panel) {
    return {panel.VisibleFrom(), panel.VisibleTo()};
}

}  // namespace

ArchiveChartView::ArchiveChartView(Messages& messages, QWidget* parent)
    : QWidget(parent), messages_(messages), panel_(new ArchiveChartPanel(this)) {
    auto* tools = new QHBoxLayout;
    tools->setContentsMargins(6, 4, 6, 0);
    auto* all = Button("Весь период", "chartShowAll", this);
    auto* print = Button("Печать...", "chartPrint", this);
    auto* preview = Button("Просмотр...", "chartPreview", this);
    auto* png = Button("Сохранить PNG...", "chartPng", this);
    connect(all, &QPushButton::clicked, this, &ArchiveChartView::OnShowAll);
    connect(print, &QPushButton::clicked, this, &ArchiveChartView::OnPrint);
    connect(preview, &QPushButton::clicked, this, &ArchiveChartView::OnPrintPreview);
    connect(png, &QPushButton::clicked, this, [this] { OnSavePng(); });
    for (QPushButton* b : {all, print, preview, png}) tools->addWidget(b);
    auto* hint = new QLabel(
        "Колесо мыши — масштаб, перетаскивание — сдвиг, двойной щелчок — весь период", this);
    hint->setObjectName("chartHint");
    QPalette quiet = hint->palette();
    quiet.setColor(QPalette::WindowText, QColor(80, 80, 80));
    hint->setPalette(quiet);
    tools->addSpacing(12);
    tools->addWidget(hint, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addLayout(tools);
    // A window too low for every pane scrolls them rather than squeezing one over another.
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(panel_);
    layout->addWidget(scroll, 1);
}

void ArchiveChartView::SetChart(ArchiveChart chart) {
    panel_->SetChart(std::move(chart));
}

void ArchiveChartView::OnShowAll() {
    panel_->ShowAll();
}

bool ArchiveChartView::PrintTo(QPrinter& printer) {
    if (!PrintArchiveChart(panel_->Chart(), Visible(*panel_), printer)) {
        messages_.Show("Не удалось напечатать график.", MsgIcon::Error);
        return false;
    }
    return true;
}

void ArchiveChartView::OnPrint() {
    PrintWithDialog(*this, run_, [this](QPrinter& p) { return PrintTo(p); });
}

void ArchiveChartView::OnPrintPreview() {
    PrintPreview(*this, run_, [this](QPrinter& p) { return PrintTo(p); });
}

std::optional<QString> ArchiveChartView::ChoosePngPath() {
    if (choosePngPath_) return choosePngPath_();
    const QString path =
        QFileDialog::getSaveFileName(this, "Сохранить график", "график.png", "Рисунок PNG (*.png)");
    if (path.isEmpty()) return std::nullopt;
    return path.endsWith(".png", Qt::CaseInsensitive) ? path : path + ".png";
}

bool ArchiveChartView::OnSavePng() {
    const std::optional<QString> path = ChoosePngPath();
    if (!path) return false;
    std::string error;
    const QSize size = panel_->size().expandedTo(kMinPngSize);
    if (!WriteArchiveChartPng(panel_->Chart(), Visible(*panel_), size, *path, error)) {
        messages_.Show("Не удалось сохранить график: " + error, MsgIcon::Error);
        return false;
    }
    return true;
}

}  // namespace teplix
