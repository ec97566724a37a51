// Gathor's process-wide settings: the keys, types and defaults of its .ini file, loaded once at
// start-up and changed key by key by the options dialog.
#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "gathor/base/platform_names.h"
#include "gathor/link/modem_control.h"

namespace gathor {

struct Settings {
    // [Settings]
    QString teplix = QStringLiteral(".\\Teplix\\Teplix.exe");
    bool autoStart = false;   // Auto
    std::uint8_t qCount = 3;  // QCount, kept in 8 bits
    bool debug = false;
    // Link targets of the program-information window; a site sets its supplier's addresses,
    // and an empty one shows no link.
    QString url;
    QString mail;
    // [Serial]
    int port = 1;  // COM port number of the manual poll
    int baud = 0;  // index into BaudRates
    // [Modem]
    bool useModem = false;  // Use
    bool pulse = false;
    QString init;
    QString phone;
    // [Log]
    bool logEnable = true;  // Enable
    bool autoSave = true;
    bool clearOnSave = true;
    int autoSaveInterval = 10;  // minutes
    // [Timings]
    int serialTimeout = 500;  // ms
    int serialRetry = 3;
    int modemTimeout = 1500;  // ms
    int modemRetry = 4;
    int modemDials = 3;
    int modemWait = 40;       // seconds
    int threadInterval = 30;  // seconds
    // PortWorkers: automatic polling runs one worker per distinct port (a modem's port too)
    // instead of the one thread.
    bool portWorkers = false;
    // [Query]
    bool queryStart = false;  // Start
    int startHour = 0;
    int startMinute = 0;
    bool queryStop = false;  // Stop
    int stopHour = 0;
    int stopMinute = 0;
    // [Station]: this PC among several polling stations on one database.
    QString stationName;   // Name; empty: the PC's host name
    QString stationPorts;  // Ports ("COM1, COM2"); empty: the ports [Ports] maps, else all
    // [ModemInit]: E<n>, T<n>, S<n><k>
    std::array<TModemInit, 9> modemProfiles;
};

inline constexpr int kMinThreadInterval = 30;
inline constexpr int kMaxThreadInterval = 1000;

// Reads every key in the program's order; a missing key gives its default, and ThreadInterval
// is forced into 30..1000 s. The done-today flags, the remembered days and the controller's
// time-out are set by the caller from the result.
Settings LoadSettings(const ProfileFile& file);

// Writes one key into the file and, when the key is one of the table, into `settings` too.
// False with `error` set when the key is unknown or the file cannot be written; then neither
// the file nor `settings` change.
bool StoreSetting(Settings& settings, ProfileFile& file, const QString& section, const QString& key,
                  const QString& value, QString* error = nullptr);
bool StoreSetting(Settings& settings, ProfileFile& file, const QString& section, const QString& key,
                  int value, QString* error = nullptr);
bool StoreSetting(Settings& settings, ProfileFile& file, const QString& section, const QString& key,
                  bool value, QString* error = nullptr);

// Every key of the table above (not the modem profiles), in the order they are read.
enum class SettingKind { Text, Boolean, Integer };
struct SettingKey {
    QString section;
    QString key;
    SettingKind kind;
};
std::vector<SettingKey> SettingKeys();
// A key's value in `settings` as the file writes it (booleans as 0 or 1); nothing for a key
// that is not in the table. Names are case-insensitive.
std::optional<QString> SettingText(const Settings& settings, const QString& section,
                                   const QString& key);

// The settings file of a program: its path with the extension changed to ".ini".
QString SettingsPathFor(const QString& executablePath);

}  // namespace gathor
