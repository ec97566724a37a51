// gathor-cli ports: the serial ports of this machine and the COM numbers that reach them.
#include <ostream>

#include "cli_polling.h"
#include "platform/serial_ports.h"

namespace gathor::cli {
namespace {

constexpr const char* kUsage = "ports";
constexpr const char* kHelp =
    "Последовательные порты компьютера и номера COM, которые на них указывают.\n"
    "По строке на порт: номер COM (раздел [Ports] настроек или /dev/ttyS<n-1>), путь\n"
    "устройства, описание USB-адаптера и можно ли открыть порт сейчас (нет прав — в какую\n"
    "группу вступить; занят другой программой).\n";

int RunPorts(const std::vector<std::string>& args, Io& io) {
    if (!args.empty()) return UsageError(io, kUsage, "лишний аргумент «" + args[0] + "»");
    const auto ports = platform::ListSerialPorts(ResolverFromSettings(io.iniPath));
    if (ports.empty()) io.err << "gathor-cli: последовательных портов не найдено\n";
    for (const auto& port : ports) io.out << platform::DescribeSerialPort(port) << "\n";
    return io.out.good() ? kExitOk : kExitFailed;
}

}  // namespace

GATHOR_CLI_COMMAND(ports, kUsage, kHelp, RunPorts);

}  // namespace gathor::cli
