// The device database: the meter list "Devices" and each meter's two data tables (current
// values <TableName>_T and hourly archive <TableName>_S, copies of "Template"), stored into from
// polled and dumped memory images, with the device list operations. Every message goes to the
// log; what the user must see comes back as notices, and questions are asked by the caller
// before the destructive operations.
#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QVariantList>
#include <cstdint>
#include <optional>
#include <vector>

#include "gathor/base/platform_names.h"
#include "gathor/core/data_table_writer.h"
#include "gathor/core/database_config.h"
#include "gathor/core/image_reader.h"
#include "gathor/core/message_log.h"
#include "gathor/core/notice.h"
#include "gathor/core/settings.h"

namespace gathor {

struct DeviceRow {
    QString deviceId;
    QString abonent;
    QString address;
    QString port;
    QString baud;
    QString linkType = QStringLiteral("SERIAL");
    QString phone;
    int pulse = 0;
    std::optional<DateTime> lastChecked;
    int queryHour = 25;
    int queryMinute = 0;
    int queryRetry = 3;
    QString tableName;
    QString station;  // the polling station that stored the meter's data last
};

// One stored row of a data table.
struct DataRow {
    DateTime date;
    QString data;
};

// The newest row of a meter's current-values table.
struct NewestRow {
    enum class Status { Found, TableEmpty, QueryFailed };
    Status status = Status::QueryFailed;
    DataRow row;  // when Found
};

// What the data page shows for the current meter after a refresh of the views.
struct DataPageState {
    bool open = false;  // false: both data grids are closed
    QString caption = QStringLiteral(" Прибор № 000000 ");
    QString tableName;  // the current table name (prefix of _T and _S)
    std::optional<std::pair<DateTime, DateTime>> exportRange;  // limits of both export date fields
};

// The progress bar of a store, and the moment the window handles its events.
class StoreProgress {
  public:
    virtual ~StoreProgress() = default;
    virtual void Start(int maximum) = 0;
    virtual void Position(int position) = 0;
    virtual void End() = 0;
};

// Asked by the caller before DeleteDevice and PurgeData.
inline constexpr Question kDeleteDeviceQuestion{
    "Вы действительно хотите удалить всю информацию о текущем приборе?", "Предупреждение",
    MsgIcon::Question};
inline constexpr Question kPurgeDataQuestion{
    "Все данные (текущие и статистика) будут удалены! Продолжить?", "ВНИМАНИЕ", MsgIcon::Warning};

class DeviceDatabase {
  public:
    DeviceDatabase(DatabaseConfig config, Clock& clock, MessageLog& log);
    ~DeviceDatabase();
    DeviceDatabase(const DeviceDatabase&) = delete;
    DeviceDatabase& operator=(const DeviceDatabase&) = delete;

    const DatabaseConfig& Config() const { return config_; }
    // The connection for the window's grids (valid while open).
    QSqlDatabase Connection() const;
    bool IsOpen() const { return open_; }

    // Locates or creates the working database, connects and checks "Devices". Not ok: the
    // program ends after showing the notice.
    DbOutcome Open();
    void Close();
    // Connects again to the working database (after its file was replaced); false with `error`.
    bool Reconnect(QString* error);

    // "Devices" sorted by DeviceID; an error is logged and gives an empty list.
    std::vector<DeviceRow> Devices();
    std::optional<DeviceRow> FindDevice(const QString& deviceId);

    // Stores a polled or dumped image: the meter row, the current values and every archive
    // record not already there. Always returns; errors are logged, and the result is false
    // when one was.
    bool StoreImage(ImageBuffer image, ImageForm form, const Settings& settings,
                    StoreProgress* progress = nullptr);

    // Device list operations. `row` is the dialog's result (add, edit) or the current row.
    DbOutcome AddDevice(const DeviceRow& row);
    DbOutcome EditDevice(const DeviceRow& row);
    bool DeleteDevice(const DeviceRow& row);  // after kDeleteDeviceQuestion
    bool PurgeData(const DeviceRow& row);     // after kPurgeDataQuestion

    // Archive rows dated from `from` to `through` (both included) by Date; `limit` < 0 means
    // all. Nothing after a logged error.
    std::optional<std::vector<DataRow>> ArchiveRows(const QString& tablePrefix,
                                                    const DateTime& from, const DateTime& through,
                                                    int limit);
    NewestRow NewestCurrentRow(const QString& tablePrefix);
    // First and last archive Date, for limiting the export date fields.
    std::optional<std::pair<DateTime, DateTime>> ArchiveRange(const QString& tablePrefix);
    std::optional<int> RowCount(const QString& table);
    // The refresh of the views for the current "Devices" row (none when the list is empty).
    DataPageState DataPage(const std::optional<DeviceRow>& current);

  private:
    bool Connect(QString* error);
    bool ConnectSqlite(QSqlDatabase& db, QString* error);
    bool ConnectPostgres(QSqlDatabase& db, QString* error);
    bool EnsureServerSchema(QString* error);

    // Runs one statement; false with `error` set. Inside a PostgreSQL transaction the statement
    // is guarded by a savepoint so that its failure does not abort the rest.
    bool Exec(const QString& sql, const QVariantList& values = {}, QString* error = nullptr);
    bool Begin(QString* error);
    bool Commit(QString* error);
    void Rollback();

    bool CreateDataTable(const QString& table, QString* error);
    bool DropDataTable(const QString& table, QString* error);
    bool SetLastChecked(const QString& deviceId, const DateTime& when, QString* error);
    // A store of this station's: LastChecked now, and the station's name.
    bool MarkStored(const QString& deviceId, const Settings& settings, QString* error);
    // A database made before stations were kept gets the column "Station".
    bool EnsureStationColumn(QString* error);
    // The meter whose DeviceID begins with `id` (any case) into `found`; false on an error.
    bool DeviceWithPrefix(const QString& id, std::optional<QString>& found, QString* error);
    void AddStoredDevice(const QString& id, const Settings& settings);
    void StoreOnce(ImageBuffer image, ImageForm form, const QString& id, const Settings& settings,
                   StoreProgress& progress);
    // False when the table cannot be used: the store stops there.
    bool StoreRows(const QString& table, const std::vector<DataTableRow>& rows);
    bool StoreCurrentRow(TimerImage timer, const QString& id);
    bool StoreArchive(ImageBuffer image, ImageForm form, const QString& id,
                      StoreProgress& progress);
    // Keeps other stations off the meter's rows until the transaction ends (PostgreSQL; SQLite
    // has one writer at a time anyway).
    bool LockMeter(const QString& tablePrefix, QString* error);

    void Log(const QString& text) {
        if (held_) {
            held_->push_back(text);
        } else {
            log_.LogLine(text);
        }
    }
    void LogDbError(const QString& error);
    // An error with the failed operation's notice: logged and shown alike.
    DbOutcome DbFailure(const QString& error);
    DateTime Now() const { return clock_.LocalNow(); }

    DatabaseConfig config_;
    Clock& clock_;
    MessageLog& log_;
    QString connectionName_;
    bool open_ = false;
    int dbErrors_ = 0;  // database errors logged so far
    bool inTransaction_ = false;
    bool conflict_ = false;                 // the running store met another station
    std::vector<QString>* held_ = nullptr;  // log lines of a store attempt, not yet shown
};

}  // namespace gathor
