// Backup, restore and compaction of the working database. SQLite copies are made online with
// VACUUM INTO, so a backup is consistent even while the file is open; a PostgreSQL server is
// backed up and maintained with the server's own tools.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <cstdio>

#include "gathor/core/device_database.h"
#include "gathor/core/sql_names.h"

namespace gathor {
namespace {

constexpr const char* kServerTools =
    "База данных находится на сервере PostgreSQL: %1 выполняется средствами сервера (%2).";

}  // namespace

QString DeviceDatabase::BackupFileName() const {
    const DateTime t = Now();
    return QDir(config_.backupFolder)
        .filePath(QString::asprintf("backup-%.4d-%.2d-%.2d@%.2d-%.2d.db", t.year, t.month, t.day,
                                    t.hour, t.minute));
}

// The backup name of this minute, or with "-1", "-2"... when a copy of this minute exists.
QString DeviceDatabase::FreeBackupName() const {
    const QString base = BackupFileName();
    if (!QFile::exists(base)) return base;
    for (int n = 1;; ++n) {
        QString candidate = base;
        candidate.insert(candidate.size() - 3, QStringLiteral("-%1").arg(n));
        if (!QFile::exists(candidate)) return candidate;
    }
}

bool DeviceDatabase::CopySqliteTo(const QString& target, QString* error) {
    if (QFile::exists(target)) {
        *error = QStringLiteral("файл ") + target + QStringLiteral(" уже существует");
        return false;
    }
    QSqlQuery q(Connection());
    q.prepare(QStringLiteral("VACUUM INTO ?"));
    q.addBindValue(QDir::toNativeSeparators(target));
    if (q.exec()) return true;
    *error = SqlErrorText(q.lastError());
    QFile::remove(target);  // VACUUM INTO may leave a partial file behind on a full disk
    return false;
}

bool DeviceDatabase::ValidSqliteFile(const QString& path, QString* error) {
    const QString name =
        QStringLiteral("gathor-check-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (!db.open()) {
            *error = SqlErrorText(db.lastError());
        } else {
            QSqlQuery q(db);
            if (!q.exec(QStringLiteral("PRAGMA quick_check")) || !q.next()) {
                *error = SqlErrorText(q.lastError());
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

bool DeviceDatabase::Backup() {
    if (!config_.IsSqlite()) {
        const QString text =
            QString::fromUtf8(kServerTools)
                .arg(QStringLiteral("резервное копирование"), QStringLiteral("pg_dump"));
        Show(text, "Информация", MsgIcon::Information);
        Log(text);
        return false;
    }
    const QString target = BackupFileName();
    QString error;
    const bool ok = open_ && QDir().mkpath(config_.backupFolder) && CopySqliteTo(target, &error);
    if (ok) {
        Show(QStringLiteral("База данных сохранена в файл ") + target, "Информация",
             MsgIcon::Information);
        Log(QStringLiteral("Резервная копия базы данных сохранена в файл ") + target);
        return true;
    }
    Show(QStringLiteral("Не удалось сохранить резервную копию базы данных"), "Ошибка",
         MsgIcon::Error);
    if (!error.isEmpty()) Log(QStringLiteral("Ошибка БД: ") + error);
    Log(QStringLiteral("!!!ОШИБКА: Не удалось сохранить резервную копию базы данных"));
    return false;
}

RestoreResult DeviceDatabase::Restore(const QString& chosenFile) {
    if (!config_.IsSqlite()) {
        const QString text =
            QString::fromUtf8(kServerTools)
                .arg(QStringLiteral("восстановление"), QStringLiteral("pg_restore"));
        Show(text, "Информация", MsgIcon::Information);
        Log(text);
        return RestoreResult::Failed;
    }
    auto fail = [&](const QString& why) {
        Log(QStringLiteral("!!!ОШИБКА: Не удалось восстановить базу данных из ") + chosenFile +
            QStringLiteral(": ") + why);
        Show(QStringLiteral("Не удалось восстановить базу данных"), "Ошибка", MsgIcon::Error);
    };

    // The safety copy comes first: without it nothing is replaced.
    QString error;
    const QString safety = FreeBackupName();
    if (!open_ || !QDir().mkpath(config_.backupFolder) || !CopySqliteTo(safety, &error)) {
        fail(QStringLiteral("не удалось сделать страховую копию ") + safety + QStringLiteral(" ") +
             error);
        return RestoreResult::Failed;
    }
    Log(QStringLiteral("Резервная копия базы данных сохранена в файл ") + safety);

    // The chosen file is copied beside the working one and checked before anything is replaced.
    const QString staged = config_.file + QStringLiteral(".restore");
    QFile::remove(staged);
    if (!QFile::copy(chosenFile, staged)) {
        fail(QStringLiteral("файл не удалось скопировать"));
        return RestoreResult::Failed;
    }
    QFile::setPermissions(staged,
                          QFile::permissions(staged) | QFile::WriteOwner | QFile::ReadOwner);
    if (!ValidSqliteFile(staged, &error)) {
        QFile::remove(staged);
        fail(error);
        return RestoreResult::Failed;
    }

    Close();
    // A write-ahead log left by another program still attached to the old file would be
    // replayed onto the restored one.
    const bool walLeft = QFile::exists(config_.file + QStringLiteral("-wal"));
    const bool replaced = !walLeft && std::rename(QFile::encodeName(staged).constData(),
                                                  QFile::encodeName(config_.file).constData()) == 0;
    if (replaced) {
        QFile::remove(config_.file + QStringLiteral("-shm"));
        Show(QStringLiteral("База данных успешно восстановлена"), "Информация",
             MsgIcon::Information);
        Log(QStringLiteral("База данных успешно восстановлена из резервной копии ") + chosenFile);
    } else {
        QFile::remove(staged);
        fail(walLeft ? QStringLiteral("база данных открыта другой программой")
                     : QStringLiteral("файл не удалось заменить"));
        if (!QFile::exists(config_.file)) QFile::copy(safety, config_.file);
    }

    if (QFile::exists(config_.file) && Connect(&error)) {
        view_->RefreshViews();  // the grids were on the closed connection
        return replaced ? RestoreResult::Restored : RestoreResult::Failed;
    }
    Close();
    Show(QStringLiteral("База данных повреждена - программа будет закрыта"), "Ошибка",
         MsgIcon::Error);
    return RestoreResult::ProgramMustEnd;
}

bool DeviceDatabase::Compact() {
    if (!config_.IsSqlite()) {
        const QString text =
            QString::fromUtf8(kServerTools).arg(QStringLiteral("сжатие"), QStringLiteral("VACUUM"));
        Show(text, "Информация", MsgIcon::Information);
        Log(text);
        return false;
    }
    QSqlQuery q(Connection());
    // VACUUM rewrites the file in place inside its own transaction: a failure (a full disk)
    // leaves the database as it was.
    if (open_ && q.exec(QStringLiteral("VACUUM"))) {
        Log(QStringLiteral("Сжатие базы данных успешно завершено"));
        return true;
    }
    Show(open_ ? SqlErrorText(q.lastError()) : QStringLiteral("база данных не открыта"), "Ошибка",
         MsgIcon::Error);
    Log(QStringLiteral("Ошибка при сжатии базы данных"));
    return false;
}

}  // namespace gathor
