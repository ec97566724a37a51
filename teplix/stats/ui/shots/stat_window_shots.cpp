// Pictures of the statistics window for a look by eye: a .sta in its window in both modes, the
// popup of the date list, dialog 155 and a daily statement window made from the date list.
// Usage: stat-window-shots FILE.sta OUT_FOLDER WIDTH HEIGHT TEMPLATE_FOLDER
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QListWidget>
#include <QMdiArea>
#include <QMenu>
#include <QTimer>
#include <cstdio>
#include <memory>

#include "teplix/base/platform_names.h"
#include "teplix/report/ui/rep_frame.h"
#include "teplix/shell/settings_store.h"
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
