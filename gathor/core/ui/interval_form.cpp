#include "gathor/core/ui/interval_form.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace gathor {

QDateEdit* CalendarDateEdit(QWidget* parent, const char* name) {
    auto* edit = new QDateEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setCalendarPopup(true);
    edit->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    return edit;
}

QDate ToQDate(const DateTime& t) {
    return QDate(t.year, t.month, t.day);
}

DateTime FromQDate(const QDate& d) {
    return {d.year(), d.month(), d.day(), 0, 0, 0};
}

TIntervalForm::TIntervalForm(const DateTime& now, QWidget* parent) : QDialog(parent), now_(now) {
    setObjectName(QStringLiteral("IntervalForm"));
    setWindowTitle(QStringLiteral("Выбор интервала"));
    start_ = CalendarDateEdit(this, "DEStart");
    end_ = CalendarDateEdit(this, "DEEnd");
    const DateInterval preset = DefaultInterval(now);
    for (QDateEdit* edit : {start_, end_}) edit->setMaximumDate(ToQDate(now));
    start_->setDate(ToQDate(preset.start));
    end_->setDate(ToQDate(preset.end));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Начальная дата"), start_);
    form->addRow(QStringLiteral("Конечная дата"), end_);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* go =
        buttons->addButton(QStringLiteral("Продолжить"), QDialogButtonBox::AcceptRole);
    QPushButton* cancel =
        buttons->addButton(QStringLiteral("Отмена"), QDialogButtonBox::RejectRole);
    go->setObjectName(QStringLiteral("BContinue"));
    cancel->setObjectName(QStringLiteral("BCancel"));
    go->setDefault(true);
    connect(go, &QPushButton::clicked, this, &TIntervalForm::Continue);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    setMinimumWidth(320);
}

DateInterval TIntervalForm::Interval() const {
    return {FromQDate(start_->date()), FromQDate(end_->date())};
}

void TIntervalForm::Continue() {
    if (IntervalAccepted(Interval(), now_)) accept();
}

}  // namespace gathor
