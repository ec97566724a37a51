// gathor-cli devices: the meter list, one tab-separated line per meter, sorted by number.
#include <ostream>

#include "cli_environment.h"
#include "gathor/core/message_log.h"

namespace gathor::cli {
namespace {

int RunDevices(const std::vector<std::string>& args, Io& io) {
    if (!args.empty()) return UsageError(io, "devices", "лишний аргумент «" + args[0] + "»");
    CliEnvironment env(io);
    if (!env.OpenDatabase()) return 1;
    io.out << "DeviceID\tAbonent\tAddress\tPort\tBaud\tLinkType\tPhone\tPulse\tLastChecked\tQueryHo"
              "ur\tQueryMinute\t"
              "QueryRetry\tTableName\n";
    for (const DeviceRow& r : env.db->Devices()) {
        const QString checked = r.lastChecked ? FormatPcDateTime(*r.lastChecked) : QString();
        io.out << QStringList({r.deviceId, r.abonent, r.address, r.port, r.baud, r.linkType,
                               r.phone, QString::number(r.pulse), checked,
                               QString::number(r.queryHour), QString::number(r.queryMinute),
                               QString::number(r.queryRetry), r.tableName})
                      .join(u'\t')
                      .toStdString()
               << "\n";
    }
    return 0;
}

}  // namespace

GATHOR_CLI_COMMAND(devices, "devices",
                   "Список приборов: по строке на прибор, поля через табуляцию, по номеру.\n",
                   RunDevices);

}  // namespace gathor::cli
