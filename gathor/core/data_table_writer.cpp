#include "gathor/core/data_table_writer.h"

#include <QSqlError>

#include "gathor/core/sql_names.h"

namespace gathor {

DataTableWriter::DataTableWriter(const QSqlDatabase& db, const QString& table, bool guardRows)
    : check_(db), insert_(db), guard_(db), guardRows_(guardRows) {
    const QString quoted = QuoteIdentifier(table);
    check_.setForwardOnly(true);
    // A server prepares at once, so a missing table fails here: guard that too.
    Guard("gathor_open");
    ok_ = check_.prepare(QStringLiteral("SELECT 1 FROM ") + quoted +
                         QStringLiteral(" WHERE \"Date\" = ? LIMIT 1"));
    if (!ok_) error_ = SqlErrorText(check_.lastError());
    if (ok_) {
        ok_ = insert_.prepare(QStringLiteral("INSERT INTO ") + quoted +
                              QStringLiteral(" (\"Date\", \"Data\") VALUES (?, ?)"));
        if (!ok_) error_ = SqlErrorText(insert_.lastError());
    }
    EndGuard("gathor_open", !ok_);
}

void DataTableWriter::Guard(const char* savepoint) {
    if (guardRows_) guard_.exec(QStringLiteral("SAVEPOINT ") + QLatin1String(savepoint));
}

void DataTableWriter::EndGuard(const char* savepoint, bool failed) {
    if (!guardRows_) return;
    guard_.exec(
        (failed ? QStringLiteral("ROLLBACK TO SAVEPOINT ") : QStringLiteral("RELEASE SAVEPOINT ")) +
        QLatin1String(savepoint));
}

RowOutcome DataTableWriter::Store(const QString& date, const std::function<QString()>& data) {
    Guard("gathor_row");
    const RowOutcome outcome = CheckAndInsert(date, data);
    EndGuard("gathor_row",
             outcome == RowOutcome::CheckFailed || outcome == RowOutcome::InsertFailed);
    return outcome;
}

RowOutcome DataTableWriter::CheckAndInsert(const QString& date,
                                           const std::function<QString()>& data) {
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

}  // namespace gathor
