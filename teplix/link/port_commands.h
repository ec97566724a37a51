// The frame's three operations on the port, the only way the rest of the program changes it;
// they keep the status bar's port, speed and address panes current.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "teplix/base/platform_names.h"
#include "teplix/link/meter_port.h"

namespace teplix {

class StatusPanes {
  public:
    virtual ~StatusPanes() = default;
    // Pane 1 port, 2 speed, 3 address.
    virtual void SetPaneText(int pane, const std::string& text) = 0;
};

class PortCommands {
  public:
    PortCommands(CMeterPort& port, Messages& messages, StatusPanes& panes)
        : port_(port), messages_(messages), panes_(panes) {}

    // While it answers true, the port is owned by an exchange and stays as it is.
    void SetBusyQuery(std::function<bool()> busy) { busy_ = std::move(busy); }
    // Called with every new address (the settings' process-wide copy follows it).
    void SetAddressListener(std::function<void(int)> listener) {
        addressListener_ = std::move(listener);
    }

    void OpenSelectedPort(int portNumber);
    void ApplyBaud(std::uint32_t speed);
    void ApplyDeviceAddress(int address);

    // While an exchange owns the port: shows "Порт занят!" and answers true.
    bool RefuseWhileBusy();

    bool PortOpen() const { return portOpen_; }
    int PortNumber() const { return portNumber_; }
    std::uint32_t Speed() const { return speed_; }
    CMeterPort& Port() { return port_; }

    // " 9600 бит/с", "19200 бит/с", "38400 бит/с", otherwise one blank.
    static std::string SpeedPaneText(std::uint32_t speed);

  private:
    bool Busy() const { return busy_ && busy_(); }

    CMeterPort& port_;
    Messages& messages_;
    StatusPanes& panes_;
    std::function<bool()> busy_;
    std::function<void(int)> addressListener_;
    bool portOpen_ = false;
    int portNumber_ = 0;
    std::uint32_t speed_ = 9600;
};

}  // namespace teplix
