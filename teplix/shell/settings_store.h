// Teplix's per-user settings: read when the main frame is created, held as process-wide values
// while the program runs, written back when the main frame closes.
#pragma once

#include <QSettings>
#include <cstdint>
#include <memory>
#include <string>

#include "teplix/report/statement_settings.h"
#include "teplix/stats/heat_consumption.h"

namespace teplix {

inline constexpr const char* kSettingsOrganization = "Zel";
// The application title (string 57344), also the name the settings are kept under.
inline constexpr const char* kApplicationTitle = "Обмен данными с теплосчетчиком";

class SettingsStore final : public StatementSettings {
  public:
    // [Port]
    int com = 2;
    int baudRate = 9600;
    int devNum = 0;  // the stored meter network address
    // [Settings]
    int palmMode = 0;  // ADDR_TYPE: 0 PC, 1 Palm
    std::string telNomer;
    int abon485 = 0;
    std::int32_t abonNum = 0;
    int tnarabotki = 0;
    int vidP1P2 = 0;
    int vidTime = 0;
    // Process-wide values that are not stored.
    bool pulseDialing = true;   // dial mode: pulse when the program starts
    int networkAddress = 0;     // the meter's current network address, kept by the shell
    std::string programFolder;  // the executable's folder with a trailing separator
    ContractParams contract;    // dialog 155; defaults at every start

    // Missing or unreadable values take their defaults; reading never fails. Value names are
    // found whatever their letter case.
    void ReadProfileSettings(QSettings& settings);
    // Port\COM, BAUDRATE, DEVNUM (the current network address) and the [Settings] values.
    // False when the store could not be written.
    bool WriteProfileSettings(QSettings& settings) const;

    std::string ProgramFolder() const override { return programFolder; }
    int Tnarabotki() const override { return tnarabotki; }
    int VidP1P2() const override { return vidP1P2; }
    int Abon485() const override { return abon485; }
    void SetAbon485(int value) override { abon485 = value; }
    std::int32_t AbonNum() const override { return abonNum; }
    void SetAbonNum(std::int32_t value) override { abonNum = value; }
    int NetworkAddress() const override { return networkAddress; }
};

// The user's settings store of the program (organisation Zel, the application title).
std::unique_ptr<QSettings> OpenTeplixSettings();
// The one store of the running program.
SettingsStore& TeplixSettings();

}  // namespace teplix
