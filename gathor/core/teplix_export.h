// Hand-over to Teplix: one meter's archive over a date range and its newest current values
// written as a dump file beside the Teplix program, which is then started with that file; and
// the other way, a dump file imported into the database.
#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "gathor/base/platform_names.h"
#include "gathor/core/device_database.h"
#include "gathor/core/message_log.h"
#include "gathor/core/program_starter.h"
#include "gathor/core/settings.h"

namespace gathor {

struct ExportResult {
    bool written = false;
    QString file;  // the dump written (absolute path)
    int rows = 0;  // archive rows put into slots
    bool started = false;
    QString startError;  // why Teplix could not be started
};

class TeplixExport {
  public:
    TeplixExport(DeviceDatabase& db, MessageLog& log, Messages& messages, ProgramStarter& starter)
        : db_(db), log_(log), messages_(messages), starter_(starter) {}

    // The dump file for a Teplix path: its extension replaced by ".bin", Windows separators
    // accepted; relative paths stay relative to the current folder.
    static QString DumpFileFor(const QString& teplixPath);
    // The program started for a Teplix path; on Linux a path naming Teplix.exe starts the
    // program "teplix" in that folder.
    static QString ProgramPath(const QString& teplixPath);

    // Where this Gathor runs from and where it may write. With them, the original default
    // ".\Teplix\Teplix.exe" (nothing there on Linux) starts the teplix beside this program or
    // else the one on the PATH, and a dump whose Teplix folder cannot be written (an installed
    // Teplix) goes into `dataFolder`. Without them the configured path is used as it stands.
    void SetFolders(QString programFolder, QString dataFolder) {
        programFolder_ = std::move(programFolder);
        dataFolder_ = std::move(dataFolder);
    }
    // The program an export starts and the dump it writes for `settings`.
    QString TeplixProgram(const Settings& settings) const;
    QString DumpTarget(const Settings& settings) const;

    // Exports the archive rows of `device` whose dates lie from `fromDay` to `toDay` (both
    // included), with the next day's 00:00 record when there is one and a slot is left. `output`
    // replaces the file next to Teplix; `startTeplix` false only writes.
    ExportResult Export(const DeviceRow& device, const DateTime& fromDay, const DateTime& toDay,
                        const Settings& settings,
                        const std::optional<QString>& output = std::nullopt,
                        bool startTeplix = true);

    // Builds the dump image (kImageBufferSize bytes); nothing when there is nothing to export.
    std::optional<std::vector<std::uint8_t>> BuildDump(const DeviceRow& device,
                                                       const DateTime& fromDay,
                                                       const DateTime& toDay, int* rows = nullptr);

    // Imports a .bin dump into `buffer` (the session buffer, resized to kImageBufferSize) and
    // stores it. False after a message when the file cannot be read, has the wrong size or
    // is no meter dump (DumpImageProblem), and when the store logged a database error.
    bool Import(const QString& file, std::vector<std::uint8_t>& buffer, const Settings& settings);

  private:
    void Log(const QString& text) { log_.LogLine(text); }
    void Show(const QString& text, const char* caption, MsgIcon icon) {
        messages_.Show(text.toStdString(), caption, icon);
    }

    DeviceDatabase& db_;
    MessageLog& log_;
    Messages& messages_;
    ProgramStarter& starter_;
    QString programFolder_;
    QString dataFolder_;
};

}  // namespace gathor
