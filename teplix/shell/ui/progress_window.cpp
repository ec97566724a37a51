#include "teplix/shell/ui/progress_window.h"

#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

#include "teplix/link/exchange_messages.h"

namespace teplix {

CProgressWindow::CProgressWindow(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      bar_(new QProgressBar(this)),
      text_(new QLabel(this)) {
    setObjectName("dialog134");
    setWindowTitle("Выполнение операции");
    setModal(false);
    bar_->setObjectName("progress1000");
    bar_->setTextVisible(false);
    text_->setObjectName("static1001");
    text_->setMinimumWidth(320);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text_);
    layout->addWidget(bar_);
    hide();
}

void CProgressWindow::ShowCentred() {
    // Step 1 and position 0 on every show, centred over the main window.
    bar_->setValue(bar_->minimum());
    adjustSize();
    if (QWidget* owner = parentWidget()) {
        const QRect frame = owner->frameGeometry();
        move(frame.center() - QPoint(width() / 2, height() / 2));
    }
    show();
    raise();
}

void CProgressWindow::Progress(int what, long long value, const std::string& text) {
    switch (what) {
        case progress::kShow:
            ShowCentred();
            break;
        case progress::kHide:
            hide();
            break;
        case progress::kStep:
            bar_->setValue(std::min(bar_->value() + 1, bar_->maximum()));
            break;
        case progress::kPosition:
            bar_->setValue(static_cast<int>(value));
            break;
        case progress::kRange:
            bar_->setRange(0, static_cast<int>(value));
            break;
        case progress::kText:
            text_->setText(QString::fromStdString(text));
            break;
        default:
            break;
    }
}

void CProgressWindow::closeEvent(QCloseEvent* event) {
    // The window stays until the frame has stopped the worker and hides it.
    event->ignore();
    if (cancel_) cancel_();
}

void CProgressWindow::reject() {
    if (cancel_) cancel_();
}

}  // namespace teplix
