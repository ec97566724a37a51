// StoreImage: turns a polled or dumped memory image into rows of the meter's tables.
#include <QSqlError>
#include <QSqlQuery>

#include "gathor/core/device_database.h"
#include "gathor/core/sql_names.h"
#include "gathor/link/archive_date.h"
#include "gathor/link/baud_rates.h"
#include "gathor/link/hex_text.h"

namespace gathor {
namespace {

constexpr const char* kDbError = "Ошибка БД: ";
constexpr const char* kDbErrorSpaced = "Ошибка БД : ";

struct Layout {
    std::size_t timerOffset;
    std::size_t recordsOffset;
    int recordCount;
    int progressEvery;
};

Layout LayoutOf(ImageForm form) {
    if (form == ImageForm::Polled) return {256, 2304, 48, 1};
    return {0x80000, 0, 4096, 32};
}

// A time stamp the rows can carry: it passes the controller's date check and is a real date
// (the check alone lets 31 February through, which no database accepts as a date-time).
std::optional<DateTime> StorableDate(std::uint32_t value) {
    if (!ArchiveDateCheck(value)) return std::nullopt;
    const DateTime t = ArchiveDate(value);
    if (!t.IsValid()) return std::nullopt;
    return t;
}

enum class RowOutcome { Added, AlreadyThere, CheckFailed, InsertFailed };

// The duplicate check and the insert of one data table, prepared once for the whole store. On
// PostgreSQL each row runs under a savepoint, since a failed statement there would otherwise
// abort the whole transaction.
class TableWriter {
  public:
    TableWriter(const QSqlDatabase& db, const QString& table, bool guardRows)
        : check_(db), insert_(db), guard_(db), guardRows_(guardRows) {
        const QString quoted = QuoteIdentifier(table);
        check_.setForwardOnly(true);
        // A server prepares at once, so a missing table fails here: guard that too.
        if (guardRows_) guard_.exec(QStringLiteral("SAVEPOINT gathor_open"));
        ok_ = check_.prepare(QStringLiteral("SELECT 1 FROM ") + quoted +
                             QStringLiteral(" WHERE \"Date\" = ? LIMIT 1"));
        if (!ok_) error_ = SqlErrorText(check_.lastError());
        if (ok_) {
            ok_ = insert_.prepare(QStringLiteral("INSERT INTO ") + quoted +
                                  QStringLiteral(" (\"Date\", \"Data\") VALUES (?, ?)"));
            if (!ok_) error_ = SqlErrorText(insert_.lastError());
        }
        if (guardRows_)
            guard_.exec(ok_ ? QStringLiteral("RELEASE SAVEPOINT gathor_open")
                            : QStringLiteral("ROLLBACK TO SAVEPOINT gathor_open"));
    }

    bool Ok() const { return ok_; }
    const QString& Error() const { return error_; }

    // `data` is made only when the row is missing.
    template <typename MakeData>
    RowOutcome Store(const QString& date, MakeData data) {
        if (guardRows_) guard_.exec(QStringLiteral("SAVEPOINT gathor_row"));
        const RowOutcome outcome = CheckAndInsert(date, data);
        if (guardRows_) {
            const bool failed =
                outcome == RowOutcome::CheckFailed || outcome == RowOutcome::InsertFailed;
            guard_.exec(failed ? QStringLiteral("ROLLBACK TO SAVEPOINT gathor_row")
                               : QStringLiteral("RELEASE SAVEPOINT gathor_row"));
        }
        return outcome;
    }

  private:
    template <typename MakeData>
    RowOutcome CheckAndInsert(const QString& date, MakeData data) {
        check_.bindValue(0, date);
        if (!check_.exec()) {
            error_ = SqlErrorText(check_.lastError());
            return RowOutcome::CheckFailed;
        }
        const bool present = check_.next();
        check_.finish();
        if (present) return RowOutcome::AlreadyThere;
        insert_.bindValue(0, date);
        insert_.bindValue(1, data());
        if (!insert_.exec()) {
            error_ = SqlErrorText(insert_.lastError());
            return RowOutcome::InsertFailed;
        }
        return RowOutcome::Added;
    }

