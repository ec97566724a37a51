#include "gathor/core/ui/signal_window.h"

#include <QVBoxLayout>

#include "gathor/link/baud_rates.h"

namespace gathor {

TSignalWindow::TSignalWindow(TkvxCustomComPort& port, const ComPortResolver& resolver,
                             Messages& messages, const Settings& settings,
                             std::function<PortUsers()> users, QWidget* parent)
    : QDialog(parent),
      signal_(port, resolver, messages, settings.port, BaudRateOfIndex(settings.baud),
              std::move(users)) {
    setObjectName(QStringLiteral("SignalWindow"));
    setWindowTitle(QStringLiteral("Уровень сигнала"));
    setModal(true);
    level_ = new QLabel(this);
    level_->setObjectName(QStringLiteral("Level"));
    level_->setAlignment(Qt::AlignCenter);
    level_->setAutoFillBackground(true);
    level_->setFrameShape(QFrame::Panel);
    level_->setFrameShadow(QFrame::Sunken);
    QFont font = level_->font();
    font.setPointSize(36);
    font.setBold(true);
    level_->setFont(font);
    level_->setMinimumSize(220, 120);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(level_);
    timer_.setSingleShot(true);
    timer_.setInterval(SignalLevel::kTickMs);
    connect(&timer_, &QTimer::timeout, this, &TSignalWindow::Tick);
}

TSignalWindow::~TSignalWindow() = default;

QColor TSignalWindow::ColourOf(SignalColour colour, const QPalette& palette) {
    switch (colour) {
        case SignalColour::Red:
            return Qt::red;
        case SignalColour::Yellow:
            return Qt::yellow;
        case SignalColour::Blue:
            return Qt::blue;
        case SignalColour::Lime:
            return QColor(0, 255, 0);
        case SignalColour::Background:
            break;
    }
    return palette.color(QPalette::Window);
}

void TSignalWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (started_) return;
    started_ = true;
    // Opened once the window is up, so that a refusal's message box has the window behind it.
    QTimer::singleShot(0, this, [this] {
        if (!signal_.Open()) {
            reject();
            return;
        }
        Show(SignalLevel::Waiting());
        timer_.start();
    });
}

void TSignalWindow::Show(const SignalReading& reading) {
    QPalette palette = level_->palette();
    const QColor back = ColourOf(reading.colour, this->palette());
    palette.setColor(QPalette::Window, back);
    palette.setColor(QPalette::WindowText, back.lightness() < 128 ? Qt::white : Qt::black);
    level_->setPalette(palette);
    level_->setText(QString::fromStdString(reading.text));
}

void TSignalWindow::Tick() {
    timer_.stop();
    Show(signal_.Tick());
    timer_.start();
}

void TSignalWindow::done(int result) {
    timer_.stop();
    signal_.Close();
    QDialog::done(result);
}

}  // namespace gathor
