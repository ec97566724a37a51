// What a polling session or the automatic polling works against on the user-interface side:
// the log, message boxes, the progress bar, the busy picture, the event loop, the store into
// the database and the interval dialog. The window implements it with its widgets, the command
// line with standard error, tests with recorders; so the same session code runs in all three.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "gathor/base/log_sink.h"
#include "gathor/base/platform_names.h"
#include "gathor/core/database_view.h"
#include "gathor/core/device_database.h"

namespace gathor {

// A start and an end date chosen in the dialog "Выбор интервала" (times of day 00:00).
struct DateInterval {
    DateTime start;
    DateTime end;
};

// The automatic polling toggles of the toolbar.
enum class AutoToggle { Start, Stop };

class SessionHost : public LogSink {
  public:
    // LogLine (from LogSink): the message log's LogLine, which lets the window process events.
    virtual void ShowMessage(const std::string& text, const std::string& caption, MsgIcon icon) = 0;
    virtual void ProgressStart(int maximum) = 0;
    virtual void ProgressPosition(int position) = 0;
    virtual void ProgressEnd() = 0;
    // Lets the window handle pending events (the stop button among them).
    virtual void ProcessMessages() = 0;
    // StoreImage on the session buffer; the window then shows the meter's data anew.
    virtual void StoreImage(ImageBuffer image, ImageForm form) = 0;
    // The dialog "Выбор интервала"; nothing when the operator cancels.
    virtual std::optional<DateInterval> ChooseInterval(const DateTime& now) = 0;
    // The busy picture of automatic polling (frames 0..6).
    virtual void ShowFrame(int /*frame*/) {}
    // Puts a toolbar toggle of automatic polling down.
    virtual void PutToggleDown(AutoToggle /*toggle*/) {}
    // Where the debug dumps are written: the program's folder.
    virtual std::string ProgramFolder() const = 0;
    // Every log line from now on, the database's too, begins with `prefix` (empty: none).
    virtual void SetLinePrefix(const std::string& /*prefix*/) {}
};

// The usual host: the message log, the messages, the device database with the current settings;
// the progress, frames, toggles and events go to an optional view, the interval to a chooser.
class StandardSessionHost : public SessionHost {
  public:
    using IntervalChooser = std::function<std::optional<DateInterval>(const DateTime& now)>;

    StandardSessionHost(MessageLog& log, Messages& messages, DeviceDatabase& db,
                        const Settings& settings, std::string programFolder,
                        DatabaseView* view = nullptr, IntervalChooser chooser = {});

    void LogLine(const std::string& text) override;
    void ShowMessage(const std::string& text, const std::string& caption, MsgIcon icon) override;
    void ProgressStart(int maximum) override;
    void ProgressPosition(int position) override;
    void ProgressEnd() override;
    void ProcessMessages() override;
    void StoreImage(ImageBuffer image, ImageForm form) override;
    std::optional<DateInterval> ChooseInterval(const DateTime& now) override;
    std::string ProgramFolder() const override { return programFolder_; }
    void SetLinePrefix(const std::string& prefix) override {
        log_.SetLinePrefix(QString::fromStdString(prefix));
    }
    // Whether the last StoreImage logged a database error.
    bool LastStoreFailed() const { return lastStoreFailed_; }

    void SetIntervalChooser(IntervalChooser chooser) { chooser_ = std::move(chooser); }

  private:
    MessageLog& log_;
    Messages& messages_;
    DeviceDatabase& db_;
    const Settings& settings_;
    std::string programFolder_;
    bool lastStoreFailed_ = false;
    DatabaseView defaultView_;
    DatabaseView* view_;
    IntervalChooser chooser_;
};

// The interval dialog's rules: on showing, the end is today and the start today minus 31 days
// (both dates, limited to dates up to now); "Продолжить" is accepted only when the end is not
// before the start.
DateInterval DefaultInterval(const DateTime& now);
bool IntervalAccepted(const DateInterval& interval, const DateTime& now);

}  // namespace gathor
