// The automatic polling task table: one entry per "Devices" row (at most 512), with the link,
// the schedule and the attempts of the current slot, and the rules that pick the next meter.
// Also the reading of a device row's link settings for a device-list session.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "gathor/base/platform_names.h"
#include "gathor/core/device_database.h"
#include "gathor/core/operating_state.h"

namespace gathor {

struct PollTask {
    bool active = false;
    std::string DeviceID;  // at most 16 characters
    std::optional<DateTime> LastChecked;
    DateTime NextQuery;
    bool hourly = false;  // QueryHour 24 or more
    std::uint8_t QueryHour = 0;
    std::uint8_t QueryMinute = 0;  // 0..59
    std::uint8_t QueryRetry = 0;   // attempts allowed per slot
    std::uint8_t retry = 0;        // failed attempts in the current slot
    std::uint8_t port = 0;
    std::uint32_t baud = 0;
    bool useModem = false;
    std::string Phone;  // at most 64 characters
    bool pulse = false;
};

inline constexpr int kMaxPollTasks = 512;

struct PollTaskTable {
    std::array<PollTask, kMaxPollTasks> tasks;  // numbered 1..512: tasks[number - 1]
    int rowCount = 0;                           // device rows read into the table
    int lastChosen = 0;                         // the entry chosen last, 0 before the first

    PollTask& Task(int number) { return tasks[static_cast<std::size_t>(number - 1)]; }
    const PollTask& Task(int number) const { return tasks[static_cast<std::size_t>(number - 1)]; }
};

// Fills the table from the device rows (in list order) at the moment `now`; every active entry
// is due at once. Returns the number of active entries.
int BuildTaskList(const std::vector<DeviceRow>& rows, const DateTime& now, PollTaskTable& table);

// When a task is next due after `t`: hourly at QueryMinute of the next hour, daily at
// QueryHour:QueryMinute of the next day; the seconds of `t` stay.
DateTime NextSlot(const PollTask& task, const DateTime& t);

// Picks the task to poll at `now` (0 when none is due). A due task whose attempts are used up
// is moved to its next slot on the way; a task that has failed in this slot gives way to a
// later due one with fewer failures. The search begins after the entry chosen last and goes
// round the table, so that when more meters are due than the cycles can serve, the end of the
// list is reached too.
int FindTask(PollTaskTable& table, const DateTime& now);

// The leading "COM" (any case) removed and the rest read as a decimal integer.
std::optional<long long> PortNumberOf(const QString& portText);

// The manual-poll settings a device-list session runs with: the row's port (forced into 1..16,
// not a number gives 1), speed index, link, dialling and number; no init string.
ManualPollSettings DeviceLinkOf(const DeviceRow& row);

}  // namespace gathor
