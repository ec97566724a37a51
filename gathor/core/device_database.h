// The device database: the meter list "Devices" and each meter's two data tables (current
// values <TableName>_T and hourly archive <TableName>_S, copies of "Template"), stored into from
// polled and dumped memory images, with the device list operations, backup, restore and
// compaction. Every message goes to the log; the user sees the program's fixed message boxes.
#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QVariantList>
#include <cstdint>
#include <optional>
#include <vector>

#include "gathor/base/clock.h"
#include "gathor/base/messages.h"
#include "gathor/core/database_config.h"
#include "gathor/core/database_view.h"
#include "gathor/core/message_log.h"
#include "gathor/core/questions.h"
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
};

// One stored row of a data table.
struct DataRow {
    DateTime date;
    QString data;
};

// The two layouts of a 526336-byte session buffer.
enum class ImageForm { Polled, Dump };

inline constexpr std::size_t kImageBufferSize = 0x80800;
inline constexpr std::size_t kTimerImageSize = 2048;
inline constexpr std::size_t kArchiveRecordSize = 128;

enum class RestoreResult { Restored, Failed, ProgramMustEnd };

// What the data page shows for the current meter after a refresh of the views.
struct DataPageState {
    bool open = false;  // false: both data grids are closed
    QString caption = QStringLiteral(" Прибор № 000000 ");
    QString tableName;  // the current table name (prefix of _T and _S)
    std::optional<std::pair<DateTime, DateTime>> exportRange;  // limits of both export date fields
};

class DeviceDatabase {
  public:
    DeviceDatabase(DatabaseConfig config, Clock& clock, MessageLog& log, Messages& messages,
                   Questions& questions, DatabaseView* view = nullptr);
    ~DeviceDatabase();
    DeviceDatabase(const DeviceDatabase&) = delete;
    DeviceDatabase& operator=(const DeviceDatabase&) = delete;

    const DatabaseConfig& Config() const { return config_; }
    // The connection for the window's grids (valid while open).
    QSqlDatabase Connection() const;
    bool IsOpen() const { return open_; }

    // Locates or creates the working database, connects and checks "Devices". False after the
    // error message has been shown: the program ends then.
    bool Open();
    void Close();

    // "Devices" sorted by DeviceID; an error is logged and gives an empty list.
    std::vector<DeviceRow> Devices();
    std::optional<DeviceRow> FindDevice(const QString& deviceId);

    // Stores a polled or dumped image (kImageBufferSize bytes): the meter row, the current
    // values and every archive record not already there. Always returns; errors are logged.
    void StoreImage(const std::uint8_t* image, ImageForm form, const Settings& settings);

    // Device list operations. `row` is the dialog's result (add, edit) or the current row.
    bool AddDevice(const DeviceRow& row);
    bool EditDevice(const DeviceRow& row);
    bool DeleteDevice(const DeviceRow& row);  // asks first
    bool PurgeData(const DeviceRow& row);     // asks first

    // Rows of a data table by Date, for export and the views; `limit` < 0 means all.
    std::optional<std::vector<DataRow>> ArchiveRows(const QString& tablePrefix,
                                                    const DateTime& fromDay, const DateTime& toDay,
                                                    int limit);
    // The newest current-values row; nothing when the table is empty, an error is logged.
    std::optional<std::optional<DataRow>> NewestCurrentRow(const QString& tablePrefix);
    // First and last archive Date, for limiting the export date fields.
    std::optional<std::pair<DateTime, DateTime>> ArchiveRange(const QString& tablePrefix);
    std::optional<int> RowCount(const QString& table);
    // The refresh of the views for the current "Devices" row (none when the list is empty).
    DataPageState DataPage(const std::optional<DeviceRow>& current);

    bool Backup();
    RestoreResult Restore(const QString& chosenFile);
    bool Compact();

    // "Backup/backup-YYYY-MM-DD@HH-MM.db" for the current minute.
    QString BackupFileName() const;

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

    void Log(const QString& text) { log_.LogLine(text); }
    void Show(const QString& text, const char* caption, MsgIcon icon);
    bool Ask(const QString& text, const char* caption, MsgIcon icon);
    void ProcessMessages() { view_->ProcessMessages(); }
    DateTime Now() const { return clock_.LocalNow(); }

    bool CopySqliteTo(const QString& target, QString* error);
    bool ValidSqliteFile(const QString& path, QString* error);
    QString FreeBackupName() const;

    DatabaseConfig config_;
    Clock& clock_;
    MessageLog& log_;
    Messages& messages_;
    Questions& questions_;
    DatabaseView defaultView_;
    DatabaseView* view_;
    QString connectionName_;
    bool open_ = false;
    bool inTransaction_ = false;
};

}  // namespace gathor
