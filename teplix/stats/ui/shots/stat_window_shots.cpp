// Pictures of the statistics window for a look by eye: a .sta in its window in all three modes
// (the chart whole, zoomed, with the tool tip of an hour and as a printed page in PDF), the popup
// of the date list, dialog 155 and a daily statement window made from the date list.
// Usage: stat-window-shots FILE.sta OUT_FOLDER WIDTH HEIGHT TEMPLATE_FOLDER
#include <QApplication>
#include <QChartView>
#include <QDialog>
#include <QDir>
#include <QHelpEvent>
#include <QListWidget>
#include <QMdiArea>
#include <QMenu>
#include <QPrinter>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <memory>

#include "teplix/base/platform_names.h"
#include "teplix/report/ui/rep_frame.h"
#include "teplix/shell/settings_store.h"
#include "teplix/stats/ui/archive_chart_panel.h"
#include "teplix/stats/ui/archive_chart_view.h"
#include "teplix/stats/ui/stat_frame.h"
#include "teplix/stats/ui/stat_view.h"

namespace {

using namespace teplix;

bool Save(QWidget& widget, const QString& folder, const char* name) {
    QApplication::processEvents();
    const QString path = QDir(folder).filePath(name);
    if (widget.grab().save(path)) return true;
    std::fprintf(stderr, "stat-window-shots: cannot write %s\n", qPrintable(path));
    return false;
}

// Grabs a modal dialog or popup as soon as it shows, then accepts the dialog or closes the popup.
void GrabWhenShown(const QString& folder, const char* name, bool& ok) {
    QTimer::singleShot(300, [folder, name, &ok] {
        QWidget* shown = QApplication::activeModalWidget();
        if (!shown) shown = QApplication::activePopupWidget();
        if (!shown) {
            std::fprintf(stderr, "stat-window-shots: %s did not show\n", name);
            ok = false;
            return;
        }
        ok = Save(*shown, folder, name) && ok;
        if (auto* dialog = qobject_cast<QDialog*>(shown))
            dialog->accept();
        else
            shown->close();
    });
}

// Rests the mouse over the middle of the first pane and grabs the tool tip it shows.
bool SaveToolTip(ArchiveChartPanel& chart, const QString& folder, const char* name) {
    if (chart.PaneCount() == 0) return false;
    QWidget* viewport = chart.PaneView(0)->viewport();
    const QPoint at(viewport->width() / 2, viewport->height() / 2);
    QHelpEvent rest(QEvent::ToolTip, at, viewport->mapToGlobal(at));
    QApplication::sendEvent(viewport, &rest);
    QApplication::processEvents();
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->inherits("QTipLabel") && w->isVisible()) return Save(*w, folder, name);
    std::fprintf(stderr, "stat-window-shots: no tool tip\n");
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 6) {
        std::fprintf(stderr,
                     "usage: stat-window-shots FILE.sta OUT_FOLDER WIDTH HEIGHT TEMPLATES\n");
        return 2;
    }
    const QString folder = argv[2];
    RecordingMessages messages;
    SettingsStore store;
    store.programFolder = std::string(argv[5]) + "/";
    auto document = std::make_shared<CStatDoc>(messages);
    if (!document->OpenDocument(argv[1])) {
        std::fprintf(stderr, "stat-window-shots: cannot open %s\n", argv[1]);
        return 1;
    }

    QMdiArea area;
    area.setWindowTitle("Обмен данными с теплосчетчиком ЛУЧ-27Б");
    area.resize(QString(argv[3]).toInt(), QString(argv[4]).toInt());
    area.show();
    auto* frame = new CStatFrame(document, store, messages);
    frame->setWindowTitle("nov.sta");
    area.addSubWindow(frame);
    frame->show();
    bool ok = Save(area, folder, "dates.png");

    QListWidget& list = *frame->View()->DateList();
    list.item(2)->setSelected(true);
    list.item(3)->setSelected(true);
    GrabWhenShown(folder, "popup148.png", ok);
    frame->View()->CreateDateListMenu()->exec(
        list.viewport()->mapToGlobal(list.visualItemRect(list.item(3)).center()));

    GrabWhenShown(folder, "dialog155.png", ok);
    frame->OnContractParams();

    frame->OnViewTable();
    ok = Save(area, folder, "table.png") && ok;
    frame->showMaximized();
    ok = Save(area, folder, "table-maximized.png") && ok;

    frame->OnViewDates();
    list.clearSelection();
    for (int row = 0; row < std::min(list.count(), 10); ++row) list.item(row)->setSelected(true);
    frame->OnViewChart();
    ok = Save(area, folder, "chart.png") && ok;
    frame->showMaximized();
    ok = Save(area, folder, "chart-maximized.png") && ok;
    ArchiveChartPanel& chart = *frame->View()->ChartView()->Panel();
    chart.SetVisibleHours(48, 96);
    ok = Save(area, folder, "chart-zoomed.png") && ok;
    ok = SaveToolTip(chart, folder, "chart-tooltip.png") && ok;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QDir(folder).filePath("chart-page.pdf"));
    ok = frame->View()->ChartView()->PrintTo(printer) && ok;

    frame->OnViewDates();
    list.selectAll();
    GrabWhenShown(folder, "dialog144.png", ok);
    CRepFrame* statement = frame->View()->OnCreateStatement();
    if (!statement) {
        std::fprintf(stderr, "stat-window-shots: no statement window\n");
        return 1;
    }
    ok = Save(area, folder, "statement.png") && ok;
    statement->showMaximized();
    ok = Save(area, folder, "statement-maximized.png") && ok;
    for (const auto& shown : messages.shown)
        std::fprintf(stderr, "message: %s\n", shown.text.c_str());
    return ok && messages.shown.empty() ? 0 : 1;
}
