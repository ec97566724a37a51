#include "gathor/core/ui/log_pane.h"

#include <QApplication>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QStyle>
#include <QVBoxLayout>

namespace gathor {
namespace {

constexpr int kFlushMs = 40;

QToolButton* SmallButton(QWidget* parent, const char* name, QStyle::StandardPixmap icon,
                         const QString& hint) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setIcon(parent->style()->standardIcon(icon));
    b->setIconSize({14, 14});
    b->setFixedSize(19, 19);
    b->setToolTip(hint);
    b->setAutoRaise(true);
    return b;
}

}  // namespace

TLogPane::TLogPane(QWidget* parent) : QGroupBox(QStringLiteral("Сообщения"), parent) {
    setObjectName(QStringLiteral("LogFrame"));
    memo_ = new QPlainTextEdit(this);
    memo_->setObjectName(QStringLiteral("LogMemo"));
    memo_->setReadOnly(true);
    memo_->setLineWrapMode(QPlainTextEdit::NoWrap);
    memo_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    memo_->setMinimumHeight(20);

    clear_ = SmallButton(this, "BClearLog", QStyle::SP_DialogResetButton,
                         QStringLiteral("Очистить окно протокола"));
    save_ = SmallButton(this, "BSaveLog", QStyle::SP_DialogSaveButton,
                        QStringLiteral("Сохранить протокол в файл"));
    options_ = SmallButton(this, "BLogOptions", QStyle::SP_FileDialogDetailedView,
                           QStringLiteral("Настройки протокола"));
    flush_.setSingleShot(true);
    flush_.setInterval(kFlushMs);
    connect(&flush_, &QTimer::timeout, this, &TLogPane::ShowPending);
    busy_ = new TBusyPicture(this);
    busy_->setVisible(false);

    // The buttons stand in one column that fits the frame's least height of 80 pixels; the
    // busy picture stands beside them.
    auto* buttons = new QVBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(0);
    buttons->addWidget(clear_);
    buttons->addWidget(save_);
    buttons->addWidget(options_);
    buttons->addStretch(1);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 0, 4, 4);
    row->setSpacing(3);
    row->addWidget(memo_, 1);
    row->addWidget(busy_, 0, Qt::AlignTop);
    row->addLayout(buttons);
}

void TLogPane::LineAdded(const QString& line) {
    pending_.append(line);
    if (!flush_.isActive()) flush_.start();
}

void TLogPane::ShowPending() {
    flush_.stop();
    if (pending_.isEmpty()) return;
    memo_->appendPlainText(pending_.join(u'\n'));
    pending_.clear();
}

void TLogPane::Cleared() {
    pending_.clear();
    flush_.stop();
    memo_->clear();
}

void TLogPane::ProcessMessages() {
    QApplication::processEvents();
}

void TLogPane::mouseDoubleClickEvent(QMouseEvent* event) {
    emit DoubleClicked();
    event->accept();
}

}  // namespace gathor
