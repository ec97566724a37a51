// Teplix's per-user settings: read when the main frame is created, held as process-wide values
// while the program runs, written back when the main frame closes.
#pragma once

#include <QByteArray>
#include <QSettings>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "teplix/base/platform_names.h"
#include "teplix/report/statement_settings.h"
#include "teplix/stats/heat_consumption.h"

namespace teplix {

inline constexpr const char* kSettingsOrganization = "Zel";
// The application title (string 57344), also the name the settings are kept under.
inline constexpr const char* kApplicationTitle = "Обмен данными с теплосчетчиком";

class CMeterPort;

// The main window's normal (not maximised) rectangle; all zeros on the first start.
struct WindowPlacement {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool zoom = false;  // maximised
    bool IsEmpty() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
};

// The device list's child window.
struct DeviceListPlacement {
    int left = 0, top = 0, width = 328, height = 340;
};

inline constexpr int kRecentFileCount = 4;

class SettingsStore final : public StatementSettings {
  public:
    // [Port]
    int com = 2;
    int baudRate = 9600;
    int devNum = 0;  // the stored meter network address
    // [Settings]; ADDR_TYPE lives in the port object, the one copy the workers also read.
    std::string telNomer;
    int abon485 = 0;
    std::int32_t abonNum = 0;
    int tnarabotki = 0;
    int vidP1P2 = 0;
    int vidTime = 0;
    // Process-wide values that are not stored.
    bool pulseDialing = true;  // dial mode: pulse when the program starts
    int networkAddress = 0;    // the meter's current network address, kept by the shell
    // Folders with a trailing separator: what was delivered with the program (templates,
    // help) and where it writes (temp, exchange outputs); both the executable's folder unless
    // installed.
    std::string programFolder;
    std::string dataFolder;
    ContractParams contract;  // dialog 155; defaults at every start

    // What the framework keeps: window, bars, recent files, print preview, device list.
    WindowPlacement window;
    QByteArray controlBars;                // tool-bar state
    bool statusBarShown = true;            // kept beside it
    std::vector<std::string> recentFiles;  // newest first, at most kRecentFileCount
    int previewPages = 0;
    DeviceListPlacement deviceList;

    // Missing or unreadable values take their defaults; reading never fails. Value names are
    // found whatever their letter case. ADDR_TYPE goes into the port's addressing mode.
    void ReadProfileSettings(QSettings& settings, CMeterPort& port);
    // Port\COM, BAUDRATE, DEVNUM (the current network address) and the [Settings] values,
    // ADDR_TYPE from the port. False when the store could not be written.
    bool WriteProfileSettings(QSettings& settings, const CMeterPort& port) const;

    // The recent-file list and the preview page count (read at start-up), the window and bar
    // state (read when the main window is placed, written when it closes), the device list.
    void ReadFrameworkSettings(QSettings& settings);
    bool WriteFrameworkSettings(QSettings& settings) const;
    // Puts a file at the head of the recent-file list.
    void AddRecentFile(const std::string& path);

    std::string ProgramFolder() const override { return programFolder; }
    int Tnarabotki() const override { return tnarabotki; }
    int VidP1P2() const override { return vidP1P2; }
    int Abon485() const override { return abon485; }
    void SetAbon485(int value) override { abon485 = value; }
    std::int32_t AbonNum() const override { return abonNum; }
    void SetAbonNum(std::int32_t value) override { abonNum = value; }
    int NetworkAddress() const override { return networkAddress; }
};

// COM numbers to device paths through the [Ports] section.
ComPortResolver ReadPortMapping(QSettings& settings);

// The user's settings store of the program (organisation Zel, the application title).
std::unique_ptr<QSettings> OpenTeplixSettings();
// The one store of the running program.
SettingsStore& TeplixSettings();

}  // namespace teplix
