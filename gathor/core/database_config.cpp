#include "gathor/core/database_config.h"

#include <QDir>

namespace gathor {

QString DatabaseConfig::Describe() const {
    if (IsSqlite()) return file;
    return QStringLiteral("postgresql://%1@%2:%3/%4%5")
        .arg(user, host)
        .arg(port)
        .arg(name, schema.isEmpty() ? QString() : QStringLiteral(" (схема ") + schema + u')');
}

DatabaseConfig ReadDatabaseConfig(const ProfileFile& file, const QString& homeFolder,
                                  const QString& programFolder, QString* warning) {
    const QString section = QStringLiteral("Database");
    DatabaseConfig config;
    QStringList warnings;
    const QString driver =
        file.ReadString(section, QStringLiteral("Driver"), QStringLiteral("SQLite")).toLower();
    if (driver == QLatin1String("postgresql") || driver == QLatin1String("postgres") ||
        driver == QLatin1String("qpsql")) {
        config.driver = DatabaseDriver::Postgres;
    } else if (driver != QLatin1String("sqlite") && driver != QLatin1String("qsqlite")) {
        warnings
            << QStringLiteral("неизвестный драйвер БД \"%1\", используется SQLite").arg(driver);
    }
    const QDir home(homeFolder);
    QString working =
        file.ReadString(section, QStringLiteral("File"), QString::fromLatin1(kWorkingDatabaseName));
#ifndef Q_OS_WIN
    working.replace(u'\\', u'/');  // the settings file is written with Windows separators
#endif
    config.file = QDir::cleanPath(home.absoluteFilePath(working));
    config.patternFile =
        QDir(programFolder).absoluteFilePath(QString::fromLatin1(kPatternDatabaseName));
    config.backupFolder = home.absoluteFilePath(QStringLiteral("Backup"));
    config.host = file.ReadString(section, QStringLiteral("Host"), QStringLiteral("localhost"));
    config.port = file.ReadInteger(section, QStringLiteral("Port"), 5432);
    config.name = file.ReadString(section, QStringLiteral("Name"), QStringLiteral("gathor"));
    config.user = file.ReadString(section, QStringLiteral("User"), QString());
    config.schema = file.ReadString(section, QStringLiteral("Schema"), QString());
    if (file.Read(section, QStringLiteral("Password")))
        warnings << QStringLiteral(
            "пароль в файле настроек не используется: задайте PGPASSWORD или ~/.pgpass");
    if (warning) *warning = warnings.join(QStringLiteral("; "));
    return config;
}

}  // namespace gathor
