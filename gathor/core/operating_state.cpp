#include "gathor/core/operating_state.h"

namespace gathor {
namespace {

// What a manual session disables and the idle switch enables again.
constexpr Control kSessionLocked[] = {
    Control::ImportButton,       Control::ImportMenu,       Control::ManualPollButton,
    Control::IntervalReadButton, Control::AutoStartToggle,  Control::AutoStopToggle,
    Control::TerminalButton,     Control::TerminalMenu,     Control::ModemInitMenu,
    Control::DevicePollButton,   Control::DeviceReadButton, Control::ManualPollMenu,
    Control::IntervalReadMenu,   Control::ServiceMenu,
};

// What automatic polling disables and its stop enables again (the stop controls excepted).
constexpr Control kAutoLocked[] = {
    Control::ImportButton,       Control::ImportMenu,        Control::ManualPollButton,
    Control::IntervalReadButton, Control::TerminalButton,    Control::TerminalMenu,
    Control::ModemInitMenu,      Control::DeviceAddButton,   Control::DeviceDeleteButton,
    Control::DeviceEditButton,   Control::DevicePurgeButton, Control::DevicePollButton,
    Control::DeviceReadButton,   Control::ManualPollMenu,    Control::IntervalReadMenu,
    Control::ServiceMenu,
};

template <std::size_t N>
void SetEnabled(ControlChanges& changes, const Control (&controls)[N], bool enabled) {
    for (Control c : controls) changes.push_back({c, ControlProperty::Enabled, enabled});
}

void SetStopEnabled(ControlChanges& changes, bool enabled) {
    changes.push_back({Control::StopButton, ControlProperty::Enabled, enabled});
    changes.push_back({Control::StopMenu, ControlProperty::Enabled, enabled});
}

}  // namespace

void OperatingState::RememberQueryDays(int dayOfMonth) {
    flags_.startDay = dayOfMonth;
    flags_.stopDay = dayOfMonth;
    flags_.startDoneToday = false;
    flags_.stopDoneToday = false;
}

void OperatingState::ReplaceManualSettings(const ManualPollSettings& replacement) {
    flags_.saved = {settings_.port,  settings_.baud, settings_.useModem,
                    settings_.pulse, settings_.init, settings_.phone};
    flags_.restorePending = true;
    settings_.port = replacement.port;
    settings_.baud = replacement.baud;
    settings_.useModem = replacement.useModem;
    settings_.pulse = replacement.pulse;
    settings_.init = replacement.init;
    settings_.phone = replacement.phone;
}

ControlChanges OperatingState::Finish(ControlChanges changes) {
    if (view_) {
        view_->Apply(changes);
        view_->ProcessMessages();
    }
    return changes;
}

ControlChanges OperatingState::SetBusyState() {
    flags_.abortRequested = false;
    flags_.manualRunning = true;
    flags_.autoRunning = false;
    ControlChanges changes;
    SetEnabled(changes, kSessionLocked, false);
    SetStopEnabled(changes, true);
    return Finish(std::move(changes));
}

ControlChanges OperatingState::SetIdleState() {
    if (flags_.restorePending) {
        const ManualPollSettings& s = flags_.saved;
        settings_.port = s.port;
        settings_.baud = s.baud;
        settings_.useModem = s.useModem;
        settings_.pulse = s.pulse;
        settings_.init = s.init;
        settings_.phone = s.phone;
        flags_.restorePending = false;
    }
    flags_.abortRequested = false;
    flags_.manualRunning = false;
    flags_.autoRunning = false;
    ControlChanges changes;
    SetEnabled(changes, kSessionLocked, true);
    SetStopEnabled(changes, false);
    changes.push_back({Control::ProgressBar, ControlProperty::Visible, false});
    return Finish(std::move(changes));
}

ControlChanges OperatingState::SetAutoRunningState() {
    flags_.abortRequested = false;
    flags_.manualRunning = false;
    flags_.autoRunning = true;
    ControlChanges changes;
    SetEnabled(changes, kAutoLocked, false);
    SetStopEnabled(changes, false);
    changes.push_back({Control::BusyPicture, ControlProperty::Visible, true, 0});
    return Finish(std::move(changes));
}

ControlChanges OperatingState::SetAutoStoppedState() {
    flags_.abortRequested = false;
    flags_.manualRunning = false;
    flags_.autoRunning = false;
    ControlChanges changes;
    SetEnabled(changes, kAutoLocked, true);
    SetStopEnabled(changes, false);
    changes.push_back({Control::ProgressBar, ControlProperty::Visible, false});
    changes.push_back({Control::BusyPicture, ControlProperty::Visible, false});
    return Finish(std::move(changes));
}

}  // namespace gathor
