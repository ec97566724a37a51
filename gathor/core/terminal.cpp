#include "gathor/core/terminal.h"

#include <QStringEncoder>
#include <algorithm>

#include "gathor/link/baud_rates.h"

namespace gathor {
namespace {

// What is typed goes on the line as the Windows code page has it.
std::string LineBytesOf(const std::string& text) {
    QStringEncoder encoder("windows-1251");
    const QByteArray bytes = encoder(QString::fromStdString(text));
    return bytes.toStdString();
}

}  // namespace

Terminal::Terminal(const TerminalEnvironment& environment, TerminalView& view)
    : environment_(environment),
      view_(view),
      reader_(environment.clock, environment.dispatcher,
              [this](const std::string& line) { view_.AppendOutput(line); }),
      modem_(environment.opener, environment.resolver, reader_) {}

Terminal::~Terminal() {
    Disconnect();
}

bool Terminal::Connect(int portNumber, int speedIndex) {
    if (connected_) return true;
    if (modem_.Open(portNumber, BaudRateOfIndex(speedIndex)) != TModem::kDone) {
        environment_.messages.Show("Ошибка инициализации COM порта.", "Ошибка", MsgIcon::Error);
        return false;
    }
    connected_ = true;
    view_.ShowConnected(true);
    return true;
}

void Terminal::Disconnect() {
    if (!connected_) return;
    modem_.Close();
    connected_ = false;
    view_.ShowConnected(false);
}

void Terminal::Enter(const std::string& line) {
    if (connected_ && !line.empty()) {
        if (std::find(history_.begin(), history_.end(), line) == history_.end()) {
            history_.push_back(line);
            view_.ShowHistory(history_);
        }
        view_.AppendOutput("->" + line);
        modem_.Send(LineBytesOf(line));
    }
    view_.ClearCommandLine();
}

void Terminal::Escape() {
    view_.ClearCommandLine();
}

void Terminal::Clear() {
    view_.ClearOutput();
    history_.clear();
    view_.ShowHistory(history_);
}

void Terminal::Help() {
    for (const std::string& line : ControllerHelpLines()) view_.AppendOutput(line);
}

const std::vector<std::string>& ControllerHelpLines() {
    static const std::vector<std::string> lines = {
        " ",
        " ********************************************************************",
        " *                  К О М А Н Д Ы      I 7 1 8 8                    *",
        " ********************************************************************",
        " ",
        " GETSTATUS - получить статус опроса прибора , время и дату",
        " GETBUF X N [TEXT] - прочитать N блоков, начиная с X из буфера текущих и статистики",
        " ",
        " DREADFLASH X N [TEXT] - чтение N 256-байтных блоков из Flash прибора",
        " DREADHEADERS N - чтение N-го блока заголовков из прибора",
        " GETDBUF [TEXT] - получить содержимое дополнительного буфера",
        " ",
    };
    return lines;
}

int TerminalPortIndex(const Settings& settings) {
    return std::clamp(settings.port, 1, Terminal::kPortCount) - 1;
}

int TerminalSpeedIndex(const Settings& settings) {
    return std::clamp(settings.baud, 0, static_cast<int>(BaudRates.size()) - 1);
}

}  // namespace gathor
