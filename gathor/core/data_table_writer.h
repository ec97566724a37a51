// Adds dated rows to one data table of a meter (<TableName>_T or _S), skipping every Date the
// table already holds. Used inside the store's transaction.
#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <functional>

namespace gathor {

enum class RowOutcome { Added, AlreadyThere, CheckFailed, InsertFailed };

class DataTableWriter {
  public:
    // `guardRows`: run each row under a savepoint (PostgreSQL, where a failed statement would
    // otherwise abort the whole transaction).
    DataTableWriter(const QSqlDatabase& db, const QString& table, bool guardRows);

    // False when the table cannot be used (it does not exist); Error() says why.
    bool Ok() const { return ok_; }
    const QString& Error() const { return error_; }

    // `date` in SqlDateText form; `data` is made only when the row is missing.
    RowOutcome Store(const QString& date, const std::function<QString()>& data);

  private:
    RowOutcome CheckAndInsert(const QString& date, const std::function<QString()>& data);
    void Guard(const char* savepoint);
    void EndGuard(const char* savepoint, bool failed);

    QSqlQuery check_;
    QSqlQuery insert_;
    QSqlQuery guard_;
    bool guardRows_;
    bool ok_ = false;
    QString error_;
};

}  // namespace gathor
