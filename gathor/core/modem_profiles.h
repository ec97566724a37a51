// The modem menu "Инициализация": one item per enabled profile, and the initialisation an item
// runs on the main window's port with the manual-poll port and speed.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "gathor/base/log_sink.h"
#include "gathor/base/platform_names.h"
#include "gathor/core/operating_state.h"
#include "gathor/core/settings.h"
#include "gathor/link/kvx_com_port.h"
#include "gathor/link/modem_control.h"

namespace gathor {

struct ModemMenuItem {
    int number;           // profile 1..9
    std::string caption;  // the profile's name
    friend bool operator==(const ModemMenuItem&, const ModemMenuItem&) = default;
};

// The items "Модем 1" .. "Модем 9" that remain: the enabled profiles, named, in number order.
std::vector<ModemMenuItem> ModemMenuItems(const std::array<TModemInit, 9>& profiles);

// The menu item of profile `number`: sends its lines on `port`. It works on the manual-poll
// port, so it runs as a manual operation (busy state) and does nothing while a session or
// automatic polling runs. False when it did not run.
bool RunModemProfile(int number, const Settings& settings, OperatingState& state,
                     TkvxCustomComPort& port, LogSink& log, Messages& messages, WaitWatch& watch);

}  // namespace gathor
