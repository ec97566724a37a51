#include "gathor/core/ui/terminal_window.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

#include "gathor/link/baud_rates.h"
#include "platform/ui/port_choosers.h"

namespace gathor {
namespace {

QFont TerminalFont() {
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    font.setBold(true);
    return font;
}

}  // namespace

TTerminalFrm::TTerminalFrm(const Settings& settings, const TerminalEnvironment& environment,
                           platform::ComPortLister ports, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("TerminalFrm"));
    setWindowTitle(QStringLiteral("Терминал"));
    setModal(true);
    if (parent)
        setGeometry(parent->window()->geometry());
    else
        resize(800, 560);

    auto* bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("TerminalToolBar"));
    ports_ = new platform::PortComboBox(std::move(ports), bar);
    ports_->setObjectName(QStringLiteral("PortList"));
    for (int n = 1; n <= Terminal::kPortCount; ++n) ports_->addItem(QStringLiteral("COM%1").arg(n));
    ports_->setCurrentIndex(TerminalPortIndex(settings));
    ports_->setToolTip(QStringLiteral("Порт"));
    speeds_ = new QComboBox(bar);
    speeds_->setObjectName(QStringLiteral("SpeedList"));
    for (std::uint32_t baud : BaudRates) speeds_->addItem(QString::number(baud));
    speeds_->setCurrentIndex(TerminalSpeedIndex(settings));
    speeds_->setToolTip(QStringLiteral("Скорость"));
    bar->addWidget(ports_);
    bar->addWidget(speeds_);
    bar->addSeparator();
    connect_ = NewButton("ConnectButton", QStringLiteral("Подключить"),
                         QStringLiteral("Открыть выбранный порт"));
    disconnect_ =
        NewButton("DisconnectButton", QStringLiteral("Отключить"), QStringLiteral("Закрыть порт"));
    clear_ = NewButton("ClearButton", QStringLiteral("Очистить"),
                       QStringLiteral("Очистить окно и список команд"));
    help_ = NewButton("HelpButton", QStringLiteral("Команды I-7188"),
                      QStringLiteral("Показать команды контроллера"));
    for (QToolButton* button : {connect_, disconnect_, clear_, help_}) bar->addWidget(button);

    output_ = new QPlainTextEdit(this);
    output_->setObjectName(QStringLiteral("Output"));
    output_->setReadOnly(true);
    output_->setFont(TerminalFont());
    output_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // A selection made with the mouse goes to the clipboard while it is being made.
    output_->viewport()->installEventFilter(this);
    connect(output_, &QPlainTextEdit::selectionChanged, this, [this] {
        if (mouseSelecting_ && output_->textCursor().hasSelection()) output_->copy();
    });

    command_ = new QComboBox(this);
    command_->setObjectName(QStringLiteral("CommandLine"));
    command_->setEditable(true);
    command_->setInsertPolicy(QComboBox::NoInsert);
    command_->setFont(TerminalFont());
    command_->lineEdit()->setMaxLength(Terminal::kMaxLineBytes);
    command_->lineEdit()->installEventFilter(this);

    auto* status = new QStatusBar(this);
    status->setObjectName(QStringLiteral("StatusBar"));
    status->setSizeGripEnabled(false);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(bar);
    layout->addWidget(output_, 1);
    layout->addWidget(command_);
    layout->addWidget(status);

    terminal_ = std::make_unique<Terminal>(environment, *this);
    connect(connect_, &QToolButton::clicked, this,
            [this] { terminal_->Connect(ports_->currentIndex() + 1, speeds_->currentIndex()); });
    connect(disconnect_, &QToolButton::clicked, this, [this] { terminal_->Disconnect(); });
    connect(clear_, &QToolButton::clicked, this, [this] { terminal_->Clear(); });
    connect(help_, &QToolButton::clicked, this, [this] { terminal_->Help(); });
    ShowConnected(false);
}

TTerminalFrm::~TTerminalFrm() {
    terminal_.reset();  // closes the port while the output still exists
}

QToolButton* TTerminalFrm::NewButton(const char* name, const QString& text, const QString& hint) {
    auto* button = new QToolButton(this);
    button->setObjectName(QLatin1String(name));
    button->setText(text);
    button->setToolTip(hint);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return button;
}

void TTerminalFrm::AppendOutput(const std::string& line) {
    output_->appendPlainText(QString::fromStdString(line));
    output_->verticalScrollBar()->setValue(output_->verticalScrollBar()->maximum());
}

void TTerminalFrm::ClearOutput() {
    output_->clear();
}

void TTerminalFrm::ShowHistory(const std::vector<std::string>& history) {
    const QString typed = command_->currentText();
    command_->clear();
    for (const std::string& line : history) command_->addItem(QString::fromStdString(line));
    command_->setEditText(typed);
}

void TTerminalFrm::ClearCommandLine() {
    command_->setEditText(QString());
}

void TTerminalFrm::ShowConnected(bool connected) {
    connect_->setEnabled(!connected);
    disconnect_->setEnabled(connected);
    ports_->setEnabled(!connected);
    speeds_->setEnabled(!connected);
    if (connected) command_->setFocus();
}

bool TTerminalFrm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == output_->viewport()) {
        if (event->type() == QEvent::MouseButtonPress)
            mouseSelecting_ = static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
        else if (event->type() == QEvent::MouseButtonRelease)
            mouseSelecting_ = false;
    }
    if (watched == command_->lineEdit() && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            terminal_->Enter(command_->currentText().toStdString());
            return true;
        }
        if (key == Qt::Key_Escape) {
            terminal_->Escape();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TTerminalFrm::keyPressEvent(QKeyEvent* event) {
    // The terminal closes by its window button only: Escape and Enter belong to the command line.
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return ||
        event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TTerminalFrm::done(int result) {
    terminal_->Disconnect();
    QDialog::done(result);
}

}  // namespace gathor
