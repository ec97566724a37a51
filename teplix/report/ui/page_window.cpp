#include "teplix/report/ui/page_window.h"

#include <QAbstractScrollArea>
#include <QKeyEvent>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QScrollBar>
#include <algorithm>

namespace teplix {
namespace {

constexpr int kArrowStep = 10;  // pixels per arrow key

}  // namespace

void SetPageScrollSizes(QAbstractScrollArea& view, QSize page) {
    const QSize area = view.viewport()->size();
    QScrollBar* across = view.horizontalScrollBar();
    QScrollBar* down = view.verticalScrollBar();
    across->setRange(0, std::max(0, page.width() - area.width()));
    down->setRange(0, std::max(0, page.height() - area.height()));
    across->setPageStep(std::max(1, area.width()));
    down->setPageStep(std::max(1, area.height()));
    across->setSingleStep(std::max(1, area.width() / 10));
    down->setSingleStep(std::max(1, area.height() / 10));
}

bool ScrollByArrowKey(QAbstractScrollArea& view, const QKeyEvent& event) {
    QScrollBar* across = view.horizontalScrollBar();
    QScrollBar* down = view.verticalScrollBar();
    switch (event.key()) {
        case Qt::Key_Left:
            across->setValue(across->value() - kArrowStep);
            return true;
        case Qt::Key_Right:
            across->setValue(across->value() + kArrowStep);
            return true;
        case Qt::Key_Up:
            down->setValue(down->value() - kArrowStep);
            return true;
        case Qt::Key_Down:
            down->setValue(down->value() + kArrowStep);
            return true;
        default:
            return false;
    }
}

void PrintWithDialog(QWidget& parent, const DialogRunner& run, const PagePrint& print) {
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, &parent);
    dialog.setMinMax(1, 1);
    if (RunDialog(run, dialog) == QDialog::Accepted) print(printer);
}

void PrintDirect(QPrinter* printer, Messages& messages, const PagePrint& print) {
    if (printer) {
        print(*printer);
        return;
    }
    QPrinter defaultPrinter(QPrinter::HighResolution);
    if (!defaultPrinter.isValid()) {
        messages.Show("Принтер не найден.", MsgIcon::Error);
        return;
    }
    print(defaultPrinter);
}

void PrintPreview(QWidget& parent, const DialogRunner& run, const PagePrint& print) {
    QPrinter printer(QPrinter::HighResolution);
    QPrintPreviewDialog preview(&printer, &parent);
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &parent,
                     [&print](QPrinter* p) { print(*p); });
    RunDialog(run, preview);
}

}  // namespace teplix
