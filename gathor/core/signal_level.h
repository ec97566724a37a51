// The signal-level window's work: the main window's port opened on the manual-poll port, one
// AT+CSQ reading a second, and the refusal to take a port that automatic polling uses.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "gathor/base/platform_names.h"
#include "gathor/core/poll_task.h"
#include "gathor/link/kvx_com_port.h"
#include "gathor/link/modem_control.h"

namespace gathor {

// Who else may hold a port at the moment the window opens.
struct PortUsers {
    bool manualSessionRunning = false;  // a manual session works on the main window's port
    std::vector<int> pollingPorts;      // the ports the automatic polling thread opens
};

// The COM ports of the active tasks of a running automatic poll.
std::vector<int> PollingPortsOf(const PollTaskTable& table);

// Why the window must not take COM<portNumber> now; nothing when it may.
std::optional<std::string> SignalPortRefusal(int portNumber, const ComPortResolver& resolver,
                                             const PortUsers& users);

class SignalLevel {
  public:
    // `port` is the main window's port component; `users` is asked when the window opens.
    SignalLevel(TkvxCustomComPort& port, const ComPortResolver& resolver, Messages& messages,
                int portNumber, std::uint32_t baudRate, std::function<PortUsers()> users);
    ~SignalLevel();  // closes the port

    // The window is shown: refuses a port in use, else opens it. False, after the message
    // ("Невозможно открыть COM-порт" when it does not open), when the window is to close.
    bool Open();
    // The reading shown until the first tick.
    static SignalReading Waiting() { return WaitingReading(); }
    // One timer tick.
    SignalReading Tick();
    // The window closes.
    void Close();

    static constexpr int kTickMs = 1000;

  private:
    TkvxCustomComPort& port_;
    const ComPortResolver& resolver_;
    Messages& messages_;
    int portNumber_;
    std::uint32_t baudRate_;
    std::function<PortUsers()> users_;
    bool opened_ = false;
};

}  // namespace gathor
