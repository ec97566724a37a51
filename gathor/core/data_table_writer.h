// Adds dated rows to one data table of a meter (<TableName>_T or _S) inside the store's
// transaction. The rows go in as one statement that skips every Date the table holds already;
// only when that statement fails are they tried one by one, so that a bad row cannot keep the
// others out.
#pragma once

#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <span>
#include <vector>

namespace gathor {

// A row for a data table: its Date in SqlDateText form and the bytes its Data holds as hex
// text (encoded only when the row goes in).
struct DataTableRow {
    QString date;
    std::span<const std::uint8_t> bytes;
};

struct WriteResult {
    QStringList failures;   // one error text per row that could not be added
    bool conflict = false;  // a deadlock or serialization failure: the whole store is retried
};

class DataTableWriter {
  public:
    // `server`: PostgreSQL, where each statement runs under a savepoint (a failed statement
    // would otherwise abort the whole transaction).
    DataTableWriter(const QSqlDatabase& db, const QString& table, bool server);

    // False when the table cannot be used (it does not exist); Error() says why.
    bool Ok() const { return ok_; }
    const QString& Error() const { return error_; }

    // Adds every row whose Date the table does not hold yet; of rows with equal dates the
    // first wins.
    WriteResult Store(const std::vector<DataTableRow>& rows);

  private:
    // The dates the table holds from `first` to `last`; none when the query fails (the insert
    // still skips them).
    QSet<QString> DatesPresent(const QString& first, const QString& last);
    // Runs the statement on `rows`; false with error_ set and the savepoint rolled back.
    bool Insert(const std::vector<const DataTableRow*>& rows);
    void Guard(const char* savepoint);
    void EndGuard(const char* savepoint, bool failed);

    QSqlDatabase db_;
    QString table_;
    QSqlQuery present_;
    QSqlQuery insert_;
    QSqlQuery guard_;
    bool server_;
    bool ok_ = false;
    bool conflict_ = false;
    QString error_;
};

}  // namespace gathor
