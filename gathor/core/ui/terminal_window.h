// The terminal window "Терминал": a tool bar with the port and speed lists and the connect,
// disconnect, clear and help buttons, the output, and the command line with its history.
#pragma once

#include <QComboBox>
#include <QDialog>
#include <QPlainTextEdit>
#include <QToolButton>

#include "gathor/core/settings.h"
#include "gathor/core/terminal.h"
#include "platform/serial_ports.h"

namespace gathor {

class TTerminalFrm final : public QDialog, public TerminalView {
    Q_OBJECT
  public:
    // Opens at the parent's position and size, the lists on the manual-poll port and speed;
    // `ports` lists the present ports for the port list's drop-down.
    TTerminalFrm(const Settings& settings, const TerminalEnvironment& environment,
                 platform::ComPortLister ports, QWidget* parent = nullptr);
    ~TTerminalFrm() override;

    // TerminalView
    void AppendOutput(const std::string& line) override;
    void ClearOutput() override;
    void ShowHistory(const std::vector<std::string>& history) override;
    void ClearCommandLine() override;
    void ShowConnected(bool connected) override;

    Terminal& Core() { return *terminal_; }
    QComboBox* PortList() const { return ports_; }
    QComboBox* SpeedList() const { return speeds_; }
    QComboBox* CommandLine() const { return command_; }
    QPlainTextEdit* Output() const { return output_; }
    QToolButton* ConnectButton() const { return connect_; }
    QToolButton* DisconnectButton() const { return disconnect_; }
    QToolButton* ClearButton() const { return clear_; }
    QToolButton* HelpButton() const { return help_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void done(int result) override;  // the window closes: the port first

  private:
    QToolButton* NewButton(const char* name, const QString& text, const QString& hint);

    QComboBox* ports_;
    QComboBox* speeds_;
    QToolButton* connect_;
    QToolButton* disconnect_;
    QToolButton* clear_;
    QToolButton* help_;
    QPlainTextEdit* output_;
    QComboBox* command_;
    std::unique_ptr<Terminal> terminal_;
    bool mouseSelecting_ = false;  // the left button went down in the output
};

}  // namespace gathor
