// Names and values as the database sees them. Table names come from typed device ids, so they
// are always written as quoted identifiers; values are always bound parameters.
#pragma once

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QVariant>
#include <optional>

#include "gathor/base/platform_names.h"

namespace gathor {

// The text logged after "Ошибка БД: ": the database's own message, with the driver's when it
// adds something.
QString SqlErrorText(const QSqlError& error);
// The same for an error on `db`, except that SQLite's failures of the file itself (damaged, not
// a database, read-only, cannot be opened) are told in the program's words, naming the file and
// what to do about it.
QString SqlErrorText(const QSqlError& error, const QSqlDatabase& db);

// A deadlock or serialization failure of PostgreSQL: the transaction may simply be run again.
bool IsConflict(const QSqlError& error);

// The log lines of a database error: "Ошибка БД: " + text, and the form with a space before
// the colon that failed inserts and drops are logged with.
QString DbErrorLine(const QString& error);
QString DbErrorLineSpaced(const QString& error);

// Wraps the name in double quotes and doubles every embedded one (SQLite and PostgreSQL alike).
QString QuoteIdentifier(const QString& name);

// PostgreSQL cuts identifiers at 63 bytes; a data table adds "_T" or "_S" to the prefix.
inline constexpr int kMaxTablePrefixBytes = 61;

// Why a table prefix (a device's TableName) cannot name data tables, or nothing when it can.
std::optional<QString> TablePrefixProblem(const QString& prefix);

QString CurrentTableName(const QString& prefix);  // prefix + "_T"
QString ArchiveTableName(const QString& prefix);  // prefix + "_S"

// The form in which date-times are bound and stored: "yyyy-MM-dd hh:mm:ss".
QString SqlDateText(const DateTime& t);
// A date-time column read as its stored text. PostgreSQL's driver would turn a timestamp into
// a local-time QDateTime, which shifts or loses the hours that daylight saving skips.
QString DateAsText(const QString& expression);
// Reads a stored date-time (text or the driver's date-time); nothing for NULL or garbage.
std::optional<DateTime> DateFromSql(const QVariant& value);

}  // namespace gathor
