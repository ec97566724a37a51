// The main frame without its widgets: the port, the exchange chains, the settings they use, and
// every command that is more than placing a window. The window implements the interfaces and
// routes command ids here; tests drive it headless.
#pragma once

#include <QSettings>
#include <QString>
#include <optional>

#include "teplix/base/platform_names.h"
#include "teplix/link/exchange_chains.h"
#include "teplix/link/meter_port.h"
#include "teplix/link/modem_commands.h"
#include "teplix/link/port_commands.h"
#include "teplix/shell/command_table.h"
#include "teplix/shell/device_list.h"
#include "teplix/shell/dump_import.h"
#include "teplix/shell/settings_store.h"

namespace teplix {

// The main frame's own small dialogs.
class FrameDialogs {
  public:
    virtual ~FrameDialogs() = default;
    // Dialog 159 "Номер COM-порта" (0 to 255); nothing on "Отмена".
    virtual std::optional<int> AskPortNumber() = 0;
    // Dialog 152 "Адрес прибора в программе" (0 to 65535), preset with `current`.
    virtual std::optional<int> AskDeviceAddress(int current) = 0;
    // Dialog 153 "Телефон модема", preset with the stored number and the dial mode.
    virtual std::optional<DialSettings> AskPhoneNumber(const DialSettings& current) = 0;
};

class MainFrameCore final : public ImportSteps {
  public:
    MainFrameCore(SerialLineOpener& opener, SettingsStore& settings, Messages& messages,
                  StatusPanes& panes, ExchangeUi& ui, FileChooser& files, FrameDialogs& dialogs,
                  Clock& clock);

    // Frame creation: the profile settings, the device address, the port at its speed.
    void Create(QSettings& store);
    // First step of the close: the profile settings (the port the user chose, the speed last
    // applied or read, the current address and addressing mode).
    bool WriteSettings(QSettings& store) const;

    // The commands this core carries out; false for an id that is the window's.
    bool OnCommand(int id);
    static bool IsCoreCommand(int id);

    // The port, exchange and addressing part of the command rules' state.
    FrameState State() const;

    // Drains the worker messages; the window calls it when the queue wakes it up.
    void DrainMessages();
    void OnCyclicTimer() { chains_.OnCyclicTimer(); }
    // Timer 2: the dump named on the command line.
    bool ImportCommandLineDump(const QString& dumpPath);

    // ImportSteps: the imports end where a live read ends.
    void CurrentValuesStep(const CurrentRecord& record) override;
    void StatisticsStep(const CurrentRecord& record, const StatSettings& settings,
                        std::vector<StatRecord> records) override;

    // The port-changing operations of the menus and the device dialogs.
    void SelectPort(int portNumber);
    void SetAddressing(bool palm);
    void SetDeviceAddress(int address);
    // "Выбрать" in the device list: addressing mode, port, speed, address, phone and dial mode.
    void ApplyDevice(const ChosenDevice& device);
    // The stored phone number and the dial mode.
    DialSettings Dial() const { return {settings_.telNomer, settings_.pulseDialing}; }

    ExchangeChains& Chains() { return chains_; }
    PortCommands& Ports() { return ports_; }
    CMeterPort& Port() { return port_; }
    MessageQueue& Queue() { return chains_.Queue(); }
    int ChosenPort() const { return settings_.com; }

  private:
    void ApplySpeed(std::uint32_t speed);

    SettingsStore& settings_;
    Messages& messages_;
    StatusPanes& panes_;
    FileChooser& files_;
    FrameDialogs& dialogs_;
    CMeterPort port_;
    PortCommands ports_;
    ExchangeChains chains_;
    ModemCommands modem_;
    bool portEverOpened_ = false;
};

}  // namespace teplix
