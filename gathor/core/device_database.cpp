#include "gathor/core/device_database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

#include "gathor/core/schema_sql.h"
#include "gathor/core/sql_names.h"
#include "gathor/core/station.h"
#include "gathor/link/baud_rates.h"
#include "gathor/link/hex_text.h"

namespace gathor {
namespace {

constexpr const char* kDeviceColumns =
    "\"DeviceID\", \"Abonent\", \"Address\", \"Port\", \"Baud\", \"LinkType\", \"Phone\", "
    "\"Pulse\", "
    "\"LastChecked\", \"QueryHour\", \"QueryMinute\", \"QueryRetry\", \"TableName\", \"Station\"";

// The same columns as read back, LastChecked as its stored text.
QString DeviceSelectList() {
    return QString::fromUtf8(kDeviceColumns)
        .replace(QStringLiteral("\"LastChecked\""), DateAsText(QStringLiteral("\"LastChecked\"")));
}

// What a number typed for a new meter may not hold. Rows made before keep working.
std::optional<QString> NewDeviceIdProblem(const QString& id) {
    // A line break would split the one-line-per-meter listings.
    for (const QChar c : id)
        if (c.category() == QChar::Other_Control)
            return QStringLiteral("в номере есть управляющий символ (перевод строки, табуляция)");
    // "001234 " would stand beside "001234" as another meter.
    if (id != id.trimmed()) return QStringLiteral("пробелы в начале или в конце номера");
    // SQLite keeps these names for its own tables.
    if (id.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive))
        return QStringLiteral("номера, начинающиеся с sqlite_, заняты самой базой данных");
    return std::nullopt;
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
    r.station = q.value(13).toString();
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

DeviceDatabase::DeviceDatabase(DatabaseConfig config, Clock& clock, MessageLog& log)
    : config_(std::move(config)),
      clock_(clock),
      log_(log),
      connectionName_(QStringLiteral("gathor-") +
                      QUuid::createUuid().toString(QUuid::WithoutBraces)) {}

DeviceDatabase::~DeviceDatabase() {
    Close();
}

QSqlDatabase DeviceDatabase::Connection() const {
    return QSqlDatabase::database(connectionName_, false);
}

void DeviceDatabase::LogDbError(const QString& error) {
    ++dbErrors_;
    Log(DbErrorLine(error));
}

DbOutcome DeviceDatabase::DbFailure(const QString& error) {
    LogDbError(error);
    return {false, {{DbErrorLine(error).toStdString(), "Ошибка", MsgIcon::Error}}};
}

DbOutcome DeviceDatabase::Open() {
    if (config_.IsSqlite() && !QFile::exists(config_.file)) {
        // Copied through a temporary name and synced before it takes the database's name, so
        // that a failed copy or a crash never leaves half a database.
        const QString partial = config_.file + QStringLiteral(".new");
        QFile::remove(partial);
        if (QFile::copy(config_.patternFile, partial)) {
            QFile::setPermissions(
                partial, QFile::permissions(partial) | QFile::WriteOwner | QFile::ReadOwner);
            if (!MoveIntoPlace(partial, config_.file)) QFile::remove(partial);
        }
    }
    if (config_.IsSqlite() && !QFile::exists(config_.file))
        return {false, {{"Ошибка - файл БД не найден", "Ошибка", MsgIcon::Error}}};
    QString error;
    if (!Reconnect(&error)) {
        return {false,
                {{(QStringLiteral("Ошибка открытия БД: ") + error).toStdString(), "Ошибка",
                  MsgIcon::Error}}};
    }
    return {true, {}};
}

bool DeviceDatabase::Reconnect(QString* error) {
    Close();
    if (Connect(error)) return true;
    Close();
    return false;
}

bool DeviceDatabase::Connect(QString* error) {
    QSqlDatabase db = QSqlDatabase::addDatabase(
        config_.IsSqlite() ? QStringLiteral("QSQLITE") : QStringLiteral("QPSQL"), connectionName_);
    if (!db.isValid()) {
        *error =
            QStringLiteral("драйвер базы данных недоступен: ") + SqlErrorText(db.lastError(), db);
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
        *error = SqlErrorText(probe.lastError(), db);
        return false;
    }
    return EnsureStationColumn(error);
}

bool DeviceDatabase::EnsureStationColumn(QString* error) {
    QSqlQuery q(Connection());
    const bool looked =
        config_.IsSqlite()
            ? q.exec(QStringLiteral(
                  "SELECT COUNT(*) FROM pragma_table_info('Devices') WHERE name = 'Station'"))
            : q.exec(QStringLiteral("SELECT COUNT(*) FROM information_schema.columns WHERE "
                                    "table_schema = current_schema() AND table_name = 'Devices' "
                                    "AND column_name = 'Station'"));
    if (!looked || !q.next()) {
        *error = SqlErrorText(q.lastError());
        return false;
    }
    if (q.value(0).toInt() > 0) return true;
    // Another station may add it at the same moment: the server's IF NOT EXISTS makes that
    // harmless.
    const QString add =
        config_.IsSqlite()
            ? QStringLiteral("ALTER TABLE \"Devices\" ADD COLUMN \"Station\" TEXT")
            : QStringLiteral("ALTER TABLE \"Devices\" ADD COLUMN IF NOT EXISTS \"Station\" TEXT");
    if (q.exec(add)) return true;
    *error = QStringLiteral("не удалось добавить столбец \"Station\" в таблицу \"Devices\": ") +
             SqlErrorText(q.lastError());
    return false;
}

bool DeviceDatabase::ConnectSqlite(QSqlDatabase& db, QString* error) {
    db.setDatabaseName(config_.file);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    if (!db.open()) {
        *error = SqlErrorText(db.lastError(), db);
        return false;
    }
    QSqlQuery q(db);
    // WAL keeps readers (other programs, backups) apart from a running store.
    for (const char* pragma :
         {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=NORMAL", "PRAGMA foreign_keys=ON"}) {
        if (!q.exec(QString::fromLatin1(pragma))) {
            *error = SqlErrorText(q.lastError(), Connection());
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
        *error = SqlErrorText(db.lastError(), db);
        return false;
    }
    QSqlQuery q(db);
    // ISO date style: a timestamp read as text is "yyyy-MM-dd hh:mm:ss" whatever the server's
    // default.
    if (!q.exec(QStringLiteral("SET client_min_messages TO WARNING")) ||
        !q.exec(QStringLiteral("SET DateStyle TO ISO, YMD"))) {
        *error = SqlErrorText(q.lastError(), Connection());
        return false;
    }
    if (!config_.schema.isEmpty()) {
        const QString schema = QuoteIdentifier(config_.schema);
        if (!q.exec(QStringLiteral("CREATE SCHEMA IF NOT EXISTS ") + schema) ||
            !q.exec(QStringLiteral("SET search_path TO ") + schema)) {
            *error = SqlErrorText(q.lastError(), Connection());
            return false;
        }
    }
    return true;
}

bool DeviceDatabase::EnsureServerSchema(QString* error) {
    const auto devicesExist = [&](bool* exist) {
        QSqlQuery q(Connection());
        if (!q.exec(QStringLiteral("SELECT to_regclass('\"Devices\"') IS NOT NULL")) || !q.next()) {
            *error = SqlErrorText(q.lastError(), Connection());
            return false;
        }
        *exist = q.value(0).toBool();
        return true;
    };
    bool exist = false;
    if (!devicesExist(&exist)) return false;
    if (exist) return true;
    // Two stations starting on an empty server at once: the second waits, then finds the tables.
    if (!Begin(error) || !LockMeter(QStringLiteral("\"Devices\""), error) ||
        !devicesExist(&exist)) {
        if (inTransaction_) Rollback();
        return false;
    }
    if (!exist) {
        Log(QStringLiteral("Создание таблиц базы данных на сервере ") + config_.Describe() +
            QStringLiteral("..."));
        for (const QString& statement : SchemaStatements()) {
            if (!Exec(statement, {}, error)) {
                Rollback();
                return false;
            }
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
        if (error) *error = SqlErrorText(q.lastError(), Connection());
        return false;
    }
    // Statements without values run directly: a server cannot prepare DDL.
    bool ok = values.isEmpty() ? q.exec(sql) : q.prepare(sql);
    if (ok && !values.isEmpty()) {
        for (const QVariant& v : values) q.addBindValue(v);
        ok = q.exec();
    }
    if (!ok) {
        if (error) *error = SqlErrorText(q.lastError(), Connection());
        conflict_ = conflict_ || IsConflict(q.lastError());
    }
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
        if (error) *error = SqlErrorText(q.lastError(), Connection());
        return false;
    }
    inTransaction_ = true;
    return true;
}

bool DeviceDatabase::Commit(QString* error) {
    QSqlQuery q(Connection());
    inTransaction_ = false;
    if (q.exec(QStringLiteral("COMMIT"))) return true;
    if (error) *error = SqlErrorText(q.lastError(), Connection());
    QSqlQuery(Connection()).exec(QStringLiteral("ROLLBACK"));
    return false;
}

void DeviceDatabase::Rollback() {
    inTransaction_ = false;
    QSqlQuery(Connection()).exec(QStringLiteral("ROLLBACK"));
}

bool DeviceDatabase::LockMeter(const QString& tablePrefix, QString* error) {
    if (config_.IsSqlite()) return true;  // BEGIN IMMEDIATE took the one write lock
    // Table names differ by case on a server but the meter list refuses such twins: lock by
    // the name in lower case. No savepoint: a failure here ends the transaction anyway.
    QSqlQuery lock(Connection());
    lock.prepare(QStringLiteral("SELECT pg_advisory_xact_lock(hashtextextended(?, 0))"));
    lock.addBindValue(QStringLiteral("gathor meter ") + tablePrefix.toLower());
    if (lock.exec()) return true;
    *error = SqlErrorText(lock.lastError(), Connection());
    return false;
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

bool DeviceDatabase::MarkStored(const QString& deviceId, const Settings& settings, QString* error) {
    return Exec(
        QStringLiteral(
            "UPDATE \"Devices\" SET \"LastChecked\" = ?, \"Station\" = ? WHERE \"DeviceID\" = ?"),
        {SqlDateText(Now()), StationNameOf(settings), deviceId}, error);
}

std::vector<DeviceRow> DeviceDatabase::Devices() {
    std::vector<DeviceRow> rows;
    QSqlQuery q(Connection());
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("SELECT %1 FROM \"Devices\" ORDER BY \"DeviceID\" ASC")
                    .arg(DeviceSelectList()))) {
        LogDbError(SqlErrorText(q.lastError(), Connection()));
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
        LogDbError(SqlErrorText(q.lastError(), Connection()));
        return std::nullopt;
    }
    if (!q.next()) return std::nullopt;
    return RowFrom(q);
}

DbOutcome DeviceDatabase::AddDevice(const DeviceRow& input) {
    if (!open_) return {};
    DeviceRow row = input;
    row.tableName = row.deviceId;
    const auto refuse = [](const QString& text) {
        return DbOutcome{false, {{text.toStdString(), "Ошибка", MsgIcon::Error}}};
    };
    if (row.deviceId.trimmed().isEmpty())
        return refuse(QStringLiteral("Поле \"Номер прибора\" не может быть пустым!"));
    if (const auto problem = NewDeviceIdProblem(row.deviceId))
        return refuse(QStringLiteral("Недопустимый номер прибора: ") + *problem);
    if (const auto problem = TablePrefixProblem(row.tableName))
        return refuse(QStringLiteral("Недопустимый номер прибора: ") + *problem);
    // The row and its two tables come into being together or not at all; a station adding
    // the same meter at the same time waits and then finds it.
    QString error;
    if (!Begin(&error) || !LockMeter(row.tableName, &error)) {
        if (inTransaction_) Rollback();
        return DbFailure(error);
    }
    // Table names do not differ by case in every database: two meters must not share tables.
    for (const DeviceRow& other : Devices()) {
        if (other.deviceId.compare(row.deviceId, Qt::CaseInsensitive) == 0 ||
            other.tableName.compare(row.tableName, Qt::CaseInsensitive) == 0) {
            Rollback();
            return refuse(QStringLiteral("Прибор №") + other.deviceId +
                          QStringLiteral(" уже есть в списке"));
        }
    }
    bool ok =
        Exec(QStringLiteral(
                 "INSERT INTO \"Devices\" (%1) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                 .arg(QLatin1String(kDeviceColumns)),
             {row.deviceId, row.abonent, row.address, row.port, row.baud, row.linkType, row.phone,
              row.pulse, DateValue(row.lastChecked), row.queryHour, row.queryMinute, row.queryRetry,
              row.tableName, row.station},
             &error);
    if (ok) Log(QStringLiteral("Добавлен прибор №") + row.deviceId);
    ok = ok && CreateDataTable(ArchiveTableName(row.tableName), &error);
    ok = ok && CreateDataTable(CurrentTableName(row.tableName), &error);
    ok = ok && Commit(&error);
    if (ok) return {true, {}};
    if (inTransaction_) Rollback();
    return DbFailure(error);
}

DbOutcome DeviceDatabase::EditDevice(const DeviceRow& row) {
    if (!open_) return {};
    QString error;
    // DeviceID and TableName are fixed once the row exists.
    if (!Exec(QStringLiteral("UPDATE \"Devices\" SET \"Abonent\" = ?, \"Address\" = ?, \"Port\" = "
                             "?, \"Baud\" = ?, "
                             "\"LinkType\" = ?, \"Phone\" = ?, \"Pulse\" = ?, \"QueryHour\" = ?, "
                             "\"QueryMinute\" = ?, "
                             "\"QueryRetry\" = ? WHERE \"DeviceID\" = ?"),
              {row.abonent, row.address, row.port, row.baud, row.linkType, row.phone, row.pulse,
               row.queryHour, row.queryMinute, row.queryRetry, row.deviceId},
              &error))
        return DbFailure(error);
    return {true, {}};
}

bool DeviceDatabase::DeleteDevice(const DeviceRow& row) {
    if (!open_) return false;
    Log(QStringLiteral("Удаление прибора №") + row.deviceId + QStringLiteral("..."));
    QString error;
    if (!TablePrefixProblem(row.tableName)) {
        if (!DropDataTable(ArchiveTableName(row.tableName), &error)) Log(DbErrorLineSpaced(error));
        if (!DropDataTable(CurrentTableName(row.tableName), &error)) Log(DbErrorLineSpaced(error));
    }
    if (!Exec(QStringLiteral("DELETE FROM \"Devices\" WHERE \"DeviceID\" = ?"), {row.deviceId},
              &error)) {
        LogDbError(error);
        return false;
    }
    Log(QStringLiteral("Прибор удален."));
    return true;
}

bool DeviceDatabase::PurgeData(const DeviceRow& row) {
    if (!open_ || row.tableName.isEmpty()) return false;
    if (const auto problem = TablePrefixProblem(row.tableName)) {
        LogDbError(*problem);
        return false;
    }
    // One transaction: a failure or a crash midway never leaves the meter without its tables.
    QString error;
    if (!Begin(&error) || !LockMeter(row.tableName, &error)) {
        LogDbError(error);
        if (inTransaction_) Rollback();
        return false;
    }
    if (!DropDataTable(ArchiveTableName(row.tableName), &error)) Log(DbErrorLineSpaced(error));
    if (!DropDataTable(CurrentTableName(row.tableName), &error)) Log(DbErrorLineSpaced(error));
    const bool ok = CreateDataTable(CurrentTableName(row.tableName), &error) &&
                    CreateDataTable(ArchiveTableName(row.tableName), &error) &&
                    SetLastChecked(row.deviceId, Now().AddDays(-3652), &error);
    if (!ok) {
        LogDbError(error);
        Rollback();
        return false;
    }
    if (!Commit(&error)) {
        LogDbError(error);
        return false;
    }
    return true;
}

std::optional<std::vector<DataRow>> DeviceDatabase::ArchiveRows(const QString& tablePrefix,
                                                                const DateTime& from,
                                                                const DateTime& through,
                                                                int limit) {
    if (const auto problem = TablePrefixProblem(tablePrefix)) {
        LogDbError(*problem);
        return std::nullopt;
    }
    QString sql = QStringLiteral("SELECT ") + DateAsText(QStringLiteral("\"Date\"")) +
                  QStringLiteral(", \"Data\" FROM ") +
                  QuoteIdentifier(ArchiveTableName(tablePrefix)) +
                  QStringLiteral(" WHERE \"Date\" >= ? AND \"Date\" <= ? ORDER BY \"Date\" ASC");
    if (limit >= 0) sql += QStringLiteral(" LIMIT ") + QString::number(limit);
    QSqlQuery q(Connection());
    q.setForwardOnly(true);
    q.prepare(sql);
    q.addBindValue(SqlDateText(from));
    q.addBindValue(SqlDateText(through));
    if (!q.exec()) {
        LogDbError(SqlErrorText(q.lastError(), Connection()));
        return std::nullopt;
    }
    std::vector<DataRow> rows;
    while (q.next())
        rows.push_back({DateFromSql(q.value(0)).value_or(DateTime{}), q.value(1).toString()});
    return rows;
}

NewestRow DeviceDatabase::NewestCurrentRow(const QString& tablePrefix) {
    if (const auto problem = TablePrefixProblem(tablePrefix)) {
        LogDbError(*problem);
        return {};
    }
    QSqlQuery q(Connection());
    if (!q.exec(QStringLiteral("SELECT ") + DateAsText(QStringLiteral("\"Date\"")) +
                QStringLiteral(", \"Data\" FROM ") +
                QuoteIdentifier(CurrentTableName(tablePrefix)) +
                QStringLiteral(" ORDER BY \"Date\" DESC LIMIT 1"))) {
        LogDbError(SqlErrorText(q.lastError(), Connection()));
        return {};
    }
    if (!q.next()) return {NewestRow::Status::TableEmpty, {}};
    return {NewestRow::Status::Found,
            {DateFromSql(q.value(0)).value_or(DateTime{}), q.value(1).toString()}};
}

std::optional<std::pair<DateTime, DateTime>> DeviceDatabase::ArchiveRange(
    const QString& tablePrefix) {
    if (TablePrefixProblem(tablePrefix)) return std::nullopt;
    QSqlQuery q(Connection());
    if (!q.exec(QStringLiteral("SELECT ") + DateAsText(QStringLiteral("MIN(\"Date\")")) +
                QStringLiteral(", ") + DateAsText(QStringLiteral("MAX(\"Date\")")) +
                QStringLiteral(" FROM ") + QuoteIdentifier(ArchiveTableName(tablePrefix))) ||
        !q.next()) {
        LogDbError(SqlErrorText(q.lastError(), Connection()));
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
            LogDbError(problem);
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

namespace {

// Progress for a store nobody watches.
struct NoProgress final : StoreProgress {
    void Start(int) override {}
    void Position(int) override {}
    void End() override {}
};

// Every record of a polled image moves the bar; a dump's 4096 only every 32nd, so that the
// window stays responsive without being flooded.
std::size_t ProgressStep(ImageForm form) {
    return form == ImageForm::Polled ? 1 : 32;
}

}  // namespace

bool DeviceDatabase::StoreImage(ImageBuffer image, ImageForm form, const Settings& settings,
                                StoreProgress* progress) {
    const TimerImage timer = TimerImageOf(image, form);
    Log(QStringLiteral("Добавление данных в базу..."));
    const QString id = QString::asprintf("%.6u", DeviceNumber(timer));
    Log(QStringLiteral("Прибор ЛУЧ-27Б №") + id);
    if (!open_) {
        LogDbError(QStringLiteral("база данных не открыта"));
        return false;
    }
    NoProgress unwatched;
    // A deadlock or serialization failure against another station is tried once more; the
    // log shows only the attempt that counts.
    std::vector<QString> lines;
    bool failed = false;
    for (int attempt = 1;; ++attempt) {
        lines.clear();
        const int errorsBefore = dbErrors_;
        held_ = &lines;
        conflict_ = false;
        StoreOnce(image, form, id, settings, progress ? *progress : unwatched);
        held_ = nullptr;
        failed = dbErrors_ != errorsBefore;
        if (!conflict_ || attempt == 2) break;
    }
    for (const QString& line : lines) Log(line);
    return !failed;
}

// One transaction: a store cut short (a crash, a full disk) leaves the database as it was,
// and storing the same image again completes it.
void DeviceDatabase::StoreOnce(ImageBuffer image, ImageForm form, const QString& id,
                               const Settings& settings, StoreProgress& progress) {
    QString error;
    std::optional<QString> known;
    if (!Begin(&error) || !LockMeter(id, &error) || !DeviceWithPrefix(id, known, &error)) {
        LogDbError(error);
        if (inTransaction_) Rollback();
        return;
    }
    if (known) {
        if (!MarkStored(*known, settings, &error)) LogDbError(error);
    } else {
        AddStoredDevice(id, settings);
    }
    // After a conflict the attempt is rolled back: nothing more to write.
    const bool complete = StoreCurrentRow(TimerImageOf(image, form), id) && !conflict_ &&
                          StoreArchive(image, form, id, progress);
    if (conflict_) {
        Rollback();
        return;
    }
    if (!Commit(&error)) LogDbError(error);
    if (complete) Log(QStringLiteral("Все операции с базой данных завершены"));
}

bool DeviceDatabase::DeviceWithPrefix(const QString& id, std::optional<QString>& found,
                                      QString* error) {
    QSqlQuery lookup(Connection());
    lookup.setForwardOnly(true);
    lookup.prepare(QStringLiteral(
        "SELECT \"DeviceID\" FROM \"Devices\" WHERE lower(substr(\"DeviceID\", 1, ?)) = lower(?) "
        "ORDER BY \"DeviceID\" ASC LIMIT 1"));
    lookup.addBindValue(static_cast<int>(id.size()));
    lookup.addBindValue(id);
    if (!lookup.exec()) {
        *error = SqlErrorText(lookup.lastError(), Connection());
        conflict_ = conflict_ || IsConflict(lookup.lastError());
        return false;
    }
    if (lookup.next()) found = lookup.value(0).toString();
    return true;
}

void DeviceDatabase::AddStoredDevice(const QString& id, const Settings& settings) {
    Log(QStringLiteral("Добавление таблиц..."));
    QString error;
    if (!CreateDataTable(CurrentTableName(id), &error)) LogDbError(error);
    if (!CreateDataTable(ArchiveTableName(id), &error)) LogDbError(error);
    if (!Exec(QStringLiteral(
                  "INSERT INTO \"Devices\" (\"DeviceID\", \"TableName\", \"Port\", "
                  "\"Baud\", \"LinkType\", \"LastChecked\", \"Station\") VALUES (?, ?, ?, ?, "
                  "?, ?, ?)"),
              {id, id, QStringLiteral("COM%1").arg(settings.port),
               QString::number(BaudRateOfIndex(settings.baud)), QStringLiteral("SERIAL"),
               SqlDateText(Now()), StationNameOf(settings)},
              &error))
        LogDbError(error);
}

bool DeviceDatabase::StoreRows(const QString& table, const std::vector<DataTableRow>& rows) {
    DataTableWriter writer(Connection(), table, !config_.IsSqlite());
    if (!writer.Ok()) {
        LogDbError(writer.Error());
        return false;
    }
    const WriteResult written = writer.Store(rows);
    conflict_ = conflict_ || written.conflict;
    for (const QString& failure : written.failures) Log(DbErrorLineSpaced(failure));
    return true;
}

bool DeviceDatabase::StoreCurrentRow(TimerImage timer, const QString& id) {
    Log(QStringLiteral("Добавление текущих показаний..."));
    std::vector<DataTableRow> rows;
    if (const auto clock = MeterClock(timer)) rows.push_back({SqlDateText(*clock), timer});
    return StoreRows(CurrentTableName(id), rows);
}

bool DeviceDatabase::StoreArchive(ImageBuffer image, ImageForm form, const QString& id,
                                  StoreProgress& progress) {
    Log(QStringLiteral("Добавление статистики..."));
    const std::size_t count = LayoutOf(form).recordCount;
    progress.Start(static_cast<int>(count) - 1);
    std::vector<DataTableRow> rows;
    rows.reserve(count);
    for (std::size_t k = 0; k < count; ++k) {
        if (k % ProgressStep(form) == 0) progress.Position(static_cast<int>(k));
        // Erased and empty slots fail the date check and are skipped.
        if (const auto record = RecordAt(image, form, k))
            rows.push_back({SqlDateText(record->date), record->bytes});
    }
    const bool stored = StoreRows(ArchiveTableName(id), rows);
    progress.End();
    return stored;
}

}  // namespace gathor
