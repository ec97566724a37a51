// Backup, restore and compaction of the working database. SQLite copies are made online with
// VACUUM INTO, so a backup is consistent even while the file is open; a PostgreSQL server is
// backed up and maintained with the server's own tools. Every operation logs what it did and
// returns the message boxes for the caller to show.
#pragma once

#include <QString>

#include "gathor/base/platform_names.h"
#include "gathor/core/device_database.h"
#include "gathor/core/message_log.h"
#include "gathor/core/notice.h"

namespace gathor {

enum class RestoreResult { Restored, Failed, ProgramMustEnd };

struct RestoreOutcome {
    RestoreResult result = RestoreResult::Failed;
    std::vector<Notice> notices;
};

class DatabaseMaintenance {
  public:
    DatabaseMaintenance(DeviceDatabase& db, Clock& clock, MessageLog& log)
        : db_(db), clock_(clock), log_(log) {}

    DbOutcome Backup();
    // Replaces the working database by `chosenFile` after a safety copy. The data views were on
    // the closed connection: the caller reopens them.
    RestoreOutcome Restore(const QString& chosenFile);
    DbOutcome Compact();

    // "Backup/backup-YYYY-MM-DD@HH-MM.db" for the current minute.
    QString BackupFileName() const;

  private:
    QString FreeBackupName() const;
    bool CopySqliteTo(const QString& target, QString* error);
    // A notice for a server database, whose maintenance belongs to the server's tools.
    DbOutcome ServerTools(const QString& operation, const QString& tool);
    void Log(const QString& text) { log_.LogLine(text); }

    DeviceDatabase& db_;
    Clock& clock_;
    MessageLog& log_;
};

}  // namespace gathor
