// The dialog "Выбор интервала" of the interval read: two dates up to today, the end today and
// the start 31 days before it; "Продолжить" is taken only when the end is not before the start.
#pragma once

#include <QDateEdit>
#include <QDialog>

#include "gathor/core/session_host.h"

namespace gathor {

class TIntervalForm final : public QDialog {
    Q_OBJECT
  public:
    TIntervalForm(const DateTime& now, QWidget* parent = nullptr);

    DateInterval Interval() const;

  private:
    void Continue();

    DateTime now_;
    QDateEdit* start_;
    QDateEdit* end_;
};

// A calendar date field "dd.MM.yyyy" with a drop-down calendar.
QDateEdit* CalendarDateEdit(QWidget* parent, const char* name);
QDate ToQDate(const DateTime& t);
DateTime FromQDate(const QDate& d);

}  // namespace gathor
