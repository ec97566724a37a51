// Gathor's main window: the tool bar and menus, the pages "Список приборов" and "Данные", the
// log frame "Сообщения", the start-up and closing order, the one-minute timer, and the dialogs
// behind the controls. The window places widgets and implements the cores' interfaces (the
// session host, the database view, the control view); the work is done by the cores.
#pragma once

#include <QAction>
#include <QDateEdit>
#include <QGroupBox>
#include <QMainWindow>
#include <QMenu>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "gathor/base/platform_names.h"
#include "gathor/core/auto_polling.h"
#include "gathor/core/database_maintenance.h"
#include "gathor/core/device_database.h"
#include "gathor/core/file_chooser.h"
#include "gathor/core/message_log.h"
#include "gathor/core/operating_state.h"
#include "gathor/core/poll_session.h"
#include "gathor/core/program_starter.h"
#include "gathor/core/questions.h"
#include "gathor/core/settings.h"
#include "gathor/core/teplix_export.h"
#include "gathor/core/ui/date_query_model.h"
#include "gathor/core/ui/help_window.h"
#include "gathor/core/ui/log_pane.h"
#include "gathor/core/ui/options_form.h"
#include "gathor/link/kvx_com_port.h"
#include "gathor/link/kvx_i7188.h"
#include "gathor/link/ui_dispatcher.h"
#include "platform/serial_ports.h"

namespace gathor {

// What the window stands on. The settings file's folder is the program's home (working
// database, "logs", "Backup"); the pattern database and the help pages lie beside the program.
// The interfaces left null are served by the window's own message boxes and file dialogs and
// by starting programs detached.
struct ModemMainServices {
    QString iniPath;
    QString programFolder;  // data.dbk and the folder "help"
    Clock& clock;
    SerialLineOpener& opener;
    Messages* messages = nullptr;
    Questions* questions = nullptr;
    FileChooser* files = nullptr;
    ProgramStarter* starter = nullptr;
    // Where the window position and the grid's columns are remembered; empty: the user's
    // settings of the organisation "Zel".
    QString placementFile = {};
    // Where the port choosers look for the ports present, with the COM numbers of [Ports].
    std::string sysClassTty = "/sys/class/tty";
};

class TModemMain final : public QMainWindow, public DatabaseView, public ControlView {
    Q_OBJECT
  public:
    explicit TModemMain(const ModemMainServices& services, QWidget* parent = nullptr);
    ~TModemMain() override;

    // The start-up steps; false when the database cannot be opened (the program ends).
    bool Start();

    // DatabaseView
    void ProgressStart(int maximum) override;
    void ProgressPosition(int position) override;
    void ProgressEnd() override;
    void RefreshViews() override;
    void ProcessMessages() override;
    // ControlView
    void Apply(const ControlChanges& changes) override;

    // What the tests look at.
    Settings& CurrentSettings() { return settings_; }
    OperatingState& State() { return state_; }
    MessageLog& Log() { return log_; }
    DeviceDatabase& Database() { return *db_; }
    AutoPolling& Automatic() { return *auto_; }
    TLogPane* LogPane() const { return logPane_; }
    QTableView* DeviceGrid() const { return devices_; }
    std::optional<DeviceRow> CurrentDevice();
    void SelectDevice(const QString& deviceId);
    THelpWindow* HelpWindow() const { return help_; }
    // The one-minute timer's work.
    void MinuteTimer();

  protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    class Host;

    QAction* NewAction(const char* name, const QString& text, const QIcon& icon = {},
                       const QKeySequence& key = {});
    void BuildActions();
    void BuildMenus();
    void BuildToolBar();
    QWidget* BuildDevicePage();
    QWidget* BuildDataPage();
    void ConnectCommands();

    // The meter number of the grid's current row (empty when none) and the row of a number
    // (-1 when it is not listed).
    QString CurrentDeviceId() const;
    int DeviceRowOf(const QString& deviceId) const;
    void ReloadDevices();
    void RefreshDataPage();
    void LimitExportDates(const std::optional<std::pair<DateTime, DateTime>>& range);
    void DetachGrids();
    void ApplyLogHeight();
    void ToggleLogHeight();
    std::unique_ptr<QSettings> PlacementStore() const;
    void RestorePlacement();
    void SavePlacement();

