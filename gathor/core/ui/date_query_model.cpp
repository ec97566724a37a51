#include "gathor/core/ui/date_query_model.h"

#include <QSqlError>
#include <QSqlQuery>

#include "gathor/core/message_log.h"
#include "gathor/core/sql_names.h"

namespace gathor {

bool DateQueryModel::Open(const QString& sql, const QSqlDatabase& db, const QStringList& headers,
                          QString* error) {
    QSqlQuery query(db);
    query.exec(sql);
    setQuery(std::move(query));
    if (lastError().isValid()) {
        if (error) *error = SqlErrorText(lastError());
        clear();
        return false;
    }
    while (canFetchMore()) fetchMore();
    for (int c = 0; c < headers.size(); ++c) setHeaderData(c, Qt::Horizontal, headers[c]);
    return true;
}

QVariant DateQueryModel::data(const QModelIndex& index, int role) const {
    const QVariant value = QSqlQueryModel::data(index, role);
    if (role != Qt::DisplayRole || !dateColumns_.contains(index.column())) return value;
    const auto date = DateFromSql(value);
    return date ? QVariant(FormatPcDateTime(*date)) : value;
}

}  // namespace gathor
