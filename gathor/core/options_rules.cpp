#include "gathor/core/options_rules.h"

#include <algorithm>

#include "gathor/link/baud_rates.h"

namespace gathor {

void CorrectManualPollSettings(Settings& settings) {
    settings.baud = std::clamp(settings.baud, 0, static_cast<int>(BaudRates.size()) - 1);
    settings.port = std::clamp(settings.port, 1, kComPortCount);
}

std::optional<IntRange> OptionRange(const QString& section, const QString& key) {
    using namespace option_range;
    static const struct {
        const char* section;
        const char* key;
        IntRange range;
    } kRanges[] = {
        {"Serial", "Port", {1, kComPortCount}},
        {"Serial", "Baud", {0, static_cast<int>(BaudRates.size()) - 1}},
        {"Timings", "SerialTimeout", kTimeout},
        {"Timings", "SerialRetry", kRetry},
        {"Timings", "ModemTimeout", kTimeout},
        {"Timings", "ModemRetry", kRetry},
        {"Timings", "ModemDials", kDials},
        {"Timings", "ModemWait", kModemWait},
        {"Timings", "ThreadInterval", kThreadInterval},
        {"Query", "StartHour", kHour},
        {"Query", "StartMinute", kMinute},
        {"Query", "StopHour", kHour},
        {"Query", "StopMinute", kMinute},
        {"Log", "AutoSaveInterval", kAutoSaveInterval},
        {"Settings", "QCount", {0, 255}},
    };
    for (const auto& r : kRanges)
        if (section.compare(QLatin1String(r.section), Qt::CaseInsensitive) == 0 &&
            key.compare(QLatin1String(r.key), Qt::CaseInsensitive) == 0)
            return r.range;
    return std::nullopt;
}

std::vector<OptionEntry> OptionEntries(const Settings& s) {
    return {
        // "Общие"
        {"Settings", "Auto", s.autoStart},
        {"Settings", "Teplix", s.teplix},
        {"Serial", "Port", s.port},
        {"Serial", "Baud", s.baud},
        {"Modem", "Use", s.useModem},
        {"Modem", "Pulse", s.pulse},
        {"Modem", "Phone", s.phone},
        {"Modem", "Init", s.init},
        // "Тайминги"
        {"Timings", "SerialTimeout", s.serialTimeout},
        {"Timings", "SerialRetry", s.serialRetry},
        {"Timings", "ModemTimeout", s.modemTimeout},
        {"Timings", "ModemRetry", s.modemRetry},
        {"Timings", "ModemDials", s.modemDials},
        {"Timings", "ModemWait", s.modemWait},
        {"Query", "Start", s.queryStart},
        {"Query", "StartHour", s.startHour},
        {"Query", "StartMinute", s.startMinute},
        {"Query", "Stop", s.queryStop},
        {"Query", "StopHour", s.stopHour},
        {"Query", "StopMinute", s.stopMinute},
        {"Timings", "ThreadInterval", s.threadInterval},
        // "Протокол"
        {"Log", "Enable", s.logEnable},
        {"Log", "AutoSave", s.autoSave},
        {"Log", "AutoSaveInterval", s.autoSaveInterval},
        {"Log", "ClearOnSave", s.clearOnSave},
    };
}

bool StoreOptions(Settings& current, ProfileFile& file, const Settings& edited, QString* error) {
    for (const OptionEntry& entry : OptionEntries(edited)) {
        const QString section = QString::fromLatin1(entry.section);
        const QString key = QString::fromLatin1(entry.key);
        const bool stored = std::visit(
            [&](const auto& value) {
                return StoreSetting(current, file, section, key, value, error);
            },
            entry.value);
        if (!stored) return false;
    }
    return true;
}

}  // namespace gathor
