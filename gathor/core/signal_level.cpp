#include "gathor/core/signal_level.h"

#include <algorithm>

namespace gathor {

std::vector<int> PollingPortsOf(const PollTaskTable& table) {
    std::vector<int> ports;
    for (int number = 1; number <= table.rowCount; ++number) {
        const PollTask& task = table.Task(number);
        if (task.active) ports.push_back(task.port);
    }
    return ports;
}

std::optional<std::string> SignalPortRefusal(int portNumber, const ComPortResolver& resolver,
                                             const PortUsers& users) {
    const std::string port = "COM" + std::to_string(portNumber);
    if (users.manualSessionRunning) return "Порт " + port + " занят текущей операцией опроса.";
    // Two numbers may name one device through [Ports]: compare what they open.
    const std::string path = resolver.DevicePath(portNumber);
    const bool polled =
        std::any_of(users.pollingPorts.begin(), users.pollingPorts.end(),
                    [&](int polling) { return resolver.DevicePath(polling) == path; });
    if (polled)
        return "Порт " + port +
               " используется автоматическим опросом приборов. Выберите другой порт ручного "
               "опроса в настройках программы.";
    return std::nullopt;
}

SignalLevel::SignalLevel(TkvxCustomComPort& port, const ComPortResolver& resolver,
                         Messages& messages, int portNumber, std::uint32_t baudRate,
                         std::function<PortUsers()> users)
    : port_(port),
      resolver_(resolver),
      messages_(messages),
      portNumber_(portNumber),
      baudRate_(baudRate),
      users_(std::move(users)) {}

SignalLevel::~SignalLevel() {
    Close();
}

bool SignalLevel::Open() {
    if (auto refusal = SignalPortRefusal(portNumber_, resolver_, users_ ? users_() : PortUsers{})) {
        messages_.Show(*refusal, "Ошибка", MsgIcon::Error);
        return false;
    }
    if (!OpenPortNumber(port_, portNumber_, baudRate_)) {
        messages_.Show("Невозможно открыть COM-порт", "Ошибка", MsgIcon::Error);
        return false;
    }
    opened_ = true;
    return true;
}

SignalReading SignalLevel::Tick() {
    return ProbeSignal(port_);
}

void SignalLevel::Close() {
    // Only a port this window opened is closed: a refused window leaves the owner's port alone.
    if (opened_) port_.Close();
    opened_ = false;
}

}  // namespace gathor
