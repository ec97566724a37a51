// The terminal window's work: connecting the chosen port at the chosen speed, the command line
// with its history, the output, and the controller's command help. The window only places the
// widgets and shows what this tells it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gathor/base/platform_names.h"
#include "gathor/core/settings.h"
#include "gathor/core/terminal_modem.h"

namespace gathor {

// What the terminal shows.
class TerminalView {
  public:
    virtual ~TerminalView() = default;
    virtual void AppendOutput(const std::string& line) = 0;
    virtual void ClearOutput() = 0;
    virtual void ShowHistory(const std::vector<std::string>& history) = 0;
    virtual void ClearCommandLine() = 0;
    // Connect enabled when not connected, disconnect when connected; focus to the command line
    // on connecting.
    virtual void ShowConnected(bool connected) = 0;
};

// What the terminal stands on: its own port (never the main window's component).
struct TerminalEnvironment {
    SerialLineOpener& opener;
    const ComPortResolver& resolver;
    Clock& clock;
    UiDispatcher& dispatcher;  // hands received lines to the user-interface thread
    Messages& messages;
};

class Terminal {
  public:
    static constexpr int kPortCount = 16;  // the port list: COM1 .. COM16
    // The longest command line: with its CR it is one write of at most 255 bytes.
    static constexpr int kMaxLineBytes = 254;

    Terminal(const TerminalEnvironment& environment, TerminalView& view);
    ~Terminal();  // closes the port

    // The connect button: COM<portNumber> at BaudRates[speedIndex]. False, with the message
    // "Ошибка инициализации COM порта.", when the port does not open.
    bool Connect(int portNumber, int speedIndex);
    // The disconnect button, and closing the window.
    void Disconnect();
    bool Connected() const { return connected_; }

    // Enter in the command line (UTF-8 text as typed).
    void Enter(const std::string& line);
    // Escape in the command line.
    void Escape();
    // The clear button: output and history.
    void Clear();
    // The help button.
    void Help();

    const std::vector<std::string>& History() const { return history_; }
    TModem& Modem() { return modem_; }

  private:
    TerminalEnvironment environment_;
    TerminalView& view_;
    TRecvTread reader_;
    TModem modem_;
    bool connected_ = false;
    std::vector<std::string> history_;
};

// The help lines of the controller's commands, as the help button appends them.
const std::vector<std::string>& ControllerHelpLines();

// The port list position (0 = COM1) and speed list position the window opens with: the
// manual-poll port and speed, kept inside the lists.
int TerminalPortIndex(const Settings& settings);
int TerminalSpeedIndex(const Settings& settings);

}  // namespace gathor
