#include "gathor/core/settings.h"

#include <QFileInfo>
#include <algorithm>
#include <variant>

namespace gathor {
namespace {

using Member =
    std::variant<QString Settings::*, bool Settings::*, int Settings::*, std::uint8_t Settings::*>;

struct KeyDef {
    const char* section;
    const char* key;
    Member member;
};

// The order in which the program reads its settings; the modem profiles come after Teplix.
constexpr KeyDef kHeadKeys[] = {
    {"Settings", "Teplix", &Settings::teplix},
};
constexpr KeyDef kTailKeys[] = {
    {"Settings", "Url", &Settings::url},
    {"Settings", "Mail", &Settings::mail},
    {"Settings", "QCount", &Settings::qCount},
    {"Serial", "Port", &Settings::port},
    {"Serial", "Baud", &Settings::baud},
    {"Modem", "Use", &Settings::useModem},
    {"Modem", "Pulse", &Settings::pulse},
    {"Modem", "Init", &Settings::init},
    {"Modem", "Phone", &Settings::phone},
    {"Settings", "Auto", &Settings::autoStart},
    {"Settings", "Debug", &Settings::debug},
    {"Log", "Enable", &Settings::logEnable},
    {"Log", "AutoSave", &Settings::autoSave},
    {"Log", "ClearOnSave", &Settings::clearOnSave},
    {"Log", "AutoSaveInterval", &Settings::autoSaveInterval},
    {"Timings", "SerialTimeout", &Settings::serialTimeout},
    {"Timings", "SerialRetry", &Settings::serialRetry},
    {"Timings", "ModemTimeout", &Settings::modemTimeout},
    {"Timings", "ModemRetry", &Settings::modemRetry},
    {"Timings", "ModemDials", &Settings::modemDials},
    {"Timings", "ModemWait", &Settings::modemWait},
    {"Timings", "ThreadInterval", &Settings::threadInterval},
    {"Timings", "PortWorkers", &Settings::portWorkers},
    {"Query", "Start", &Settings::queryStart},
    {"Query", "StartHour", &Settings::startHour},
    {"Query", "StartMinute", &Settings::startMinute},
    {"Query", "Stop", &Settings::queryStop},
    {"Query", "StopHour", &Settings::stopHour},
    {"Query", "StopMinute", &Settings::stopMinute},
    {"Station", "Name", &Settings::stationName},
    {"Station", "Ports", &Settings::stationPorts},
};

const QString kModemInit = QStringLiteral("ModemInit");

void ReadKey(const ProfileFile& file, const KeyDef& def, Settings& s) {
    const QString section = QString::fromLatin1(def.section);
    const QString key = QString::fromLatin1(def.key);
    std::visit(
        [&](auto member) {
            using T = std::remove_reference_t<decltype(s.*member)>;
            if constexpr (std::is_same_v<T, QString>) {
                s.*member = file.ReadString(section, key, s.*member);
            } else if constexpr (std::is_same_v<T, bool>) {
                s.*member = file.ReadBool(section, key, s.*member);
            } else if constexpr (std::is_same_v<T, std::uint8_t>) {
                s.*member = static_cast<std::uint8_t>(file.ReadInteger(section, key, s.*member));
            } else {
                s.*member = file.ReadInteger(section, key, s.*member);
            }
        },
        def.member);
}

void ReadModemProfiles(const ProfileFile& file, Settings& s) {
    for (int n = 1; n <= 9; ++n) {
        TModemInit& p = s.modemProfiles[n - 1];
        p.enabled = file.ReadBool(kModemInit, QStringLiteral("E%1").arg(n), p.enabled);
        p.name = file.ReadString(kModemInit, QStringLiteral("T%1").arg(n),
                                 QString::fromStdString(p.name))
                     .toStdString();
        for (int k = 1; k <= 9; ++k)
            p.commands[k - 1] =
                file.ReadString(kModemInit, QStringLiteral("S%1%2").arg(n).arg(k), {})
                    .toStdString();
    }
}

const KeyDef* FindKey(const QString& section, const QString& key) {
    auto matches = [&](const KeyDef& d) {
        return section.compare(QLatin1String(d.section), Qt::CaseInsensitive) == 0 &&
               key.compare(QLatin1String(d.key), Qt::CaseInsensitive) == 0;
    };
    for (const KeyDef& d : kHeadKeys)
        if (matches(d)) return &d;
    for (const KeyDef& d : kTailKeys)
        if (matches(d)) return &d;
    return nullptr;
}

// Applies a modem profile key (E1, T1, S11...) to `s`; false when the key is not one.
bool ApplyModemKey(Settings& s, const QString& key, const QString& value) {
    const QString k = key.toUpper();
    bool ok = false;
    if ((k.size() == 2) && (k[0] == u'E' || k[0] == u'T')) {
        const int n = k.mid(1).toInt(&ok);
        if (!ok || n < 1 || n > 9) return false;
        TModemInit& p = s.modemProfiles[n - 1];
        if (k[0] == u'E') {
            p.enabled = value.trimmed().toInt() != 0;
        } else {
            p.name = value.trimmed().toStdString();
        }
        return true;
    }
    if (k.size() == 3 && k[0] == u'S' && k[1].isDigit() && k[2].isDigit()) {
        const int n = k[1].digitValue();
        const int c = k[2].digitValue();
        if (n < 1 || c < 1) return false;
        s.modemProfiles[n - 1].commands[c - 1] = value.trimmed().toStdString();
        return true;
    }
    return false;
}

}  // namespace

Settings LoadSettings(const ProfileFile& file) {
    Settings s;
    for (const KeyDef& def : kHeadKeys) ReadKey(file, def, s);
    ReadModemProfiles(file, s);
    for (const KeyDef& def : kTailKeys) ReadKey(file, def, s);
    s.threadInterval = std::clamp(s.threadInterval, kMinThreadInterval, kMaxThreadInterval);
    return s;
}

bool StoreSetting(Settings& settings, ProfileFile& file, const QString& section, const QString& key,
                  const QString& value, QString* error) {
    Settings updated = settings;
    const KeyDef* def = FindKey(section, key);
    if (def) {
        bool valid = true;
        std::visit(
            [&](auto member) {
                using T = std::remove_reference_t<decltype(updated.*member)>;
                bool ok = false;
                const int number = value.trimmed().toInt(&ok);
                if constexpr (std::is_same_v<T, QString>) {
                    updated.*member = value.trimmed();
                } else if constexpr (std::is_same_v<T, bool>) {
                    updated.*member = number != 0;
                } else if constexpr (std::is_same_v<T, std::uint8_t>) {
                    updated.*member = static_cast<std::uint8_t>(number);
                } else {
                    updated.*member = number;
                }
                valid = ok || std::is_same_v<T, QString>;
            },
            def->member);
        if (!valid) {
            if (error)
                *error = QStringLiteral("значение параметра %1 не является целым числом: %2")
                             .arg(key, value);
            return false;
        }
    } else if (section.compare(kModemInit, Qt::CaseInsensitive) != 0 ||
               !ApplyModemKey(updated, key, value)) {
        if (error) *error = QStringLiteral("неизвестный параметр [%1] %2").arg(section, key);
        return false;
    }
    if (!file.WriteString(def ? QString::fromLatin1(def->section) : kModemInit,
                          def ? QString::fromLatin1(def->key) : key, value, error)) {
        return false;
    }
    settings = std::move(updated);
    return true;
}

bool StoreSetting(Settings& settings, ProfileFile& file, const QString& section, const QString& key,
                  int value, QString* error) {
    return StoreSetting(settings, file, section, key, QString::number(value), error);
}

bool StoreSetting(Settings& settings, ProfileFile& file, const QString& section, const QString& key,
                  bool value, QString* error) {
    return StoreSetting(settings, file, section, key,
                        value ? QStringLiteral("1") : QStringLiteral("0"), error);
}

std::vector<SettingKey> SettingKeys() {
    std::vector<SettingKey> keys;
    std::vector<const KeyDef*> defs;
    for (const KeyDef& d : kHeadKeys) defs.push_back(&d);
    for (const KeyDef& d : kTailKeys) defs.push_back(&d);
    for (const KeyDef* def : defs) {
        const KeyDef& d = *def;
        keys.push_back(
            {QString::fromLatin1(d.section), QString::fromLatin1(d.key),
             std::visit(
                 [](auto member) {
                     using T = std::remove_reference_t<decltype(std::declval<Settings&>().*member)>;
                     if constexpr (std::is_same_v<T, QString>)
                         return SettingKind::Text;
                     else if constexpr (std::is_same_v<T, bool>)
                         return SettingKind::Boolean;
                     else
                         return SettingKind::Integer;
                 },
                 d.member)});
    }
    return keys;
}

std::optional<QString> SettingText(const Settings& settings, const QString& section,
                                   const QString& key) {
    const KeyDef* def = FindKey(section, key);
    if (!def) return std::nullopt;
    return std::visit(
        [&](auto member) {
            using T = std::remove_cvref_t<decltype(settings.*member)>;
            if constexpr (std::is_same_v<T, QString>)
                return settings.*member;
            else if constexpr (std::is_same_v<T, bool>)
                return QString::number(settings.*member ? 1 : 0);
            else
                return QString::number(static_cast<int>(settings.*member));
        },
        def->member);
}

QString SettingsPathFor(const QString& executablePath) {
    const QFileInfo info(executablePath);
    const QString base = info.suffix().isEmpty()
                             ? info.filePath()
                             : info.filePath().chopped(info.suffix().size() + 1);
    return base + QStringLiteral(".ini");
}

}  // namespace gathor
