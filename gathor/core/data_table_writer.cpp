#include "gathor/core/data_table_writer.h"

#include <QSqlError>
#include <algorithm>

#include "gathor/core/sql_names.h"
#include "gathor/link/hex_text.h"

namespace gathor {
namespace {

// Rows are first matched against the dates already stored, so that a repeated dump never
// travels to the database. On a server that costs round trips, which a poll's few rows
// (up to this many) are spared: they go straight to the insert.
constexpr std::size_t kServerRowsInsertedUnfiltered = 64;

// INSERT ... SELECT over the rows bound as one JSON array of [Date, Data] pairs, with the
// duplicate rule in the statement. The two databases differ only in how they unpack JSON.
QString InsertStatement(const QString& table, bool server) {
    const QString quoted = QuoteIdentifier(table);
    const QString date = server ? QStringLiteral("CAST(r.e->>0 AS TIMESTAMP)")
                                : QStringLiteral("json_extract(r.value, '$[0]')");
    const QString data =
        server ? QStringLiteral("r.e->>1") : QStringLiteral("json_extract(r.value, '$[1]')");
    const QString rows = server ? QStringLiteral("json_array_elements(CAST(? AS JSON)) AS r(e)")
                                : QStringLiteral("json_each(?) AS r");
    return QStringLiteral(
               "INSERT INTO %1 (\"Date\", \"Data\") SELECT %2, %3 FROM %4 WHERE NOT "
               "EXISTS (SELECT 1 FROM %1 AS o WHERE o.\"Date\" = %2)")
        .arg(quoted, date, data, rows);
}

// A JSON string. A date needs no escapes, but nothing else may break the array.
void AppendJsonString(QString& json, const QString& text) {
    json += u'"';
    const bool plain = std::all_of(text.begin(), text.end(), [](QChar c) {
        return c.unicode() >= 0x20 && c != u'"' && c != u'\\';
    });
    if (plain) {
        json += text;
    } else {
        for (const QChar c : text) {
            if (c == u'"' || c == u'\\') {
                json += u'\\';
                json += c;
            } else if (c.unicode() < 0x20) {
                json += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QChar(u'0'));
            } else {
                json += c;
            }
        }
    }
    json += u'"';
}

QString JsonOf(const std::vector<const DataTableRow*>& rows) {
    QString json;
    json.reserve(static_cast<qsizetype>(rows.size()) * 300 + 2);
    json += u'[';
    for (const DataTableRow* row : rows) {
        if (json.size() > 1) json += u',';
        json += u'[';
        AppendJsonString(json, row->date);
        json += u',';
        // Hex digits need no escapes.
        json += u'"';
        json += QLatin1String(HexEncode(row->bytes.data(), row->bytes.size()));
        json += u'"';
        json += u']';
    }
    json += u']';
    return json;
}

}  // namespace

DataTableWriter::DataTableWriter(const QSqlDatabase& db, const QString& table, bool server)
    : db_(db), table_(table), present_(db), insert_(db), guard_(db), server_(server) {
    // A missing table fails the prepare, on a server at once: guard that too.
    Guard("gathor_open");
    ok_ = insert_.prepare(InsertStatement(table, server));
    if (!ok_) error_ = SqlErrorText(insert_.lastError(), db_);
    EndGuard("gathor_open", !ok_);
}

void DataTableWriter::Guard(const char* savepoint) {
    if (server_) guard_.exec(QStringLiteral("SAVEPOINT ") + QLatin1String(savepoint));
}

void DataTableWriter::EndGuard(const char* savepoint, bool failed) {
    if (!server_) return;
    guard_.exec(
        (failed ? QStringLiteral("ROLLBACK TO SAVEPOINT ") : QStringLiteral("RELEASE SAVEPOINT ")) +
        QLatin1String(savepoint));
}

QSet<QString> DataTableWriter::DatesPresent(const QString& first, const QString& last) {
    QSet<QString> dates;
    Guard("gathor_present");
    present_.setForwardOnly(true);
    const bool ok =
        present_.prepare(QStringLiteral("SELECT ") + DateAsText(QStringLiteral("\"Date\"")) +
                         QStringLiteral(" FROM ") + QuoteIdentifier(table_) +
                         QStringLiteral(" WHERE \"Date\" >= ? AND \"Date\" <= ?")) &&
        (present_.bindValue(0, first), present_.bindValue(1, last), present_.exec());
    while (ok && present_.next()) dates.insert(present_.value(0).toString());
    if (!ok) conflict_ = conflict_ || IsConflict(present_.lastError());
    present_.finish();
    EndGuard("gathor_present", !ok);
    return dates;
}

bool DataTableWriter::Insert(const std::vector<const DataTableRow*>& rows) {
    Guard("gathor_rows");
    insert_.bindValue(0, JsonOf(rows));
    const bool ok = insert_.exec();
    if (!ok) {
        error_ = SqlErrorText(insert_.lastError(), db_);
        conflict_ = conflict_ || IsConflict(insert_.lastError());
    }
    insert_.finish();
    EndGuard("gathor_rows", !ok);
    return ok;
}

WriteResult DataTableWriter::Store(const std::vector<DataTableRow>& rows) {
    WriteResult result;
    if (rows.empty()) return result;
    QSet<QString> skipped;
    if (!server_ || rows.size() > kServerRowsInsertedUnfiltered) {
        const auto [first, last] = std::minmax_element(
            rows.begin(), rows.end(),
            [](const DataTableRow& a, const DataTableRow& b) { return a.date < b.date; });
        skipped = DatesPresent(first->date, last->date);
    }
    // Of rows with equal dates the first wins.
    std::vector<const DataTableRow*> distinct;
    for (const DataTableRow& row : rows)
        if (!skipped.contains(row.date)) {
            skipped.insert(row.date);
            distinct.push_back(&row);
        }
    if (!distinct.empty() && !Insert(distinct)) {
        // One by one, so that every row that can go in does.
        for (const DataTableRow* row : distinct) {
            if (conflict_) break;
            if (!Insert({row})) result.failures << error_;
        }
    }
    result.conflict = conflict_;
    return result;
}

}  // namespace gathor
