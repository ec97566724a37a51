// One polling station among several Gathor PCs on one database: its name, which is kept with
// every meter it stores, and the ports whose meters it polls. The ports are those named in
// [Station] Ports; else, on a server database that other stations share, those that [Ports]
// maps; else every port. A database file serves one station, which polls every meter as it
// always has, whatever [Ports] maps.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <set>
#include <vector>

#include "gathor/base/platform_names.h"
#include "gathor/core/device_database.h"
#include "gathor/core/settings.h"

namespace gathor {

struct StationPorts {
    std::optional<std::set<int>> ports;  // nothing: every port
    QStringList refused;                 // items of [Station] Ports that name no port

    // Whether a meter's Port text names one of the station's ports.
    bool Covers(const DeviceRow& row) const;
    // "COM1, COM5".
    QString Describe() const;
};

StationPorts StationPortsOf(const Settings& settings, const ComPortResolver& resolver,
                            bool serverDatabase);

// [Station] Name, else the PC's host name.
QString StationNameOf(const Settings& settings);

// The meters this station polls, in list order.
std::vector<DeviceRow> StationRows(const std::vector<DeviceRow>& rows, const StationPorts& ports);

}  // namespace gathor
