// The operating state that keeps manual sessions and automatic polling apart: the process-wide
// flags and the four switches between idle, busy and automatic. Each switch sets the flags and
// returns the control changes as data; the main window applies them.
#pragma once

#include <QString>
#include <vector>

#include "gathor/core/settings.h"

namespace gathor {

// The main window's controls that the state switches touch.
enum class Control {
    ImportButton,        // "Импорт данных из файла"
    ImportMenu,          // "Импорт данных из файла..."
    ManualPollButton,    // "Ручной опрос прибора"
    IntervalReadButton,  // "Прочитать статистику за период"
    ManualPollMenu,      // "Опросить прибор"
    IntervalReadMenu,    // "Считать статистику за интервал"
    StopButton,          // "Остановить текущую операцию"
    StopMenu,
    TerminalButton,   // "Терминал"
    TerminalMenu,     // "Терминал..."
    AutoStartToggle,  // "Запуск автоматического опроса приборов"
    AutoStopToggle,  // "Останов автоматического опроса приборов"
    ModemInitMenu,   // "Инициализация"
    ServiceMenu,     // "Сервис"
    DeviceAddButton,     // "Добавить"
    DeviceDeleteButton,  // "Удалить"
    DeviceEditButton,    // "Редактировать"
    DevicePurgeButton,   // "Стереть данные"
    DevicePollButton,    // "Опросить"
    DeviceReadButton,    // "Читать стат."
    ProgressBar,
    BusyPicture,
};

enum class ControlProperty { Enabled, Visible };

struct ControlChange {
    Control control;
    ControlProperty property;
    bool value;
    int frame = -1;  // the busy picture's frame to show, -1 to leave it

    friend bool operator==(const ControlChange&, const ControlChange&) = default;
};

using ControlChanges = std::vector<ControlChange>;

// The manual-poll settings a device-list session replaces and the idle switch puts back.
struct ManualPollSettings {
    int port = 1;
    int baud = 0;
    bool useModem = false;
    bool pulse = false;
    QString init;
    QString phone;
};

struct ProcessFlags {
    bool manualRunning = false;
    bool autoRunning = false;
    bool abortRequested = false;
    bool restorePending = false;
    ManualPollSettings saved;
    bool logEnlarged = false;
    bool startDoneToday = false;
    bool stopDoneToday = false;
    int startDay = 0;  // day of month remembered for the start time
    int stopDay = 0;   // and for the stop time
};

// Applies a switch's control changes and then lets the window process messages.
class ControlView {
  public:
    virtual ~ControlView() = default;
    virtual void Apply(const ControlChanges& changes) = 0;
    virtual void ProcessMessages() {}
};

class OperatingState {
  public:
    explicit OperatingState(Settings& settings, ControlView* view = nullptr)
        : settings_(settings), view_(view) {}

    ProcessFlags& Flags() { return flags_; }
    const ProcessFlags& Flags() const { return flags_; }
    bool SessionOrAutoRunning() const { return flags_.manualRunning || flags_.autoRunning; }

    // Start-up: remembers today's day for the start and stop times and clears both done flags.
    void RememberQueryDays(int dayOfMonth);
    // Saves the manual-poll settings, marks them for restoring and puts `replacement` in place.
    void ReplaceManualSettings(const ManualPollSettings& replacement);

    ControlChanges SetBusyState();
    ControlChanges SetIdleState();
    ControlChanges SetAutoRunningState();
    ControlChanges SetAutoStoppedState();

  private:
    ControlChanges Finish(ControlChanges changes);

    Settings& settings_;
    ControlView* view_;
    ProcessFlags flags_;
};

}  // namespace gathor
