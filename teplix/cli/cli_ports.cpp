// teplix-cli ports: the serial ports of this machine and the COM numbers that reach them.
#include <ostream>

#include "cli_command.h"
#include "platform/serial_ports.h"
#include "teplix/shell/settings_store.h"

namespace teplix::cli {
namespace {

constexpr const char* kUsage = "ports";
constexpr const char* kHelp =
    "Последовательные порты компьютера и номера COM, которые на них указывают.\n"
    "По строке на порт: номер COM (раздел [Ports] настроек Teplix или /dev/ttyS<n-1>), путь\n"
    "устройства, описание USB-адаптера и можно ли открыть порт сейчас (нет прав — в какую\n"
    "группу вступить; занят другой программой).\n";

int RunPorts(const std::vector<std::string>& args, Io& io) {
    if (!args.empty()) return UsageError(io, kUsage, "лишний аргумент «" + args[0] + "»");
    const auto ports = platform::ListSerialPorts(ReadPortMapping(*OpenTeplixSettings()));
    if (ports.empty()) io.err << "teplix-cli: последовательных портов не найдено\n";
    for (const auto& port : ports) io.out << platform::DescribeSerialPort(port) << "\n";
    return io.out.good() ? kExitOk : kExitFailed;
}

}  // namespace

TEPLIX_CLI_COMMAND(ports, kUsage, kHelp, RunPorts);

}  // namespace teplix::cli
