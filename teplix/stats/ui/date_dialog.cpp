#include "teplix/stats/ui/date_dialog.h"

#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "teplix/report/ui/dialog_runner.h"
#include "teplix/stats/stat_record.h"

namespace teplix {
namespace {

QDateEdit* DateEdit(const DateTime& d, QWidget* parent) {
    auto* edit = new QDateEdit(QDate(d.year, d.month, d.day), parent);
    edit->setDisplayFormat("dd.MM.yy");
    edit->setCalendarPopup(true);
    return edit;
}

// The edit shows two-digit years but keeps the century it started in when a year is typed, so
// the year is read from its two digits as the records read theirs (below 39 means 20yy).
DateTime FromQDate(const QDate& d) {
    return {FullYear(d.year() % 100), d.month(), d.day(), 0, 0, 0};
}

}  // namespace

CDateDialog::CDateDialog(bool twoDates, const DateTime& first, const DateTime& last,
                         QWidget* parent)
    : QDialog(parent), first_(DateEdit(first, this)) {
    setWindowTitle("Создание ведомости");
    auto* form = new QFormLayout;
    if (twoDates) {
        last_ = DateEdit(last, this);
        form->addRow("Дата 1:", first_);
        form->addRow("Дата 2:", last_);
    } else {
        form->addRow("Введите дату:", first_);
    }
    auto* buttons = OkCancelButtons(*this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    first_->setFocus();
}

DateTime CDateDialog::First() const {
    return FromQDate(first_->date());
}
DateTime CDateDialog::Last() const {
    return last_ ? FromQDate(last_->date()) : First();
}

}  // namespace teplix
