#include "gathor/core/station.h"

#include <QRegularExpression>
#include <QSysInfo>

#include "gathor/core/poll_task.h"

namespace gathor {
namespace {

// "COM5", "com5" or "5".
std::optional<int> PortOfItem(const QString& item) {
    if (const auto named = ComPortResolver::ParsePortName(item.toStdString())) return named;
    bool ok = false;
    const int number = item.toInt(&ok, 10);
    if (ok && number >= 0 && number <= ComPortResolver::kLastPort) return number;
    return std::nullopt;
}

}  // namespace

bool StationPorts::Covers(const DeviceRow& row) const {
    if (!ports) return true;
    const auto port = PortNumberOf(row.port);
    return port && ports->contains(static_cast<int>(*port));
}

QString StationPorts::Describe() const {
    if (!ports) return {};
    QStringList names;
    for (int port : *ports) names << QStringLiteral("COM%1").arg(port);
    return names.join(QStringLiteral(", "));
}

StationPorts StationPortsOf(const Settings& settings, const ComPortResolver& resolver,
                            bool serverDatabase) {
    StationPorts station;
    static const QRegularExpression separators(QStringLiteral("[,;\\s]+"));
    const QStringList items = settings.stationPorts.split(separators, Qt::SkipEmptyParts);
    if (!items.isEmpty()) {
        station.ports.emplace();
        for (const QString& item : items) {
            if (const auto port = PortOfItem(item))
                station.ports->insert(*port);
            else
                station.refused << item;
        }
        return station;
    }
    if (!serverDatabase) return station;
    const std::vector<int> mapped = resolver.MappedPorts();
    if (!mapped.empty()) station.ports.emplace(mapped.begin(), mapped.end());
    return station;
}

QString StationNameOf(const Settings& settings) {
    const QString name = settings.stationName.trimmed();
    return name.isEmpty() ? QSysInfo::machineHostName() : name;
}

std::vector<DeviceRow> StationRows(const std::vector<DeviceRow>& rows, const StationPorts& ports) {
    std::vector<DeviceRow> own;
    for (const DeviceRow& row : rows)
        if (ports.Covers(row)) own.push_back(row);
    return own;
}

}  // namespace gathor
