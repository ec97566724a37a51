// The serial ports this machine has, for the port choosers and the "ports" commands: device
// path, the COM number that reaches it, the USB adapter's description, and whether this user
// can open it now (no rights: which group to join; in use by another program).
#pragma once

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/com_port_resolver.h"

namespace platform {

enum class PortAccess { Free, NoRights, InUse, Unavailable };

struct SerialPortInfo {
    std::string path;            // "/dev/ttyUSB0"
    std::optional<int> comPort;  // the COM number that maps to it
    std::string description;     // "FTDI FT232R USB UART" where the system knows one
    PortAccess access = PortAccess::Free;
    std::string accessText;  // what to tell the user about access, in Russian
};

// Whether `path` can be opened for exchange now, with the reason when not.
SerialPortInfo ProbeSerialPort(const std::string& path, const ComPortResolver& resolver);

// Every serial device under /dev that the kernel lists as a real port (USB adapters, ACM
// modems, on-board UARTs that exist), and every [Ports] mapping, sorted by path.
std::vector<SerialPortInfo> ListSerialPorts(const ComPortResolver& resolver,
                                            const std::string& sysClassTty = "/sys/class/tty");

// One line for a person: "COM3   /dev/ttyUSB0  FTDI FT232R USB UART  свободен".
std::string DescribeSerialPort(const SerialPortInfo& port);
// The same line without its COM number: "/dev/ttyUSB0  FTDI FT232R USB UART  свободен", and
// for a port that no number reaches, how to give it one.
std::string DescribeSerialPortDevice(const SerialPortInfo& port);

// What a port chooser shows of one present port beside "COMn" (or "COM?").
struct ComPortChoice {
    std::optional<int> number;  // nothing: no COM number reaches the port yet
    std::string hint;           // DescribeSerialPortDevice
};

// The present ports in COM number order, those without a number last. A port of `heldHere`
// (the program's own open ports) that is locked is locked by this program, not another one.
std::vector<ComPortChoice> ComPortChoices(const std::vector<SerialPortInfo>& ports,
                                          const std::set<int>& heldHere = {});

// The hint of COM<number>; empty when no present port answers to that number.
std::string ComPortHint(const std::vector<ComPortChoice>& choices, int number);

// How a chooser lists the ports each time it opens; tests list a fake tree.
using ComPortLister = std::function<std::vector<ComPortChoice>()>;

}  // namespace platform
