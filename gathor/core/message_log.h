// Gathor's message log: an ordered list of time-stamped lines, shown by the window's log pane
// or echoed by the command line, saved on request, every few minutes and at exit into "logs".
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

#include "gathor/base/log_sink.h"
#include "gathor/base/platform_names.h"
#include "gathor/core/settings.h"

namespace gathor {

// What shows the log: the window's pane, or standard error for the command line.
class LogDisplay {
  public:
    virtual ~LogDisplay() = default;
    virtual void LineAdded(const QString& line) = 0;
    virtual void Cleared() {}
    // Lets the window handle pending events after a line (nothing to do elsewhere).
    virtual void ProcessMessages() {}
};

struct LogSaveResult {
    bool saved = false;  // false when nothing was due, or when saving failed
    QString path;        // the file written or attempted
    QString error;       // why saving failed (empty on success)
};

class MessageLog final : public LogSink {
  public:
    // `programFolder` is where the folder "logs" is made.
    MessageLog(Clock& clock, QString programFolder);

    void AddDisplay(LogDisplay* display);
    void RemoveDisplay(LogDisplay* display);

    // Appends "[" + now + "]  " + text and lets the displays process messages.
    void LogLine(const QString& text);
    void LogLine(const std::string& text) override { LogLine(QString::fromStdString(text)); }

    const QStringList& Lines() const { return lines_; }
    // Writes the lines (after `before`, when given) as UTF-8 text, replacing the file whole.
    bool SaveLog(const QString& path, QString* error = nullptr,
                 const QByteArray& before = {}) const;
    void ClearLog();

    // The one-minute timer's first step: counts minutes while AutoSave is on and, every
    // AutoSaveInterval minutes, saves into "logs" (and clears when ClearOnSave is on).
    LogSaveResult MinuteTick(const Settings& settings);
    // Saves the whole log into "logs" whatever the settings (the program is closing).
    LogSaveResult SaveExitLog();

    int MinutesSinceAutoSave() const { return minutes_; }
    QString LogsFolder() const;
    // "logfile-YYYY-MM-DD@HH-MM.log": the name offered by the save dialog.
    QString ProposedSaveName() const;

    static QString FormatLine(const DateTime& when, const QString& text);

  private:
    LogSaveResult SaveInto(const QString& pattern);

    Clock& clock_;
    QString programFolder_;
    QStringList lines_;
    std::vector<LogDisplay*> displays_;
    int minutes_ = 0;
};

// The PC's date-time form used in log lines and messages: "dd.mm.yyyy hh:mm:ss".
QString FormatPcDateTime(const DateTime& when);

}  // namespace gathor
