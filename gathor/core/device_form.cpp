#include "gathor/core/device_form.h"

#include <algorithm>

#include "gathor/core/options_rules.h"
#include "gathor/link/baud_rates.h"

namespace gathor {

QStringList DevicePortChoices() {
    QStringList ports;
    for (int n = 1; n <= kComPortCount; ++n) ports << QStringLiteral("COM%1").arg(n);
    return ports;
}

QStringList DeviceBaudChoices() {
    QStringList speeds;
    for (std::uint32_t baud : BaudRates) speeds << QString::number(baud);
    return speeds;
}

QStringList DeviceLinkChoices() {
    return {QStringLiteral("SERIAL"), QStringLiteral("MODEM")};
}

DeviceForm FormFromRow(const DeviceRow& row) {
    DeviceForm form;
    form.deviceId = row.deviceId;
    form.abonent = row.abonent;
    form.address = row.address;
    form.port = row.port;
    form.baudIndex = std::max<qsizetype>(0, DeviceBaudChoices().indexOf(row.baud.trimmed()));
    form.linkType = row.linkType.trimmed().toUpper() == QLatin1String("MODEM")
                        ? QStringLiteral("MODEM")
                        : QStringLiteral("SERIAL");
    form.phone = row.phone;
    form.pulse = row.pulse > 0;
    // 24 and above poll hourly for the scheduler, so the dialog shows them as hourly.
    form.hourly = row.queryHour > 23;
    form.hour = form.hourly ? 0 : std::clamp(row.queryHour, 0, 23);
    form.minute = std::clamp(row.queryMinute, 0, 59);
    form.retry = std::max(0, row.queryRetry);
    return form;
}

DeviceRow RowFromForm(const DeviceForm& form, const DeviceRow& original, bool adding) {
    DeviceRow row = original;
    if (adding) {
        row.deviceId = form.deviceId.trimmed();
        row.tableName = row.deviceId;
    }
    row.abonent = form.abonent;
    row.address = form.address;
    row.port = form.port.trimmed().toUpper();
    row.baud = DeviceBaudChoices().value(form.baudIndex, DeviceBaudChoices().first());
    row.linkType = form.linkType;
    row.phone = form.phone.trimmed();
    row.pulse = form.pulse ? 1 : 0;
    row.queryHour = form.hourly ? kHourlyQueryHour : form.hour;
    row.queryMinute = form.minute;
    row.queryRetry = form.retry;
    return row;
}

}  // namespace gathor
