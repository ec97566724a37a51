#include "gathor/core/device_database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

#include "gathor/core/schema_sql.h"
#include "gathor/core/sql_names.h"

namespace gathor {
namespace {

constexpr const char* kDbError = "Ошибка БД: ";
constexpr const char* kDbErrorSpaced = "Ошибка БД : ";
constexpr const char* kDeviceColumns =
    "\"DeviceID\", \"Abonent\", \"Address\", \"Port\", \"Baud\", \"LinkType\", \"Phone\", "
    "\"Pulse\", "
    "\"LastChecked\", \"QueryHour\", \"QueryMinute\", \"QueryRetry\", \"TableName\"";

// The same columns as read back, LastChecked as its stored text.
QString DeviceSelectList() {
    return QString::fromUtf8(kDeviceColumns)
        .replace(QStringLiteral("\"LastChecked\""), DateAsText(QStringLiteral("\"LastChecked\"")));
}

DeviceRow RowFrom(const QSqlQuery& q) {
    DeviceRow r;
    r.deviceId = q.value(0).toString();
    r.abonent = q.value(1).toString();
    r.address = q.value(2).toString();
    r.port = q.value(3).toString();
    r.baud = q.value(4).toString();
    r.linkType = q.value(5).toString();
    r.phone = q.value(6).toString();
    r.pulse = q.value(7).toInt();
    r.lastChecked = DateFromSql(q.value(8));
    r.queryHour = q.value(9).toInt();
    r.queryMinute = q.value(10).toInt();
    r.queryRetry = q.value(11).toInt();
    r.tableName = q.value(12).toString();
    return r;
}

QVariant DateValue(const std::optional<DateTime>& t) {
    return t ? QVariant(SqlDateText(*t)) : QVariant(QMetaType(QMetaType::QString));
}

// The statements of schema.sql, one by one (comments are whole lines; no statement holds a
// semicolon of its own).
QStringList SchemaStatements() {
    QStringList lines;
    for (const QString& line : QString::fromUtf8(kSchemaSql).split(u'\n'))
        if (!line.trimmed().startsWith(QStringLiteral("--"))) lines << line;
    QStringList statements;
    for (const QString& part : lines.join(u'\n').split(u';'))
        if (!part.trimmed().isEmpty()) statements << part.trimmed();
    return statements;
}

}  // namespace

DeviceDatabase::DeviceDatabase(DatabaseConfig config, Clock& clock, MessageLog& log,
                               Messages& messages, Questions& questions, DatabaseView* view)
    : config_(std::move(config)),
      clock_(clock),
      log_(log),
      messages_(messages),
      questions_(questions),
      view_(view ? view : &defaultView_),
      connectionName_(QStringLiteral("gathor-") +
                      QUuid::createUuid().toString(QUuid::WithoutBraces)) {}

DeviceDatabase::~DeviceDatabase() {
    Close();
}

QSqlDatabase DeviceDatabase::Connection() const {
    return QSqlDatabase::database(connectionName_, false);
}

void DeviceDatabase::Show(const QString& text, const char* caption, MsgIcon icon) {
    messages_.Show(text.toStdString(), caption, icon);
}

bool DeviceDatabase::Ask(const QString& text, const char* caption, MsgIcon icon) {
    return questions_.AskYesNo(text.toStdString(), caption, icon);
}

bool DeviceDatabase::Open() {
    if (config_.IsSqlite() && !QFile::exists(config_.file)) {
        // Copied through a temporary name so that a failed copy never leaves half a database.
        const QString partial = config_.file + QStringLiteral(".new");
        QFile::remove(partial);
        if (QFile::copy(config_.patternFile, partial)) {
            QFile::setPermissions(
                partial, QFile::permissions(partial) | QFile::WriteOwner | QFile::ReadOwner);
            if (!QFile::rename(partial, config_.file)) QFile::remove(partial);
        }
    }
    if (config_.IsSqlite() && !QFile::exists(config_.file)) {
        Show(QStringLiteral("Ошибка - файл БД не найден"), "Ошибка", MsgIcon::Error);
        return false;
    }
    Close();
    QString error;
    if (!Connect(&error)) {
        Close();
        Show(QStringLiteral("Ошибка открытия БД: ") + error, "Ошибка", MsgIcon::Error);
        return false;
    }
    return true;
}

bool DeviceDatabase::Connect(QString* error) {
    QSqlDatabase db = QSqlDatabase::addDatabase(
        config_.IsSqlite() ? QStringLiteral("QSQLITE") : QStringLiteral("QPSQL"), connectionName_);
    if (!db.isValid()) {
        *error = QStringLiteral("драйвер базы данных недоступен: ") + SqlErrorText(db.lastError());
        return false;
    }
    const bool connected =
        config_.IsSqlite() ? ConnectSqlite(db, error) : ConnectPostgres(db, error);
    if (!connected) return false;
    open_ = true;
    if (!config_.IsSqlite() && !EnsureServerSchema(error)) return false;
    // Opening "Devices" is what tells a damaged file or a foreign database.
    QSqlQuery probe(db);
    if (!probe.exec(QStringLiteral("SELECT COUNT(*) FROM \"Devices\""))) {
        *error = SqlErrorText(probe.lastError());
        return false;
    }
    return true;
}

bool DeviceDatabase::ConnectSqlite(QSqlDatabase& db, QString* error) {
    db.setDatabaseName(config_.file);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    if (!db.open()) {
        *error = SqlErrorText(db.lastError());
        return false;
    }
    QSqlQuery q(db);
    // WAL keeps readers (other programs, backups) apart from a running store.
    for (const char* pragma :
         {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=NORMAL", "PRAGMA foreign_keys=ON"}) {
        if (!q.exec(QString::fromLatin1(pragma))) {
            *error = SqlErrorText(q.lastError());
            return false;
        }
    }
    return true;
}

bool DeviceDatabase::ConnectPostgres(QSqlDatabase& db, QString* error) {
    db.setHostName(config_.host);
    db.setPort(config_.port);
    db.setDatabaseName(config_.name);
    db.setUserName(config_.user);
    // No password here: libpq reads PGPASSWORD or ~/.pgpass itself.
    db.setConnectOptions(QStringLiteral("connect_timeout=10"));
    if (!db.open()) {
        *error = SqlErrorText(db.lastError());
        return false;
    }
    QSqlQuery q(db);
    // ISO date style: a timestamp read as text is "yyyy-MM-dd hh:mm:ss" whatever the server's
    // default.
    if (!q.exec(QStringLiteral("SET client_min_messages TO WARNING")) ||
        !q.exec(QStringLiteral("SET DateStyle TO ISO, YMD"))) {
        *error = SqlErrorText(q.lastError());
        return false;
    }
    if (!config_.schema.isEmpty()) {
        const QString schema = QuoteIdentifier(config_.schema);
        if (!q.exec(QStringLiteral("CREATE SCHEMA IF NOT EXISTS ") + schema) ||
            !q.exec(QStringLiteral("SET search_path TO ") + schema)) {
            *error = SqlErrorText(q.lastError());
            return false;
        }
    }
    return true;
}

bool DeviceDatabase::EnsureServerSchema(QString* error) {
    QSqlQuery q(Connection());
    if (!q.exec(QStringLiteral("SELECT to_regclass('\"Devices\"') IS NOT NULL")) || !q.next()) {
        *error = SqlErrorText(q.lastError());
        return false;
    }
    if (q.value(0).toBool()) return true;
    Log(QStringLiteral("Создание таблиц базы данных на сервере ") + config_.Describe() +
        QStringLiteral("..."));
    if (!Begin(error)) return false;
    for (const QString& statement : SchemaStatements()) {
        if (!Exec(statement, {}, error)) {
            Rollback();
            return false;
        }
    }
    return Commit(error);
}

void DeviceDatabase::Close() {
    if (QSqlDatabase::contains(connectionName_)) {
        {
            QSqlDatabase db = QSqlDatabase::database(connectionName_, false);
            if (db.isOpen()) db.close();
        }
        QSqlDatabase::removeDatabase(connectionName_);
    }
    open_ = false;
    inTransaction_ = false;
}

bool DeviceDatabase::Exec(const QString& sql, const QVariantList& values, QString* error) {
    QSqlDatabase db = Connection();
    const bool guard = inTransaction_ && !config_.IsSqlite();
    QSqlQuery q(db);
    if (guard && !q.exec(QStringLiteral("SAVEPOINT gathor_statement"))) {
        if (error) *error = SqlErrorText(q.lastError());
        return false;
    }
    // Statements without values run directly: a server cannot prepare DDL.
    bool ok = values.isEmpty() ? q.exec(sql) : q.prepare(sql);
    if (ok && !values.isEmpty()) {
        for (const QVariant& v : values) q.addBindValue(v);
        ok = q.exec();
    }
    if (!ok && error) *error = SqlErrorText(q.lastError());
    if (guard) {
        QSqlQuery g(db);
        g.exec(ok ? QStringLiteral("RELEASE SAVEPOINT gathor_statement")
                  : QStringLiteral("ROLLBACK TO SAVEPOINT gathor_statement"));
    }
    return ok;
}

bool DeviceDatabase::Begin(QString* error) {
    QSqlQuery q(Connection());
    if (!q.exec(config_.IsSqlite() ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN"))) {
        if (error) *error = SqlErrorText(q.lastError());
        return false;
    }
    inTransaction_ = true;
    return true;
}

bool DeviceDatabase::Commit(QString* error) {
    QSqlQuery q(Connection());
    inTransaction_ = false;
    if (q.exec(QStringLiteral("COMMIT"))) return true;
    if (error) *error = SqlErrorText(q.lastError());
    QSqlQuery(Connection()).exec(QStringLiteral("ROLLBACK"));
    return false;
}

void DeviceDatabase::Rollback() {
    inTransaction_ = false;
    QSqlQuery(Connection()).exec(QStringLiteral("ROLLBACK"));
}

bool DeviceDatabase::CreateDataTable(const QString& table, QString* error) {
    const QString quoted = QuoteIdentifier(table);
    if (!Exec(QStringLiteral("CREATE TABLE ") + quoted +
                  QStringLiteral(" AS SELECT * FROM \"Template\""),
              {}, error))
        return false;
    // The duplicate check looks rows up by Date: one index per data table keeps it cheap.
    const QString index = config_.IsSqlite()
                              ? QStringLiteral("CREATE INDEX ") +
                                    QuoteIdentifier(table + QStringLiteral("_Date")) +
                                    QStringLiteral(" ON ")
                              : QStringLiteral("CREATE INDEX ON ");
    return Exec(index + quoted + QStringLiteral(" (\"Date\")"), {}, error);
}

bool DeviceDatabase::DropDataTable(const QString& table, QString* error) {
    return Exec(QStringLiteral("DROP TABLE ") + QuoteIdentifier(table), {}, error);
}

bool DeviceDatabase::SetLastChecked(const QString& deviceId, const DateTime& when, QString* error) {
    return Exec(QStringLiteral("UPDATE \"Devices\" SET \"LastChecked\" = ? WHERE \"DeviceID\" = ?"),
                {SqlDateText(when), deviceId}, error);
}

std::vector<DeviceRow> DeviceDatabase::Devices() {
    std::vector<DeviceRow> rows;
    QSqlQuery q(Connection());
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("SELECT %1 FROM \"Devices\" ORDER BY \"DeviceID\" ASC")
                    .arg(DeviceSelectList()))) {
        Log(kDbError + SqlErrorText(q.lastError()));
        return rows;
    }
    while (q.next()) rows.push_back(RowFrom(q));
    return rows;
}

std::optional<DeviceRow> DeviceDatabase::FindDevice(const QString& deviceId) {
    QSqlQuery q(Connection());
    q.prepare(QStringLiteral("SELECT %1 FROM \"Devices\" WHERE \"DeviceID\" = ?")
                  .arg(DeviceSelectList()));
    q.addBindValue(deviceId);
    if (!q.exec()) {
        Log(kDbError + SqlErrorText(q.lastError()));
        return std::nullopt;
    }
    if (!q.next()) return std::nullopt;
    return RowFrom(q);
}

bool DeviceDatabase::AddDevice(const DeviceRow& input) {
    if (!open_) return false;
    DeviceRow row = input;
    row.tableName = row.deviceId;
    if (row.deviceId.trimmed().isEmpty()) {
        Show(QStringLiteral("Поле \"Номер прибора\" не может быть пустым!"), "Ошибка",
             MsgIcon::Error);
        return false;
    }
    if (const auto problem = TablePrefixProblem(row.tableName)) {
        Show(QStringLiteral("Недопустимый номер прибора: ") + *problem, "Ошибка", MsgIcon::Error);
        return false;
    }
    // Table names do not differ by case in every database: two meters must not share tables.
    for (const DeviceRow& other : Devices()) {
        if (other.deviceId.compare(row.deviceId, Qt::CaseInsensitive) == 0 ||
            other.tableName.compare(row.tableName, Qt::CaseInsensitive) == 0) {
            Show(QStringLiteral("Прибор №") + other.deviceId + QStringLiteral(" уже есть в списке"),
                 "Ошибка", MsgIcon::Error);
            return false;
        }
    }
    // The row and its two tables come into being together or not at all.
    QString error;
    bool ok = Begin(&error);
    ok = ok &&
         Exec(QStringLiteral(
                  "INSERT INTO \"Devices\" (%1) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                  .arg(QLatin1String(kDeviceColumns)),
              {row.deviceId, row.abonent, row.address, row.port, row.baud, row.linkType, row.phone,
               row.pulse, DateValue(row.lastChecked), row.queryHour, row.queryMinute,
               row.queryRetry, row.tableName},
              &error);
    if (ok) Log(QStringLiteral("Добавлен прибор №") + row.deviceId);
    ok = ok && CreateDataTable(ArchiveTableName(row.tableName), &error);
    ok = ok && CreateDataTable(CurrentTableName(row.tableName), &error);
    ok = ok && Commit(&error);
    if (!ok) {
        if (inTransaction_) Rollback();
        Log(kDbError + error);
        Show(kDbError + error, "Ошибка", MsgIcon::Error);
        return false;
    }
    view_->RefreshViews();
    return true;
}

bool DeviceDatabase::EditDevice(const DeviceRow& row) {
    if (!open_) return false;
    QString error;
    // DeviceID and TableName are fixed once the row exists.
    if (!Exec(QStringLiteral("UPDATE \"Devices\" SET \"Abonent\" = ?, \"Address\" = ?, \"Port\" = "
                             "?, \"Baud\" = ?, "
                             "\"LinkType\" = ?, \"Phone\" = ?, \"Pulse\" = ?, \"QueryHour\" = ?, "
                             "\"QueryMinute\" = ?, "
                             "\"QueryRetry\" = ? WHERE \"DeviceID\" = ?"),
              {row.abonent, row.address, row.port, row.baud, row.linkType, row.phone, row.pulse,
               row.queryHour, row.queryMinute, row.queryRetry, row.deviceId},
              &error)) {
        Log(kDbError + error);
        Show(kDbError + error, "Ошибка", MsgIcon::Error);
        return false;
    }
    view_->RefreshViews();
    return true;
}

bool DeviceDatabase::DeleteDevice(const DeviceRow& row) {
    if (!open_) return false;
    if (!Ask(QStringLiteral("Вы действительно хотите удалить всю информацию о текущем приборе?"),
             "Предупреждение", MsgIcon::Question))
        return false;
    Log(QStringLiteral("Удаление прибора №") + row.deviceId + QStringLiteral("..."));
    QString error;
    if (!TablePrefixProblem(row.tableName)) {
        if (!DropDataTable(ArchiveTableName(row.tableName), &error)) Log(kDbErrorSpaced + error);
        if (!DropDataTable(CurrentTableName(row.tableName), &error)) Log(kDbErrorSpaced + error);
    }
    if (!Exec(QStringLiteral("DELETE FROM \"Devices\" WHERE \"DeviceID\" = ?"), {row.deviceId},
              &error)) {
        Log(kDbError + error);
        return false;
    }
    Log(QStringLiteral("Прибор удален."));
    view_->RefreshViews();
    return true;
}

bool DeviceDatabase::PurgeData(const DeviceRow& row) {
    if (!open_) return false;
    if (!Ask(QStringLiteral("Все данные (текущие и статистика) будут удалены! Продолжить?"),
             "ВНИМАНИЕ", MsgIcon::Warning))
        return false;
    if (row.tableName.isEmpty()) return false;
    if (const auto problem = TablePrefixProblem(row.tableName)) {
        Log(kDbError + *problem);
        return false;
    }
    // One transaction: a failure or a crash midway never leaves the meter without its tables.
    QString error;
    if (!Begin(&error)) {
        Log(kDbError + error);
        return false;
    }
    if (!DropDataTable(ArchiveTableName(row.tableName), &error)) Log(kDbErrorSpaced + error);
    if (!DropDataTable(CurrentTableName(row.tableName), &error)) Log(kDbErrorSpaced + error);
    bool ok = CreateDataTable(CurrentTableName(row.tableName), &error) &&
              CreateDataTable(ArchiveTableName(row.tableName), &error);
    if (!ok) Log(kDbError + error);
    if (ok && !SetLastChecked(row.deviceId, Now().AddDays(-3652), &error)) {
        Log(kDbError + error);
        ok = false;
    }
    if (!ok) {
        Rollback();
        return false;
    }
    if (!Commit(&error)) {
        Log(kDbError + error);
        return false;
    }
    view_->RefreshViews();
    return true;
}

std::optional<std::vector<DataRow>> DeviceDatabase::ArchiveRows(const QString& tablePrefix,
                                                                const DateTime& fromDay,
                                                                const DateTime& toDay, int limit) {
    if (const auto problem = TablePrefixProblem(tablePrefix)) {
        Log(kDbError + *problem);
        return std::nullopt;
    }
    // Whole days from the start day up to the end day, both included: the same rows as a
    // comparison of the date parts, and the Date index still serves.
    QString sql = QStringLiteral("SELECT ") + DateAsText(QStringLiteral("\"Date\"")) +
                  QStringLiteral(", \"Data\" FROM ") +
                  QuoteIdentifier(ArchiveTableName(tablePrefix)) +
                  QStringLiteral(" WHERE \"Date\" >= ? AND \"Date\" < ? ORDER BY \"Date\" ASC");
    if (limit >= 0) sql += QStringLiteral(" LIMIT ") + QString::number(limit);
    const DateTime from{fromDay.year, fromDay.month, fromDay.day, 0, 0, 0};
    const DateTime next = DateTime{toDay.year, toDay.month, toDay.day, 0, 0, 0}.AddDays(1);
    QSqlQuery q(Connection());
    q.setForwardOnly(true);
    q.prepare(sql);
    q.addBindValue(SqlDateText(from));
    q.addBindValue(SqlDateText(next));
    if (!q.exec()) {
        Log(kDbError + SqlErrorText(q.lastError()));
        return std::nullopt;
    }
    std::vector<DataRow> rows;
    while (q.next())
        rows.push_back({DateFromSql(q.value(0)).value_or(DateTime{}), q.value(1).toString()});
    return rows;
}

std::optional<std::optional<DataRow>> DeviceDatabase::NewestCurrentRow(const QString& tablePrefix) {
    if (const auto problem = TablePrefixProblem(tablePrefix)) {
        Log(kDbError + *problem);
        return std::nullopt;
    }
    QSqlQuery q(Connection());
    if (!q.exec(QStringLiteral("SELECT ") + DateAsText(QStringLiteral("\"Date\"")) +
                QStringLiteral(", \"Data\" FROM ") +
                QuoteIdentifier(CurrentTableName(tablePrefix)) +
                QStringLiteral(" ORDER BY \"Date\" DESC LIMIT 1"))) {
        Log(kDbError + SqlErrorText(q.lastError()));
        return std::nullopt;
    }
    if (!q.next()) return std::optional<DataRow>{};
    return std::optional<DataRow>{
        DataRow{DateFromSql(q.value(0)).value_or(DateTime{}), q.value(1).toString()}};
}

std::optional<std::pair<DateTime, DateTime>> DeviceDatabase::ArchiveRange(
    const QString& tablePrefix) {
    if (TablePrefixProblem(tablePrefix)) return std::nullopt;
    QSqlQuery q(Connection());
    if (!q.exec(QStringLiteral("SELECT ") + DateAsText(QStringLiteral("MIN(\"Date\")")) +
                QStringLiteral(", ") + DateAsText(QStringLiteral("MAX(\"Date\")")) +
                QStringLiteral(" FROM ") + QuoteIdentifier(ArchiveTableName(tablePrefix))) ||
        !q.next()) {
        Log(kDbError + SqlErrorText(q.lastError()));
        return std::nullopt;
    }
    const auto first = DateFromSql(q.value(0));
    const auto last = DateFromSql(q.value(1));
    if (!first || !last) return std::nullopt;
    return std::make_pair(*first, *last);
}

DataPageState DeviceDatabase::DataPage(const std::optional<DeviceRow>& current) {
    DataPageState page;
    if (!current || current->tableName.isEmpty()) return page;
    page.caption = QStringLiteral(" Прибор № ") + current->deviceId + u' ';
    page.tableName = current->tableName;
    for (const QString& table :
         {CurrentTableName(page.tableName), ArchiveTableName(page.tableName)}) {
        if (!RowCount(table)) {
            const QString problem =
                TablePrefixProblem(page.tableName).value_or(QStringLiteral("нет таблицы ") + table);
            Log(kDbError + problem);
            return page;
        }
    }
    page.open = true;
    page.exportRange = ArchiveRange(page.tableName);
    return page;
}

std::optional<int> DeviceDatabase::RowCount(const QString& table) {
    QSqlQuery q(Connection());
    if (!q.exec(QStringLiteral("SELECT COUNT(*) FROM ") + QuoteIdentifier(table)) || !q.next())
        return std::nullopt;
    return q.value(0).toInt();
}

}  // namespace gathor
