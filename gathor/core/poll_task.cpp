#include "gathor/core/poll_task.h"

#include <algorithm>
#include <map>

namespace gathor {
namespace {

// A decimal integer, surrounding blanks allowed; nothing for anything else.
std::optional<long long> IntegerOf(const QString& text) {
    bool ok = false;
    const long long value = text.trimmed().toLongLong(&ok, 10);
    if (!ok) return std::nullopt;
    return value;
}

std::uint8_t Byte(int value) {
    return static_cast<std::uint8_t>(std::clamp(value, 0, 255));
}

}  // namespace

std::optional<long long> PortNumberOf(const QString& portText) {
    QString text = portText.toUpper();
    if (const qsizetype at = text.indexOf(QStringLiteral("COM")); at >= 0) text.remove(at, 3);
    return IntegerOf(text);
}

int BuildTaskList(const std::vector<DeviceRow>& rows, const DateTime& now, PollTaskTable& table) {
    table.rowCount = 0;
    if (rows.empty()) return 0;
    for (PollTask& task : table.tasks) task = PollTask{};
    const std::size_t count = std::min<std::size_t>(rows.size(), kMaxPollTasks);
    int active = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const DeviceRow& row = rows[i];
        PollTask& task = table.tasks[i];
        task.active = true;
        task.retry = 0;
        task.QueryRetry = Byte(row.queryRetry);
        task.DeviceID = row.deviceId.left(16).toStdString();
        if (task.DeviceID.empty()) task.active = false;
        task.LastChecked = row.lastChecked;
        // A port number beyond a byte would name another port than the row's: refused.
        const auto port = PortNumberOf(row.port);
        if (!port || *port <= 0 || *port > 255)
            task.active = false;
        else
            task.port = static_cast<std::uint8_t>(*port);
        const auto baud = IntegerOf(row.baud);
        if (!baud || *baud <= 0 || *baud > 0xFFFFFFFFLL)
            task.active = false;
        else
            task.baud = static_cast<std::uint32_t>(*baud);
        task.QueryHour = Byte(row.queryHour);
        task.QueryMinute = Byte(std::min(row.queryMinute, 59));
        task.hourly = task.QueryHour > 23;
        task.NextQuery = now;
        task.useModem = !row.linkType.toUpper().contains(QStringLiteral("SERIAL"));
        if (task.useModem) {
            task.Phone = row.phone.left(64).toStdString();
            if (task.Phone.empty()) task.active = false;
            task.pulse = row.pulse != 0;
        }
        if (task.active) ++active;
    }
    table.rowCount = static_cast<int>(count);
    return active;
}

DateTime NextSlot(const PollTask& task, const DateTime& t) {
    DateTime slot = t;
    slot.minute = task.QueryMinute;
    if (task.hourly) return slot.AddHours(1);
    slot.hour = task.QueryHour;
    return slot.AddDays(1);
}

TaskShare WholeTable(const PollTaskTable& table) {
    TaskShare share;
    for (int number = 1; number <= table.rowCount; ++number) share.numbers.push_back(number);
    return share;
}

std::vector<TaskShare> SharesByPort(const PollTaskTable& table) {
    std::map<int, TaskShare> byPort;
    for (int number = 1; number <= table.rowCount; ++number) {
        const PollTask& task = table.Task(number);
        if (!task.active) continue;
        TaskShare& share = byPort[task.port];
        share.port = task.port;
        share.numbers.push_back(number);
    }
    std::vector<TaskShare> shares;
    for (auto& [port, share] : byPort) shares.push_back(std::move(share));
    return shares;
}

int FindTask(PollTaskTable& table, TaskShare& share, const DateTime& now) {
    auto due = [&](const PollTask& t) { return t.active && !(now < t.NextQuery); };
    const std::vector<int>& numbers = share.numbers;
    const int count = static_cast<int>(numbers.size());
    if (count == 0) return 0;
    const auto last = std::find(numbers.begin(), numbers.end(), share.lastChosen);
    const int start = last == numbers.end() ? 0 : static_cast<int>(last - numbers.begin()) + 1;
    auto entry = [&](int k) { return numbers[static_cast<std::size_t>((start + k) % count)]; };
    int chosenAt = -1;
    for (int k = 0; k < count; ++k) {
        PollTask& task = table.Task(entry(k));
        if (!due(task)) continue;
        if (task.retry < task.QueryRetry) {
            chosenAt = k;
            break;
        }
        task.NextQuery = NextSlot(task, now);  // attempts used up: the slot is given up
        task.retry = 0;
    }
    if (chosenAt < 0) return 0;
    int chosen = entry(chosenAt);
    if (const std::uint8_t failures = table.Task(chosen).retry; failures > 0) {
        for (int k = chosenAt + 1; k < count; ++k) {
            const PollTask& task = table.Task(entry(k));
            if (due(task) && task.retry < task.QueryRetry && task.retry < failures) {
                chosen = entry(k);
                break;
            }
        }
    }
    share.lastChosen = chosen;
    return chosen;
}

ManualPollSettings DeviceLinkOf(const DeviceRow& row) {
    ManualPollSettings link;
    const auto port = PortNumberOf(row.port);
    link.port = port ? static_cast<int>(std::clamp<long long>(*port, 1, 16)) : 1;
    const QString baud = row.baud;
    link.baud = baud == u"19200"    ? 1
                : baud == u"28800"  ? 2
                : baud == u"38400"  ? 3
                : baud == u"57600"  ? 4
                : baud == u"115200" ? 5
                                    : 0;
    link.useModem = row.linkType.toUpper() == u"MODEM";
    link.pulse = row.pulse > 0;
    link.init.clear();
    link.phone = row.phone.toUpper();
    return link;
}

}  // namespace gathor
