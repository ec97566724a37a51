#include "gathor/core/modem_profiles.h"

#include "gathor/link/baud_rates.h"

namespace gathor {

std::vector<ModemMenuItem> ModemMenuItems(const std::array<TModemInit, 9>& profiles) {
    std::vector<ModemMenuItem> items;
    for (std::size_t i = 0; i < profiles.size(); ++i)
        if (profiles[i].enabled) items.push_back({static_cast<int>(i) + 1, profiles[i].name});
    return items;
}

bool RunModemProfile(int number, const Settings& settings, OperatingState& state,
                     TkvxCustomComPort& port, LogSink& log, Messages& messages, WaitWatch& watch) {
    if (number < 1 || number > static_cast<int>(settings.modemProfiles.size())) return false;
    const TModemInit& profile = settings.modemProfiles[static_cast<std::size_t>(number - 1)];
    if (!profile.enabled || state.SessionOrAutoRunning()) return false;
    // The window stays responsive between the lines; meanwhile nothing else may take the port.
    state.SetBusyState();
    InitModemProfile(port, profile, settings.port, BaudRateOfIndex(settings.baud), log, messages,
                     watch);
    state.SetIdleState();
    return true;
}

}  // namespace gathor
