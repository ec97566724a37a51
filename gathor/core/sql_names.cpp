#include "gathor/core/sql_names.h"

#include <QDateTime>
#include <QRegularExpression>

namespace gathor {

QString SqlErrorText(const QSqlError& error) {
    QString text = error.databaseText().trimmed();
    if (text.isEmpty()) text = error.text().trimmed();
    if (!error.driverText().isEmpty() && !text.contains(error.driverText()))
        text += QStringLiteral(" (") + error.driverText() + u')';
    return text;
}

QString SqlErrorText(const QSqlError& error, const QSqlDatabase& db) {
    if (db.driverName() != QLatin1String("QSQLITE")) return SqlErrorText(error);
    // SQLite's primary result codes (an extended code keeps its primary code in the low byte).
    enum { kReadOnly = 8, kCorrupt = 11, kCantOpen = 14, kNotADatabase = 26 };
    const QString file = QStringLiteral("файл базы данных ") + db.databaseName();
    switch (error.nativeErrorCode().toInt() & 0xFF) {
        case kCorrupt:
        case kNotADatabase:
            return file + QStringLiteral(
                              " поврежден или не является базой данных Gathor. Восстановите базу "
                              "данных из резервной копии в папке Backup (меню \"Восстановление "
                              "базы данных...\")");
        case kReadOnly:
            return file + QStringLiteral(
                              " открыт только для чтения: данные не сохранены. Разрешите запись "
                              "в этот файл и в его папку");
        case kCantOpen:
            return file + QStringLiteral(
                              " не удается открыть: проверьте, что файл и его папка существуют и "
                              "доступны для записи");
        default:
            return SqlErrorText(error);
    }
}

bool IsConflict(const QSqlError& error) {
    const QString state = error.nativeErrorCode();
    return state == QLatin1String("40001") || state == QLatin1String("40P01");
}

QString DbErrorLine(const QString& error) {
    return QStringLiteral("Ошибка БД: ") + error;
}

QString DbErrorLineSpaced(const QString& error) {
    return QStringLiteral("Ошибка БД : ") + error;
}

QString QuoteIdentifier(const QString& name) {
    QString quoted = name;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

std::optional<QString> TablePrefixProblem(const QString& prefix) {
    if (prefix.isEmpty()) return QStringLiteral("пустое имя таблицы прибора");
    if (prefix.contains(QChar(0)))
        return QStringLiteral("имя таблицы прибора содержит нулевой символ");
    if (prefix.toUtf8().size() > kMaxTablePrefixBytes)
        return QStringLiteral("имя таблицы прибора длиннее %1 байт: %2")
            .arg(kMaxTablePrefixBytes)
            .arg(prefix);
    return std::nullopt;
}

QString CurrentTableName(const QString& prefix) {
    return prefix + QStringLiteral("_T");
}
QString ArchiveTableName(const QString& prefix) {
    return prefix + QStringLiteral("_S");
}

QString SqlDateText(const DateTime& t) {
    return QString::asprintf("%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour,
                             t.minute, t.second);
}

QString DateAsText(const QString& expression) {
    return QStringLiteral("CAST(") + expression + QStringLiteral(" AS TEXT)");
}

std::optional<DateTime> DateFromSql(const QVariant& value) {
    if (value.isNull()) return std::nullopt;
    if (value.metaType().id() == QMetaType::QDateTime) {
        const QDateTime dt = value.toDateTime();
        if (!dt.isValid()) return std::nullopt;
        return DateTime{dt.date().year(), dt.date().month(),  dt.date().day(),
                        dt.time().hour(), dt.time().minute(), dt.time().second()};
    }
    static const QRegularExpression pattern(
        QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})[ T](\\d{2}):(\\d{2}):(\\d{2})"));
    const auto m = pattern.match(value.toString());
    if (!m.hasMatch()) return std::nullopt;
    const DateTime t{m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(),
                     m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt()};
    if (!t.IsValid()) return std::nullopt;
    return t;
}

}  // namespace gathor
