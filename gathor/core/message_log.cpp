#include "gathor/core/message_log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace gathor {
namespace {

QString StampedName(const char* pattern, const DateTime& t) {
    return QString::asprintf(pattern, t.year, t.month, t.day, t.hour, t.minute);
}

}  // namespace

QString FormatPcDateTime(const DateTime& when) {
    return QString::fromStdString(when.ToString());
}

MessageLog::MessageLog(Clock& clock, QString programFolder)
    : clock_(clock), programFolder_(std::move(programFolder)) {}

void MessageLog::AddDisplay(LogDisplay* display) {
    if (display && std::find(displays_.begin(), displays_.end(), display) == displays_.end())
        displays_.push_back(display);
}

void MessageLog::RemoveDisplay(LogDisplay* display) {
    displays_.erase(std::remove(displays_.begin(), displays_.end(), display), displays_.end());
}

QString MessageLog::FormatLine(const DateTime& when, const QString& text) {
    return u'[' + FormatPcDateTime(when) + QStringLiteral("]  ") + text;
}

void MessageLog::LogLine(const QString& text) {
    const bool blank = text.trimmed().isEmpty();
    const QString line = FormatLine(clock_.LocalNow(), blank ? text : prefix_ + text);
    lines_.append(line);
    for (LogDisplay* d : displays_) d->LineAdded(line);
    for (LogDisplay* d : displays_) d->ProcessMessages();
}

bool MessageLog::SaveLog(const QString& path, QString* error, const QByteArray& before) const {
    QByteArray bytes = before;
    for (const QString& line : lines_) {
        bytes += line.toUtf8();
        bytes += '\n';
    }
    return SaveWholeFile(path, bytes, error);
}

void MessageLog::ClearLog() {
    lines_.clear();
    for (LogDisplay* d : displays_) d->Cleared();
}

QString MessageLog::LogsFolder() const {
    return QDir(programFolder_).filePath(QStringLiteral("logs"));
}

QString MessageLog::ProposedSaveName() const {
    return StampedName("logfile-%.4d-%.2d-%.2d@%.2d-%.2d.log", clock_.LocalNow());
}

LogSaveResult MessageLog::SaveInto(const QString& name) {
    LogSaveResult result;
    const QString folder = LogsFolder();
    result.path = QDir(folder).filePath(name);
    if (!QDir().mkpath(folder)) {
        result.error = QStringLiteral("не удалось создать папку ") + folder;
        return result;
    }
    // A second save within the same minute (the program run twice) adds to the first file.
    // Only a regular file is read (a pipe would block the program); anything else there is
    // refused by the save itself. A failed read must not let the save drop the earlier lines.
    QByteArray earlier;
    if (QFileInfo(result.path).isFile()) {
        QFile existing(result.path);
        if (existing.open(QIODevice::ReadOnly)) earlier = existing.readAll();
        if (existing.error() != QFileDevice::NoError) {
            result.error = existing.errorString();
            return result;
        }
    }
    result.saved = SaveLog(result.path, &result.error, earlier);
    return result;
}

LogSaveResult MessageLog::MinuteTick(const Settings& settings) {
    if (!settings.autoSave) return {};
    if (++minutes_ < settings.autoSaveInterval) return {};
    LogSaveResult result =
        SaveInto(StampedName("logfile-autosave-%.4d-%.2d-%.2d@%.2d-%.2d.log", clock_.LocalNow()));
    // A failed save keeps the lines so that the next save still has them.
    if (result.saved && settings.clearOnSave) ClearLog();
    minutes_ = 0;
    return result;
}

LogSaveResult MessageLog::SaveExitLog() {
    return SaveInto(
        StampedName("logfile-autosave-exit-%.4d-%.2d-%.2d@%.2d-%.2d.log", clock_.LocalNow()));
}

}  // namespace gathor
