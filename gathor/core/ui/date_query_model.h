// A grid model on one query of the window's database connection whose date-time columns are
// shown in the PC's form "dd.mm.yyyy hh:mm:ss". Every row is fetched at once, so that no
// statement stays open on a table that a store, a purge or a compaction is about to change.
#pragma once

#include <QSet>
#include <QSqlQueryModel>

namespace gathor {

class DateQueryModel final : public QSqlQueryModel {
    Q_OBJECT
  public:
    explicit DateQueryModel(QSet<int> dateColumns, QObject* parent = nullptr)
        : QSqlQueryModel(parent), dateColumns_(std::move(dateColumns)) {}

    // Runs `sql` with the column headers given; false with `error` set when the query fails
    // (the model is empty then).
    bool Open(const QString& sql, const QSqlDatabase& db, const QStringList& headers,
              QString* error);

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

  private:
    QSet<int> dateColumns_;
};

}  // namespace gathor
