#include "teplix/link/port_commands.h"

#include <cstdio>

namespace teplix {
std::string PortCommands::SpeedPaneText(std::uint32_t speed) {
    switch (speed) {
        case 9600:
            return " 9600 бит/с";
        case 19200:
            return "19200 бит/с";
        case 38400:
            return "38400 бит/с";
        default:
            return " ";
    }
}

bool PortCommands::RefuseWhileBusy() {
    if (!Busy()) return false;
    messages_.Show("Порт занят!", MsgIcon::Error);
    return true;
}

void PortCommands::OpenSelectedPort(int portNumber) {
    if (RefuseWhileBusy()) return;
    port_.Close();
    portNumber_ = 0;
    portOpen_ = false;
    if (port_.Open(portNumber, speed_, CMeterPort::kQueueSize)) {
        portNumber_ = portNumber;
        portOpen_ = true;
    } else {
        messages_.Show("Ошибка открытия порта!", MsgIcon::Error);
    }
    panes_.SetPaneText(1, "COM" + std::to_string(portNumber_));
}

void PortCommands::ApplyBaud(std::uint32_t speed) {
    if (!portOpen_ || RefuseWhileBusy()) return;
    if (!port_.SetBaud(speed)) {
        messages_.Show("Ошибка установки скорости!", MsgIcon::Error);
        return;
    }
    speed_ = speed;
    panes_.SetPaneText(2, SpeedPaneText(speed));
}

void PortCommands::ApplyDeviceAddress(int address) {
    port_.SetNetworkAddress(address);
    if (addressListener_) addressListener_(address);
    char text[32];
    std::snprintf(text, sizeof text, "%5d", address);
    panes_.SetPaneText(3, std::string(port_.PalmMode() ? "Palm: " : "Прибор: ") + text);
}

}  // namespace teplix
