// Where the device database lives. SQLite by default: the working file beside the program and
// the empty pattern shipped with it. A site that outgrows one PC names a PostgreSQL server in
// the section [Database] of the settings file:
//
//   [Database]
//   Driver=PostgreSQL        (or SQLite, the default)
//   File=data.db             SQLite: working file, relative to the program's folder ("\" or "/")
//   Host=db.example.lan  Port=5432  Name=gathor  User=gathor  Schema=(optional)
//
// The server password never appears in the settings: libpq takes it from the environment
// (PGPASSWORD) or from the user's password file (~/.pgpass).
#pragma once

#include <QString>

#include "gathor/base/platform_names.h"

namespace gathor {

enum class DatabaseDriver { Sqlite, Postgres };

struct DatabaseConfig {
    DatabaseDriver driver = DatabaseDriver::Sqlite;
    // SQLite
    QString file;          // the working database
    QString patternFile;   // the empty database copied when `file` is missing
    QString backupFolder;  // "Backup"
    // PostgreSQL
    QString host;
    int port = 5432;
    QString name;
    QString user;
    QString schema;  // empty: the server's search path

    bool IsSqlite() const { return driver == DatabaseDriver::Sqlite; }
    // A short description for messages and the log (never holds a password).
    QString Describe() const;
};

inline constexpr const char* kWorkingDatabaseName = "data.db";
inline constexpr const char* kPatternDatabaseName = "data.dbk";

// Reads [Database]. `homeFolder` holds the working database and Backup; `programFolder` the
// shipped pattern. `warning` gets a text when the section holds something it must not (a
// password) or an unknown driver.
DatabaseConfig ReadDatabaseConfig(const ProfileFile& file, const QString& homeFolder,
                                  const QString& programFolder, QString* warning = nullptr);

}  // namespace gathor