    QSqlQuery check_;
    QSqlQuery insert_;
    QSqlQuery guard_;
    bool guardRows_;
    bool ok_ = false;
    QString error_;
};

}  // namespace

void DeviceDatabase::StoreImage(const std::uint8_t* image, ImageForm form,
                                const Settings& settings) {
    const Layout layout = LayoutOf(form);
    const std::uint8_t* timer = image + layout.timerOffset;
    Log(QStringLiteral("Добавление данных в базу..."));
    const std::uint32_t number = std::uint32_t{timer[1792]} | std::uint32_t{timer[1793]} << 8 |
                                 std::uint32_t{timer[1794]} << 16;
    const QString id = QString::asprintf("%.6u", number);
    Log(QStringLiteral("Прибор ЛУЧ-27Б №") + id);
    if (!open_) {
        Log(kDbError + QStringLiteral("база данных не открыта"));
        return;
    }

    // One transaction: a store cut short (a crash, a full disk) leaves the database as it was,
    // and storing the same image again completes it.
    QString error;
    if (!Begin(&error)) {
        Log(kDbError + error);
        return;
    }
    auto finish = [&] {
        QString commitError;
        if (!Commit(&commitError)) Log(kDbError + commitError);
    };

    QSqlQuery lookup(Connection());
    lookup.setForwardOnly(true);
    lookup.prepare(QStringLiteral(
        "SELECT \"DeviceID\" FROM \"Devices\" WHERE lower(substr(\"DeviceID\", 1, ?)) = lower(?) "
        "ORDER BY \"DeviceID\" ASC LIMIT 1"));
    lookup.addBindValue(static_cast<int>(id.size()));
    lookup.addBindValue(id);
    std::optional<QString> found;
    if (!lookup.exec()) {
        Log(kDbError + SqlErrorText(lookup.lastError()));
        Rollback();
        return;
    }
    if (lookup.next()) found = lookup.value(0).toString();
    lookup.finish();

    const DateTime now = Now();
    if (found) {
        if (!SetLastChecked(*found, now, &error)) Log(kDbError + error);
    } else {
        Log(QStringLiteral("Добавление таблиц..."));
        if (!CreateDataTable(CurrentTableName(id), &error)) Log(kDbError + error);
        if (!CreateDataTable(ArchiveTableName(id), &error)) Log(kDbError + error);
        if (!Exec(QStringLiteral("INSERT INTO \"Devices\" (\"DeviceID\", \"TableName\", \"Port\", "
                                 "\"Baud\", \"LinkType\", "
                                 "\"LastChecked\") VALUES (?, ?, ?, ?, ?, ?)"),
                  {id, id, QStringLiteral("COM%1").arg(settings.port),
                   QString::number(BaudRateOfIndex(settings.baud)), QStringLiteral("SERIAL"),
                   SqlDateText(now)},
                  &error))
            Log(kDbError + error);
    }

    const bool guard = !config_.IsSqlite();
    Log(QStringLiteral("Добавление текущих показаний..."));
    {
        TableWriter current(Connection(), CurrentTableName(id), guard);
        if (!current.Ok()) {
            Log(kDbError + current.Error());
            finish();
            return;
        }
        if (const auto clock = StorableDate(TimerImageDateValue({timer, kTimerImageSize}))) {
            const RowOutcome outcome = current.Store(SqlDateText(*clock), [&] {
                return QString::fromLatin1(HexEncode(timer, kTimerImageSize));
            });
            if (outcome == RowOutcome::CheckFailed) Log(kDbError + current.Error());
            if (outcome == RowOutcome::InsertFailed) Log(kDbErrorSpaced + current.Error());
        }
    }

    Log(QStringLiteral("Добавление статистики..."));
    TableWriter archive(Connection(), ArchiveTableName(id), guard);
    if (!archive.Ok()) {
        Log(kDbError + archive.Error());
        view_->ProgressEnd();
        finish();
        return;
    }
    view_->ProgressStart(layout.recordCount - 1);
    for (int k = 0; k < layout.recordCount; ++k) {
        if (k % layout.progressEvery == 0) {
            view_->ProgressPosition(k);
            ProcessMessages();
        }
        const std::uint8_t* record =
            image + layout.recordsOffset + kArchiveRecordSize * static_cast<std::size_t>(k);
        const auto when =
            StorableDate(ArchiveDateValue(std::span<const std::uint8_t, 4>(record, 4)));
        if (!when) continue;  // erased or empty slot
        const RowOutcome outcome = archive.Store(SqlDateText(*when), [&] {
            return QString::fromLatin1(HexEncode(record, kArchiveRecordSize));
        });
        if (outcome == RowOutcome::InsertFailed) Log(kDbErrorSpaced + archive.Error());
        if (outcome == RowOutcome::CheckFailed) {
            // The check itself failed; every further record would fail the same way.
            Log(kDbError + archive.Error());
            break;
        }
    }
    view_->ProgressEnd();
    finish();
    view_->RefreshViews();
    Log(QStringLiteral("Все операции с базой данных завершены"));
}

}  // namespace gathor
