#include "teplix/shell/main_frame_core.h"

namespace teplix {

using namespace cmd_id;

MainFrameCore::MainFrameCore(SerialLineOpener& opener, SettingsStore& settings, Messages& messages,
                             StatusPanes& panes, ExchangeUi& ui, FileChooser& files,
                             FrameDialogs& dialogs, Clock& clock)
    : settings_(settings),
      messages_(messages),
      panes_(panes),
      files_(files),
      dialogs_(dialogs),
      port_(opener),
      ports_(port_, messages, panes),
      chains_(ports_, messages, ui, clock),
      modem_(ports_, chains_, messages, clock) {
    ports_.SetAddressListener([this](int address) { settings_.networkAddress = address; });
}

void MainFrameCore::Create(QSettings& store) {
    settings_.ReadProfileSettings(store, port_);
    ports_.ApplyDeviceAddress(settings_.devNum);
    panes_.SetPaneText(2, PortCommands::SpeedPaneText(9600));
    SelectPort(settings_.com);
    ApplySpeed(static_cast<std::uint32_t>(settings_.baudRate));
}

bool MainFrameCore::WriteSettings(QSettings& store) const {
    SettingsStore written = settings_;
    // A port that never opened never took a speed: the stored one still stands.
    if (portEverOpened_) written.baudRate = static_cast<int>(ports_.Speed());
    return written.WriteProfileSettings(store, port_);
}

void MainFrameCore::SelectPort(int portNumber) {
    if (ports_.RefuseWhileBusy()) return;
    // The port the user chose is the one remembered, even when it does not open now: it may be
    // a USB adapter that is plugged in by the next start.
    settings_.com = portNumber;
    ports_.OpenSelectedPort(portNumber);
    portEverOpened_ = portEverOpened_ || ports_.PortOpen();
}

void MainFrameCore::ApplySpeed(std::uint32_t speed) {
    ports_.ApplyBaud(speed);
}

void MainFrameCore::SetAddressing(bool palm) {
    if (ports_.RefuseWhileBusy()) return;
    // The time-outs follow the mode only when the port opens, so the port opens again.
    port_.SetPalmMode(palm);
    ports_.ApplyDeviceAddress(port_.NetworkAddress());
    SelectPort(settings_.com);
}

void MainFrameCore::ApplyDevice(const ChosenDevice& device) {
    // A running exchange reads the port's address and mode: nothing changes under it.
    if (ports_.RefuseWhileBusy()) return;
    port_.SetPalmMode(device.palm);
    SelectPort(device.port);
    ApplySpeed(device.speed);
    ports_.ApplyDeviceAddress(device.address);
    settings_.telNomer = device.phone;
    settings_.pulseDialing = device.pulse;
}

void MainFrameCore::SetDeviceAddress(int address) {
    if (settings_.abon485 == 1) settings_.abonNum = address;
    ports_.ApplyDeviceAddress(address);
}

bool MainFrameCore::IsCoreCommand(int id) {
    switch (id) {
        case kReadStatistics:
        case kReadCurrent:
        case kCyclicCurrent:
        case kReadTechInfo:
        case kMemoryDump:
        case kDetectSpeed:
        case kSpeed9600:
        case kSpeed19200:
        case kSpeed38400:
        case kChoosePort:
        case kPalm:
        case kPc:
        case kDeviceAddress:
        case kImportStatistics:
        case kImportCurrent:
        case kConvertDump:
        case kModemStatistics:
        case kModemCurrent:
        case kModemDial:
        case kPhoneNumber:
            return true;
        default:
            return id >= kCom1 && id <= kCom4;
    }
}

bool MainFrameCore::OnCommand(int id) {
    switch (id) {
        case kReadStatistics:
            chains_.ReadStatistics();
            return true;
        case kReadCurrent:
            chains_.ReadCurrent();
            return true;
        case kCyclicCurrent:
            chains_.ToggleCyclic();
            return true;
        case kReadTechInfo:
            chains_.ReadTechInfo();
            return true;
        case kMemoryDump:
            chains_.MemoryDump();
            return true;
        case kDetectSpeed:
            chains_.DetectSpeed();
            return true;
        case kSpeed9600:
            chains_.SetSpeed(9600);
            return true;
        case kSpeed19200:
            chains_.SetSpeed(19200);
            return true;
        case kSpeed38400:
            chains_.SetSpeed(38400);
            return true;
        case kChoosePort:
            if (const std::optional<int> n = dialogs_.AskPortNumber()) SelectPort(*n);
            return true;
        case kPalm:
        case kPc:
            SetAddressing(id == kPalm);
            return true;
        case kDeviceAddress:
            if (const std::optional<int> a = dialogs_.AskDeviceAddress(port_.NetworkAddress()))
                SetDeviceAddress(*a);
            return true;
        case kImportStatistics:
            ImportStatisticsCommand(files_, messages_, *this);
            return true;
        case kImportCurrent:
            ImportCurrentCommand(files_, messages_, *this);
            return true;
        case kConvertDump:
            ConvertDumpCommand(files_, messages_);
            return true;
        case kModemStatistics:
            modem_.ReadStatistics(Dial());
            return true;
        case kModemCurrent:
            modem_.ReadCurrent(Dial());
            return true;
        case kModemDial:
            modem_.DialOnly(Dial());
            return true;
        case kPhoneNumber:
            if (const std::optional<DialSettings> dial = dialogs_.AskPhoneNumber(Dial())) {
                settings_.telNomer = dial->phoneNumber;
                settings_.pulseDialing = dial->pulse;
            }
            return true;
        default:
            if (id < kCom1 || id > kCom4) return false;
            SelectPort(id - kCom1 + 1);
            return true;
    }
}

FrameState MainFrameCore::State() const {
    FrameState s;
    s.portOpen = ports_.PortOpen();
    s.busy = chains_.Busy();
    s.cyclic = chains_.Cyclic();
    s.palm = port_.PalmMode();
    s.portNumber = ports_.PortNumber();
    s.speed = ports_.Speed();
    return s;
}

void MainFrameCore::DrainMessages() {
    while (std::optional<ExchangeMessage> m = chains_.Queue().TryTake()) chains_.OnMessage(*m);
}

bool MainFrameCore::ImportCommandLineDump(const QString& dumpPath) {
    const QString temp = QString::fromStdString(settings_.dataFolder) + "temp";
    return ImportDumpFromCommandLine(dumpPath, temp, messages_, *this);
}

void MainFrameCore::CurrentValuesStep(const CurrentRecord& record) {
    chains_.CurrentValuesStep(record);
}

void MainFrameCore::StatisticsStep(const CurrentRecord& record, const StatSettings& settings,
                                   std::vector<StatRecord> records) {
    chains_.StatisticsStep(record, settings, std::move(records));
}

}  // namespace teplix
