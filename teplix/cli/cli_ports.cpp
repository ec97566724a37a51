// teplix-cli ports: the serial ports of this machine and the COM numbers that reach them.
#include <ostream>

#include "cli_command.h"
#include "platform/serial_ports.h"
#include "teplix/shell/settings_store.h"

namespace teplix::cli {
namespace {

constexpr const char* kUsage = "ports";
constexpr const char* kHelp =
    "Последовательные порты компьютера: номер COM, который на него указывает (раздел\n"
    "[Ports] настроек Teplix или /dev/ttyS<n-1>), путь устройства, описание USB-адаптера\n"
    "и можно ли открыть порт сейчас (нет прав — в какую группу вступить; занят другой\n"
    "программой).\n";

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
