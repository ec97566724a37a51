// CMainFrame: Teplix's main window. A multiple-document window with the menus, tool bar and
// status bar built from the command table, the progress window, the help window and the child
// windows of the five document types. It implements the interfaces of the frame's core (status
// panes, the exchange chains' dialogs and documents, the frame's own dialogs) and holds no
// exchange logic: commands go to the core or to the active child window.
#pragma once

#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <functional>
#include <map>
#include <memory>

#include "platform/serial_ports.h"
#include "teplix/base/platform_names.h"
#include "teplix/link/exchange_chains.h"
#include "teplix/link/port_commands.h"
#include "teplix/shell/command_table.h"
#include "teplix/shell/dump_import.h"
#include "teplix/shell/main_frame_core.h"
#include "teplix/shell/settings_store.h"
#include "teplix/shell/ui/help_window.h"

class QAction;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QSettings;
class QTimer;
class QToolBar;

namespace teplix {

class CAllSettingsFrame;
class CBinFrame;
class CProgressWindow;
class CRepFrame;
class CStatDoc;
class CStatFrame;
class CTechFrame;
class RecordFrame;
class QtFileChooser;
class QtMessages;

class CMainFrame final : public QMainWindow,
                         public StatusPanes,
                         public ExchangeUi,
                         public FrameDialogs {
    Q_OBJECT
  public:
    // What the window talks to outside itself; tests put recorders and simulators here.
    struct Environment {
        SerialLineOpener* opener = nullptr;
        Clock* clock = nullptr;
        std::function<std::unique_ptr<QSettings>()> openSettings;
        Messages* messages = nullptr;  // message boxes when null
        FileChooser* files = nullptr;  // file dialogs when null
        // Where the port choosers find the ports: the COM numbers of [Ports] (as the opener
        // has them) and the kernel's tty class folder.
        ComPortResolver portResolver = {};
        std::string sysClassTty = "/sys/class/tty";
    };

    // Frame creation: bars, progress window, the settings, the port.
    CMainFrame(SettingsStore& settings, Environment environment, QWidget* parent = nullptr);
    ~CMainFrame() override;

    // Start-up: the stored rectangle, or the middle eight tenths of `screen` on a first start.
    void PlaceWindow(const QRect& screen);
    // The command line's one argument. False when the standard processing failed and the
    // program is to end.
    bool ProcessCommandLine(const QString& argument);
    // Maximised when it was at the last close, otherwise normal.
    void ShowAsStored();
    // The import of a dump named on the command line, 100 ms from now (timer 2).
    void ImportDumpLater(const QString& path);

    // The framework's open: the template of the file's extension makes the child window.
    bool OpenDocumentFile(const QString& path);

    QAction* Action(int id) const;
    MainFrameCore& Core() { return *core_; }
    QMdiArea* Area() const { return area_; }
    CProgressWindow* ProgressWindow() const { return progress_; }
    CHelpWindow* HelpWindow() const { return help_; }
    QToolBar* ToolBar() const { return toolBar_; }
    QString PaneText(int pane) const;
    ChildKind ActiveKind() const;
    ChildKind KindOf(QMdiSubWindow* window) const;
    int MenuId() const { return menuId_; }
    // Applies the command rules to every action (also done on every state change).
    void UpdateCommands();
    // What the port choosers show: the ports present now, the program's open port as its own.
    std::vector<platform::ComPortChoice> PresentPorts() const;

    // StatusPanes
    void SetPaneText(int pane, const std::string& text) override;
    // ExchangeUi
    std::optional<unsigned> ChooseBlocks() override;
    std::optional<DateRangeChoice> ChooseDateRange(const DateTime& from,
                                                   const DateTime& to) override;
    void Progress(int what, long long value, const std::string& text) override;
    void OpenStatistics(const StatSettings& settings,
                        const std::vector<StatRecord>& records) override;
    void OpenTechInfo(const CurrentRecord& record) override;
    std::string OpenCurrent(const CurrentRecord& record) override;
    bool RefreshCurrent(const std::string& title, const CurrentRecord& record) override;
    void SetCyclicTimer(bool on) override;
    // FrameDialogs
    std::optional<int> AskPortNumber() override;
    std::optional<int> AskDeviceAddress(int current) override;
    std::optional<DialSettings> AskPhoneNumber(const DialSettings& current) override;

  signals:
    // Emitted from a worker thread after it posted a message; delivered queued.
    void WorkerPosted();

  protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // What the frame knows of a child window, whatever its document type.
    struct Child {
        ChildKind kind = ChildKind::None;
        QString path;  // empty until opened from or saved to a file
        std::function<bool(const QString&)> save;
        std::function<bool()> modified;
        std::function<bool(int)> handles;  // the child's own commands
        std::function<bool(int)> run;
        std::function<bool(int)> enabled;
        std::function<bool(int)> checked;
    };

    void CreateActions();
    void CreateToolBar();
    void CreateStatusBar();
    void BuildMenu(int menuId);
    void FillRecentFiles(QMenu* menu);

    void OnCommand(int id);
    bool OnWindowCommand(int id);
    Child* ActiveChild();
    QMdiSubWindow* ActiveSubWindow() const;
    void OnActiveChildChanged();
    void DrainWorkerMessages();

    // The child windows: registered with their document type; titled as the framework does
    // (the file name, or the new-file name and a number).
    void AddChild(QMdiSubWindow* window, Child child, const QString& title);
    QString NewTitle(ChildKind kind);
    QMdiSubWindow* OpenChildFile(ChildKind kind, const QString& path);
    CRepFrame* NewStatementFrame();
    CStatFrame* NewStatisticsFrame(std::shared_ptr<CStatDoc> doc);
    CBinFrame* NewCurrentFrame();
    CTechFrame* NewTechFrame();
    CAllSettingsFrame* NewDeviceListFrame();
    // Command 32840: the device list window, unless one is open already.
    void OpenDeviceList();
    bool SaveRecordFrame(const RecordFrame& frame, const QString& path);
    bool SaveChild(QMdiSubWindow* window, bool askName);
    // "Сохранить изменения в ...?": false when the user keeps the window (Отмена, or a failed
    // save).
    bool AskToSave(QMdiSubWindow* window);
    bool AskToSaveModified();
    void NoteRecentFile(const QString& path);

    // The status tips of COM1..COM4 name the device each reaches, when it is present.
    void ShowPortHintsInMenu();

    void ShowHelp();
    void WriteFrameSettings();
    void ReportSettingsNotSaved(const QSettings& store);

    SettingsStore& settings_;
    Environment env_;
    std::unique_ptr<QtMessages> ownMessages_;
    std::unique_ptr<QtFileChooser> ownFiles_;
    Messages* messages_;
    FileChooser* files_;
    std::unique_ptr<MainFrameCore> core_;

    QMdiArea* area_;
    QToolBar* toolBar_ = nullptr;
    QLabel* panes_[4] = {};
    CProgressWindow* progress_;
    QPointer<CHelpWindow> help_;
    QTimer* cyclicTimer_;  // timer 1
    QTimer* importTimer_;  // timer 2
    QString commandLineDump_;
    std::map<int, QAction*> actions_;
    std::map<QMdiSubWindow*, Child> children_;
    std::map<ChildKind, int> untitled_;  // numbers of the new-file names
    int menuId_ = 0;
    bool closing_ = false;
};

}  // namespace teplix
