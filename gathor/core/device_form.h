// What the device dialog "Свойства" shows of a "Devices" row and how its controls go back into
// the row: the speed as an index into the six speeds, the link type, tone or pulse dialling,
// hourly or daily polling (QueryHour 25 means hourly) and the one retry count both retry
// fields edit.
#pragma once

#include <QString>
#include <QStringList>

#include "gathor/core/device_database.h"

namespace gathor {

inline constexpr int kHourlyQueryHour = 25;

struct DeviceForm {
    QString deviceId;
    QString abonent;
    QString address;
    QString port;  // an editable list: "COM1" .. "COM16" or what was typed
    int baudIndex = 0;
    QString linkType = QStringLiteral("SERIAL");
    QString phone;
    bool pulse = false;  // "Импульс"; "Тон" otherwise
    bool hourly = true;  // "Ежечасно"; "Ежедневно" otherwise
    int hour = 0;        // the daily hour field
    int minute = 0;
    int retry = 3;
};

// "COM1" .. "COM16"; "9600" .. "115200"; "SERIAL", "MODEM".
QStringList DevicePortChoices();
QStringList DeviceBaudChoices();
QStringList DeviceLinkChoices();

// The dialog's preset for a row: tone when Pulse <= 0, daily when QueryHour is an hour of the
// day (shown in the daily field), a speed not among the six shown as the first.
DeviceForm FormFromRow(const DeviceRow& row);
// The row the dialog posts: `original` with the controls' values; QueryHour 25 for hourly
// polling, Pulse 1 or 0. DeviceID is taken only when `adding` (it is fixed once the row exists).
DeviceRow RowFromForm(const DeviceForm& form, const DeviceRow& original, bool adding);

}  // namespace gathor