    // Commands
    void ManualPoll();
    void IntervalRead();
    void PollDevice();
    void ReadDevice();
    void StopOperation();
    void BuildModemInitMenu();
    void InitModem(int profile);
    void OpenTerminal();
    void OpenSignalWindow();
    void StartAuto();
    void StopAuto();
    void ImportDump();
    void ExportToTeplix();
    void AddDevice();
    void EditDevice();
    void DeleteDevice();
    void PurgeDevice();
    void OpenOptions(OptionsPage page);
    void BackupDatabase();
    void RestoreDatabase();
    void CompactDatabase();
    void SaveLogAs();
    void ShowHelp();
    void ShowAbout();
    // What the port choosers show: the ports present now, those of a running automatic poll
    // as the program's own.
    std::vector<platform::ComPortChoice> PresentPorts() const;
    // Runs a manual session; a close asked for meanwhile is carried out when it ends.
    void RunSession(const std::function<void()>& session);
    // Shows what an add or edit of a meter ended in; true when the row was posted.
    bool Posted(const DbOutcome& outcome);
    std::optional<DateInterval> ChooseInterval(const DateTime& now);
    void PutToggleDown(AutoToggle toggle);
    void ShowFrame(int frame);
    void Show(const QString& text, const char* caption, MsgIcon icon);
    void Show(const std::vector<Notice>& notices) { ShowNotices(messages_, notices); }
    void ShowLogNotSaved(const QString& path, const QString& error);

    ModemMainServices services_;
    QString home_;
    std::unique_ptr<class WidgetMessages> ownMessages_;
    std::unique_ptr<class WidgetFileChooser> ownFiles_;
    DetachedProcessStarter ownStarter_;
    Messages& messages_;
    Questions& questions_;
    FileChooser& files_;
    ProgramStarter& starter_;

    ProfileFile ini_;
    Settings settings_;
    MessageLog log_;
    OperatingState state_;
    ComPortResolver resolver_;
    DirectDispatcher direct_;
    QtUiDispatcher dispatcher_;
    std::vector<std::uint8_t> buffer_;
    std::unique_ptr<DeviceDatabase> db_;
    std::unique_ptr<DatabaseMaintenance> maintenance_;
    std::unique_ptr<Host> host_;
    std::unique_ptr<TkvxComPort> port_;
    TkvxI7188 i7188_;
    std::unique_ptr<PollSession> session_;
    std::unique_ptr<AutoPolling> auto_;
    std::unique_ptr<TeplixExport> export_;

    bool shownOnce_ = false;
    bool closePending_ = false;
    bool closed_ = false;
    bool savingFailedShown_ = false;
    QTimer minuteTimer_;
    QString currentTable_;

    // Actions of the tool bar and the menus
    QAction* importButton_;
    QAction* importMenu_;
    QAction* manualPollButton_;
    QAction* manualPollMenu_;
    QAction* intervalReadButton_;
    QAction* intervalReadMenu_;
    QAction* stopButton_;
    QAction* stopMenu_;
    QAction* terminalButton_;
    QAction* terminalMenu_;
    QAction* signalMenu_;
    QAction* optionsButton_;
    QAction* optionsMenu_;
    QAction* autoStart_;
    QAction* autoStop_;
    QAction* backup_;
    QAction* restore_;
    QAction* compact_;
    QAction* exit_;
    QAction* help_F1_;
    QAction* about_;
    QMenu* serviceMenu_;
    QMenu* modemMenu_;
    QMenu* modemInitMenu_ = nullptr;
    QProgressBar* progress_;
    QAction* progressAction_;
    std::map<Control, QObject*> controls_;

    // Pages
    QTabWidget* pages_;
    QTableView* devices_;
    DateQueryModel* deviceModel_;
    std::map<Control, QPushButton*> deviceButtons_;
    QGroupBox* dataFrame_;
    QDateEdit* startDate_;
    QDateEdit* endDate_;
    QDate wantedStart_;
    QDate wantedEnd_;
    QPushButton* exportButton_;
    QTableView* currentGrid_;
    QTableView* archiveGrid_;
    DateQueryModel* currentModel_;
    DateQueryModel* archiveModel_;
    TLogPane* logPane_;
    QPointer<THelpWindow> help_;
};

}  // namespace gathor
