// The chart mode of the statistics window: which days it charts, its panes, zoom, pan and tool
// tip, and its PNG picture and printed page.
#include <gtest/gtest.h>

#include <QChart>
#include <QChartView>
#include <QHelpEvent>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>
#include <QValueAxis>
#include <cmath>

#include "teplix/stats/tests/fixtures.h"
#include "teplix/stats/tests/stat_window_fixture.h"
#include "teplix/stats/ui/archive_chart_image.h"
#include "teplix/stats/ui/archive_chart_panel.h"
#include "teplix/stats/ui/archive_chart_view.h"
#include "teplix/stats/ui/stat_table_grid.h"

namespace teplix::testing {
namespace {

class ChartWindow : public StatWindowTest {
  protected:
    ArchiveChartView& ChartView() { return *View().ChartView(); }
    ArchiveChartPanel& Panel() { return *ChartView().Panel(); }
    const ArchiveChart& Chart() { return Panel().Chart(); }

    // The problem text the panel shows instead of panes, empty when it shows panes.
    QString PanelProblem() {
        for (QLabel* label : Panel().findChildren<QLabel*>())
            if (label->isVisible() && label->alignment() == Qt::AlignCenter) return label->text();
        return {};
    }
};

TEST_F(ChartWindow, ChartModeChartsTheSelectedDaysOrTheWholeArchive) {
    QSignalSpy changed(frame_, &CStatFrame::StateChanged);
    Select({2, 4});  // 03.11 and 05.11: the days from the first to the last
    EXPECT_TRUE(frame_->HandlesCommand(cmd::kViewChart));
    EXPECT_TRUE(frame_->IsCommandEnabled(cmd::kViewChart));
    EXPECT_TRUE(frame_->OnCommand(cmd::kViewChart));
    EXPECT_TRUE(frame_->IsCommandChecked(cmd::kViewChart));
    EXPECT_FALSE(frame_->IsCommandChecked(cmd::kViewDates));
    EXPECT_FALSE(frame_->IsCommandChecked(cmd::kViewTable));
    EXPECT_TRUE(ChartView().isVisible());
    EXPECT_FALSE(View().DateList()->isVisible());
    EXPECT_FALSE(View().Grid()->isVisible());
    EXPECT_EQ(ChartView().geometry(), View().rect());
    EXPECT_EQ(frame_->focusWidget(), &Panel());
    EXPECT_GE(changed.count(), 1);
    // Sizable, as large as the area allows.
    EXPECT_TRUE(frame_->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(frame_->pos(), QPoint(30, 30));
    EXPECT_LE(frame_->geometry().right(), area_->viewport()->width());
    EXPECT_LE(frame_->geometry().bottom(), area_->viewport()->height());
    EXPECT_GT(frame_->width(), 700);

    EXPECT_EQ(Chart().first, DateTime(2026, 11, 3, 0, 0, 0));
    EXPECT_EQ(Chart().last, DateTime(2026, 11, 5, 0, 0, 0));
    EXPECT_EQ(Chart().HourCount(), 72);
    EXPECT_EQ(Panel().PaneCount(), 3);  // scheme 3: heat, mass, temperatures; no pressures
    EXPECT_EQ(Panel().VisibleFrom(), 0);
    EXPECT_EQ(Panel().VisibleTo(), 72);
    EXPECT_TRUE(PanelProblem().isEmpty());

    // Without a selection: the whole archive, 01.11 to 30.11.
    frame_->OnViewDates();
    View().DateList()->clearSelection();
    frame_->OnViewChart();
    EXPECT_EQ(Chart().first, DateTime(2026, 11, 1, 0, 0, 0));
    EXPECT_EQ(Chart().last, DateTime(2026, 11, 30, 0, 0, 0));
    EXPECT_EQ(Chart().HourCount(), 30 * 24);

    // Table mode from chart mode returns to the table's size.
    frame_->OnViewTable();
    EXPECT_EQ(frame_->geometry(), QRect(30, 30, 400, 300));
    EXPECT_FALSE(ChartView().isVisible());
    EXPECT_TRUE(messages_.shown.empty());
}

TEST_F(ChartWindow, NewStatisticsRedrawTheChartAndNothingToDrawIsSaid) {
    frame_->OnViewChart();
    Fill(CleanArchive(1, DateTime(2026, 12, 1, 0, 0, 0), 48));  // scheme 1 has pressures
    EXPECT_EQ(Chart().first, DateTime(2026, 12, 1, 0, 0, 0));
    EXPECT_EQ(Chart().HourCount(), 48);
    EXPECT_EQ(Panel().PaneCount(), 4);

    ASSERT_TRUE(document_->SetStatistics(SchemeSettings(3), {}));
    EXPECT_EQ(Panel().PaneCount(), 0);
    EXPECT_EQ(PanelProblem(), "Нет записей за выбранные даты.");

    sim::ArchiveOptions o = CleanArchive(3, kStart, 24);
    const sim::ArchiveResult result = sim::GenerateArchive(o);
    StatSettings unknown = GeneratedSettings(result);
    unknown.bytes[8] = 0;
    ASSERT_TRUE(document_->SetStatistics(unknown, GeneratedRecords(result)));
    EXPECT_EQ(Panel().PaneCount(), 0);
    EXPECT_EQ(PanelProblem(), "Схема не поддерживается!");
}

TEST_F(ChartWindow, ZoomAndPanStayWithinTheChart) {
    frame_->OnViewChart();
    ArchiveChartPanel& p = Panel();
    const double all = 30 * 24;
    p.ZoomAt(360, 0.5);
    EXPECT_DOUBLE_EQ(p.VisibleFrom(), 180);
    EXPECT_DOUBLE_EQ(p.VisibleTo(), 540);
    p.ZoomAt(180, 0.5);  // the hour at the left edge stays there
    EXPECT_DOUBLE_EQ(p.VisibleFrom(), 180);
    EXPECT_DOUBLE_EQ(p.VisibleTo(), 360);
    p.Pan(1000);
    EXPECT_DOUBLE_EQ(p.VisibleFrom(), all - 180);
    EXPECT_DOUBLE_EQ(p.VisibleTo(), all);
    p.Pan(-5000);
    EXPECT_DOUBLE_EQ(p.VisibleFrom(), 0);
    p.ZoomAt(10, 1e-6);  // never narrower than 6 hours
    EXPECT_DOUBLE_EQ(p.VisibleTo() - p.VisibleFrom(), 6);
    p.ZoomAt(10, 1e6);  // nor wider than the chart
    EXPECT_DOUBLE_EQ(p.VisibleFrom(), 0);
    EXPECT_DOUBLE_EQ(p.VisibleTo(), all);
    p.SetVisibleHours(100, 50);  // reversed: the narrowest span from the start
    EXPECT_DOUBLE_EQ(p.VisibleTo() - p.VisibleFrom(), 6);

    // Every pane shows the same hours.
    p.SetVisibleHours(200, 300);
    for (int i = 0; i < p.PaneCount(); ++i) {
        const auto* time = qobject_cast<QValueAxis*>(p.PaneChart(i)->axes(Qt::Horizontal).front());
        EXPECT_DOUBLE_EQ(time->min(), 200) << i;
        EXPECT_DOUBLE_EQ(time->max(), 300) << i;
    }
    // Keys: Home shows all, + and - zoom about the middle, arrows pan by a tenth.
    QTest::keyClick(&p, Qt::Key_Home);
    EXPECT_DOUBLE_EQ(p.VisibleTo(), all);
    QTest::keyClick(&p, Qt::Key_Plus);
    EXPECT_DOUBLE_EQ(p.VisibleFrom(), all * 0.1);
    EXPECT_DOUBLE_EQ(p.VisibleTo(), all * 0.9);
    QTest::keyClick(&p, Qt::Key_Left);
    EXPECT_DOUBLE_EQ(p.VisibleFrom(), all * 0.1 - all * 0.08);
    QTest::keyClick(&p, Qt::Key_Minus);
    EXPECT_DOUBLE_EQ(p.VisibleTo() - p.VisibleFrom(), all);
}

TEST_F(ChartWindow, MouseZoomsAboutTheCursorPansByDragAndTellsTheHour) {
    frame_->OnViewChart();
    ArchiveChartPanel& p = Panel();
    QChartView& view = *p.PaneView(0);
    const QRectF plot = view.chart()->plotArea();
    const QPoint at(static_cast<int>(plot.left() + plot.width() / 4),
                    static_cast<int>(plot.center().y()));
    const int hour = p.HourAt(0, at);
    EXPECT_NEAR(hour, 180, 2);
    EXPECT_EQ(p.HourAt(0, QPoint(2, 2)), -1);  // outside the plot area

    // The tool tip, when the mouse rests, is the hour's own text; it follows the mouse.
    QHelpEvent rest(QEvent::ToolTip, at, view.viewport()->mapToGlobal(at));
    QApplication::sendEvent(view.viewport(), &rest);
    EXPECT_EQ(QToolTip::text().toStdString(), Chart().HourTip(hour));
    ASSERT_TRUE(QToolTip::isVisible());
    auto move = [&](QPoint to) {
        QMouseEvent e(QEvent::MouseMove, QPointF(to), view.viewport()->mapToGlobal(QPointF(to)),
                      Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(view.viewport(), &e);
    };
    const QPoint later = at + QPoint(static_cast<int>(plot.width() / 10), 0);
    move(later);
    EXPECT_NE(p.HourAt(0, later), hour);
    EXPECT_EQ(QToolTip::text().toStdString(), Chart().HourTip(p.HourAt(0, later)));
    move(QPoint(2, 2));  // off the plot: no hour, no tip
    EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 2000));

    // Turning the wheel forward zooms in; the hour under the cursor keeps its place.
    const QPointF wheelAt(at);
    QWheelEvent wheel(wheelAt, view.viewport()->mapToGlobal(wheelAt), QPoint(), QPoint(0, 120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view.viewport(), &wheel);
    EXPECT_LT(p.VisibleTo() - p.VisibleFrom(), 30 * 24);
    EXPECT_NEAR(p.HourAt(0, at), hour, 1);

    // Dragging to the right shows earlier hours.
    const double before = p.VisibleFrom();
    QTest::mousePress(view.viewport(), Qt::LeftButton, {}, at);
    QMouseEvent drag(QEvent::MouseMove, QPointF(at + QPoint(100, 0)),
                     view.viewport()->mapToGlobal(QPointF(at + QPoint(100, 0))), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view.viewport(), &drag);
    QTest::mouseRelease(view.viewport(), Qt::LeftButton, {}, at + QPoint(100, 0));
    EXPECT_LT(p.VisibleFrom(), before);

    QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(p.VisibleFrom(), 0);
    EXPECT_EQ(p.VisibleTo(), 30 * 24);
}

TEST_F(ChartWindow, ValueAxisFitsTheVisibleHours) {
    frame_->OnViewChart();
    ArchiveChartPanel& p = Panel();
    p.SetVisibleHours(100, 130);
    for (int i = 0; i < p.PaneCount(); ++i) {
        const auto* values = qobject_cast<QValueAxis*>(p.PaneChart(i)->axes(Qt::Vertical).front());
        const auto range = Chart().ValueRange(static_cast<ChartQuantity>(i), 100, 130);
        ASSERT_TRUE(range);
        EXPECT_LE(values->min(), range->first) << i;
        EXPECT_GE(values->max(), range->second) << i;
        // Round ticks widen the range, but by no more than a tick or two.
        EXPECT_LT(values->max() - values->min(), 3 * (range->second - range->first)) << i;
    }
}

TEST_F(ChartWindow, PngIsWrittenWholeOrNotAtAll) {
    frame_->OnViewChart();
    QTemporaryDir dir;
    const QString png = dir.filePath("ноябрь.png");
    ChartView().SetPngPathChooser([&] { return std::optional<QString>(png); });
    ASSERT_TRUE(ChartView().OnSavePng());
    QImage image(png);
    ASSERT_FALSE(image.isNull());
    EXPECT_GE(image.width(), 800);
    EXPECT_GE(image.height(), 500);

    // A folder in the way, and a folder that does not exist: the user is told, nothing changes.
    const QString folder = dir.filePath("папка");
    ASSERT_TRUE(QDir().mkdir(folder));
    for (const QString& bad : {folder, dir.filePath("нет/такой.png")}) {
        messages_.shown.clear();
        ChartView().SetPngPathChooser([&] { return std::optional<QString>(bad); });
        EXPECT_FALSE(ChartView().OnSavePng());
        ASSERT_EQ(messages_.shown.size(), 1u);
        EXPECT_EQ(messages_.shown[0].text.rfind("Не удалось сохранить график: ", 0), 0u);
    }
    EXPECT_TRUE(QFileInfo(folder).isDir());

    messages_.shown.clear();
    ChartView().SetPngPathChooser([] { return std::nullopt; });  // cancelled
    EXPECT_FALSE(ChartView().OnSavePng());
    EXPECT_TRUE(messages_.shown.empty());
}

TEST_F(ChartWindow, PrintsOneLandscapePageThroughThePrintDialog) {
    frame_->OnViewChart();
    QTemporaryDir dir;
    const QString pdf = dir.filePath("chart.pdf");
    answer_ = [&](QDialog& dialog) {
        auto* print = qobject_cast<QPrintDialog*>(&dialog);
        if (!print) return int(QDialog::Rejected);
        print->printer()->setOutputFormat(QPrinter::PdfFormat);
        print->printer()->setOutputFileName(pdf);
        return int(QDialog::Accepted);
    };
    ChartView().OnPrint();
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF-"));
    EXPECT_TRUE(bytes.contains("/Count 1"));
    EXPECT_TRUE(messages_.shown.empty());

    // The same page from a chart's copy, as the preview draws it.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath("again.pdf"));
    EXPECT_TRUE(PrintArchiveChart(Chart(), {0, 48}, printer));
    EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Landscape);
}

}  // namespace
}  // namespace teplix::testing
