#include "gathor/core/database_maintenance.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

#include "gathor/core/sql_names.h"

namespace gathor {
namespace {

Notice Info(const QString& text) {
    return {text.toStdString(), "Информация", MsgIcon::Information};
}

Notice Error(const QString& text) {
    return {text.toStdString(), "Ошибка", MsgIcon::Error};
}

// Reads a file back as a Gathor database before it may replace the working one: it opens, passes
// SQLite's quick check and holds the meter list and the pattern table.
bool ValidSqliteFile(const QString& path, QString* error) {
    const QString name =
        QStringLiteral("gathor-check-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (!db.open()) {
            *error = SqlErrorText(db.lastError(), db);
        } else {
            QSqlQuery q(db);
            if (!q.exec(QStringLiteral("PRAGMA quick_check")) || !q.next()) {
                *error = SqlErrorText(q.lastError(), db);
            } else if (q.value(0).toString() != QLatin1String("ok")) {
                *error = QStringLiteral("файл повреждён: ") + q.value(0).toString();
            } else if (!q.exec(QStringLiteral("SELECT COUNT(*) FROM \"Devices\"")) ||
                       !q.exec(QStringLiteral("SELECT * FROM \"Template\" LIMIT 0"))) {
                *error = QStringLiteral("файл не является базой данных Gathor: ") +
                         SqlErrorText(q.lastError());
            } else {
                ok = true;
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

}  // namespace

QString DatabaseMaintenance::BackupFileName() const {
    const DateTime t = clock_.LocalNow();
    return QDir(db_.Config().backupFolder)
        .filePath(QString::asprintf("backup-%.4d-%.2d-%.2d@%.2d-%.2d.db", t.year, t.month, t.day,
                                    t.hour, t.minute));
}

// The backup name of this minute, or with "-1", "-2"... when a copy of this minute exists.
QString DatabaseMaintenance::FreeBackupName() const {
    const QString base = BackupFileName();
    if (!QFile::exists(base)) return base;
    for (int n = 1;; ++n) {
        QString candidate = base;
        candidate.insert(candidate.size() - 3, QStringLiteral("-%1").arg(n));
        if (!QFile::exists(candidate)) return candidate;
    }
}

bool DatabaseMaintenance::CopySqliteTo(const QString& target, QString* error) {
    if (QFile::exists(target)) {
        *error = QStringLiteral("файл ") + target + QStringLiteral(" уже существует");
        return false;
    }
    // Made under a name of its own and renamed when complete: a copy cut short by a full disk
    // or a kill never looks like a backup.
    const QFileInfo info(target);
    const QString partial = info.dir().filePath(u'.' + info.fileName() + QStringLiteral(".part"));
    QFile::remove(partial);
    QSqlQuery q(db_.Connection());
    q.prepare(QStringLiteral("VACUUM INTO ?"));
    q.addBindValue(QDir::toNativeSeparators(partial));
    if (q.exec() && MoveIntoPlace(partial, target, error)) return true;
    if (error->isEmpty()) *error = SqlErrorText(q.lastError());
    QFile::remove(partial);
    return false;
}

DbOutcome DatabaseMaintenance::ServerTools(const QString& operation, const QString& tool) {
    const QString text = QStringLiteral(
                             "База данных находится на сервере PostgreSQL: %1 выполняется "
                             "средствами сервера (%2).")
                             .arg(operation, tool);
    Log(text);
    return {false, {Info(text)}};
}

DbOutcome DatabaseMaintenance::Backup() {
    const DatabaseConfig& config = db_.Config();
    if (!config.IsSqlite())
        return ServerTools(QStringLiteral("резервное копирование"), QStringLiteral("pg_dump"));
    const QString target = BackupFileName();
    QString error;
    if (db_.IsOpen() && QDir().mkpath(config.backupFolder) && CopySqliteTo(target, &error)) {
        Log(QStringLiteral("Резервная копия базы данных сохранена в файл ") + target);
        return {true, {Info(QStringLiteral("База данных сохранена в файл ") + target)}};
    }
    if (!error.isEmpty()) Log(DbErrorLine(error));
    Log(QStringLiteral("!!!ОШИБКА: Не удалось сохранить резервную копию базы данных"));
    return {false, {Error(QStringLiteral("Не удалось сохранить резервную копию базы данных"))}};
}

RestoreOutcome DatabaseMaintenance::Restore(const QString& chosenFile) {
    const DatabaseConfig& config = db_.Config();
    if (!config.IsSqlite())
        return {
            RestoreResult::Failed,
            ServerTools(QStringLiteral("восстановление"), QStringLiteral("pg_restore")).notices};
    RestoreOutcome outcome;
    auto fail = [&](const QString& why) {
        Log(QStringLiteral("!!!ОШИБКА: Не удалось восстановить базу данных из ") + chosenFile +
            QStringLiteral(": ") + why);
        outcome.notices.push_back(Error(QStringLiteral("Не удалось восстановить базу данных")));
    };

    // The safety copy comes first: without it nothing is replaced.
    QString error;
    const QString safety = FreeBackupName();
    if (!db_.IsOpen() || !QDir().mkpath(config.backupFolder) || !CopySqliteTo(safety, &error)) {
        fail(QStringLiteral("не удалось сделать страховую копию ") + safety + QStringLiteral(" ") +
             error);
        return outcome;
    }
    Log(QStringLiteral("Резервная копия базы данных сохранена в файл ") + safety);

    // The chosen file is copied beside the working one and checked before anything is replaced.
    const QString staged = config.file + QStringLiteral(".restore");
    QFile::remove(staged);
    if (!QFile::copy(chosenFile, staged)) {
        fail(QStringLiteral("файл не удалось скопировать"));
        return outcome;
    }
    QFile::setPermissions(staged,
                          QFile::permissions(staged) | QFile::WriteOwner | QFile::ReadOwner);
    if (!ValidSqliteFile(staged, &error)) {
        QFile::remove(staged);
        fail(error);
        return outcome;
    }

    db_.Close();
    // A write-ahead log left by another program still attached to the old file would be
    // replayed onto the restored one.
    const bool walLeft = QFile::exists(config.file + QStringLiteral("-wal"));
    // On the disk before it takes the working file's name: a crash right after the rename must
    // not leave a half-written database.
    const bool replaced = !walLeft && MoveIntoPlace(staged, config.file);
    if (replaced) {
        QFile::remove(config.file + QStringLiteral("-shm"));
        outcome.notices.push_back(Info(QStringLiteral("База данных успешно восстановлена")));
        Log(QStringLiteral("База данных успешно восстановлена из резервной копии ") + chosenFile);
    } else {
        QFile::remove(staged);
        fail(walLeft ? QStringLiteral("база данных открыта другой программой")
                     : QStringLiteral("файл не удалось заменить"));
        if (!QFile::exists(config.file)) QFile::copy(safety, config.file);
    }

    if (QFile::exists(config.file) && db_.Reconnect(&error)) {
        outcome.result = replaced ? RestoreResult::Restored : RestoreResult::Failed;
        return outcome;
    }
    db_.Close();
    outcome.notices.push_back(
        Error(QStringLiteral("База данных повреждена - программа будет закрыта")));
    outcome.result = RestoreResult::ProgramMustEnd;
    return outcome;
}

DbOutcome DatabaseMaintenance::Compact() {
    if (!db_.Config().IsSqlite())
        return ServerTools(QStringLiteral("сжатие"), QStringLiteral("VACUUM"));
    QSqlQuery q(db_.Connection());
    // VACUUM rewrites the file in place inside its own transaction: a failure (a full disk)
    // leaves the database as it was.
    if (db_.IsOpen() && q.exec(QStringLiteral("VACUUM"))) {
        Log(QStringLiteral("Сжатие базы данных успешно завершено"));
        return {true, {}};
    }
    Log(QStringLiteral("Ошибка при сжатии базы данных"));
    return {false,
            {Error(db_.IsOpen() ? SqlErrorText(q.lastError(), db_.Connection())
                                : QStringLiteral("база данных не открыта"))}};
}

}  // namespace gathor
