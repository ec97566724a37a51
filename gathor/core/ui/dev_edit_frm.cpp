#include "gathor/core/ui/dev_edit_frm.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "gathor/core/ui/widget_dialogs.h"
#include "platform/ui/port_choosers.h"

namespace gathor {
namespace {

constexpr int kMaxRetry = 100;

}  // namespace

TDevEditFrm::TDevEditFrm(const DeviceRow& row, bool adding, Messages& messages, Post post,
                         platform::ComPortLister ports, QWidget* parent)
    : QDialog(parent),
      original_(row),
      adding_(adding),
      messages_(messages),
      post_(std::move(post)) {
    setObjectName(QStringLiteral("DevEditFrm"));
    setWindowTitle(QStringLiteral("Свойства"));

    auto* meter = new QGroupBox(QStringLiteral(" Теплосчетчик "), this);
    deviceId_ = Named(new QLineEdit(meter), "EDeviceID");
    deviceId_->setReadOnly(!adding);
    abonent_ = Named(new QLineEdit(meter), "EAbonent");
    address_ = Named(new QLineEdit(meter), "EAddress");
    auto* meterForm = new QFormLayout(meter);
    meterForm->addRow(QStringLiteral("Номер прибора"), deviceId_);
    meterForm->addRow(QStringLiteral("Абонент"), abonent_);
    meterForm->addRow(QStringLiteral("Адрес установки"), address_);

    auto* link = new QGroupBox(QStringLiteral("Параметры связи"), this);
    port_ = Named(new platform::PortComboBox(std::move(ports), link), "CBPort");
    port_->setEditable(true);
    port_->addItems(DevicePortChoices());
    baud_ = Named(new QComboBox(link), "CBBaud");
    baud_->addItems(DeviceBaudChoices());
    linkType_ = Named(new QComboBox(link), "CBLinkType");
    linkType_->addItems(DeviceLinkChoices());
    phone_ = Named(new QLineEdit(link), "EPhone");
    tone_ = Named(new QRadioButton(QStringLiteral("Тон"), link), "RBTone");
    pulse_ = Named(new QRadioButton(QStringLiteral("Импульс"), link), "RBPulse");
    auto* dialling = new QHBoxLayout;
    dialling->addWidget(tone_);
    dialling->addWidget(pulse_);
    dialling->addStretch(1);
    auto* linkForm = new QFormLayout(link);
    linkForm->addRow(QStringLiteral("Порт"), port_);
    linkForm->addRow(QStringLiteral("Скорость"), baud_);
    linkForm->addRow(QStringLiteral("Тип соединения"), linkType_);
    linkForm->addRow(QStringLiteral("Номер телефона"), phone_);
    linkForm->addRow(QString(), dialling);

    auto* schedule = new QGroupBox(QStringLiteral("Параметры опроса"), this);
    hourly_ = Named(new QRadioButton(QStringLiteral("Ежечасно, в"), schedule), "RBHourly");
    daily_ = Named(new QRadioButton(QStringLiteral("Ежедневно, в"), schedule), "RBDaily");
    auto* scheduleChoice = new QButtonGroup(this);
    scheduleChoice->addButton(hourly_);
    scheduleChoice->addButton(daily_);
    hourlyMinute_ = SpinField(schedule, "SEHourlyMinute", 0, 59);
    hourlyRetry_ = SpinField(schedule, "SEHourlyRetry", 0, kMaxRetry);
    dailyHour_ = SpinField(schedule, "SEDailyHour", 0, 23);
    dailyMinute_ = SpinField(schedule, "SEDailyMinute", 0, 59);
    dailyRetry_ = SpinField(schedule, "SEDailyRetry", 0, kMaxRetry);
    const QString retryText = QStringLiteral("Число попыток повтора при ошибке");
    auto* grid = new QGridLayout(schedule);
    grid->addWidget(hourly_, 0, 0);
    grid->addWidget(hourlyMinute_, 0, 3);
    grid->addWidget(new QLabel(QStringLiteral("мин."), schedule), 0, 4);
    grid->addWidget(new QLabel(retryText, schedule), 0, 5);
    grid->addWidget(hourlyRetry_, 0, 6);
    grid->addWidget(daily_, 1, 0);
    grid->addWidget(dailyHour_, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("час."), schedule), 1, 2);
    grid->addWidget(dailyMinute_, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("мин."), schedule), 1, 4);
    grid->addWidget(new QLabel(retryText, schedule), 1, 5);
    grid->addWidget(dailyRetry_, 1, 6);
    grid->setColumnStretch(7, 1);
    // Both retry fields edit the one QueryRetry, both minute fields the one QueryMinute.
    for (auto [a, b] : {std::pair{hourlyRetry_, dailyRetry_}, {hourlyMinute_, dailyMinute_}}) {
        connect(a, &QSpinBox::valueChanged, b, &QSpinBox::setValue);
        connect(b, &QSpinBox::valueChanged, a, &QSpinBox::setValue);
    }

    auto* buttons = OkCancelButtons(*this, [this] { Ok(); });

    auto* top = new QHBoxLayout;
    top->addWidget(meter, 3);
    top->addWidget(link, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(schedule);
    layout->addWidget(buttons);

    Load(FormFromRow(row));
}

void TDevEditFrm::Load(const DeviceForm& form) {
    deviceId_->setText(form.deviceId);
    abonent_->setText(form.abonent);
    address_->setText(form.address);
    port_->setCurrentText(form.port);
    baud_->setCurrentIndex(form.baudIndex);
    linkType_->setCurrentText(form.linkType);
    phone_->setText(form.phone);
    (form.pulse ? pulse_ : tone_)->setChecked(true);
    (form.hourly ? hourly_ : daily_)->setChecked(true);
    hourlyMinute_->setValue(form.minute);
    dailyHour_->setValue(form.hour);
    hourlyRetry_->setValue(form.retry);
}

DeviceForm TDevEditFrm::Form() const {
    DeviceForm form;
    form.deviceId = deviceId_->text();
    form.abonent = abonent_->text();
    form.address = address_->text();
    form.port = port_->currentText();
    form.baudIndex = baud_->currentIndex();
    form.linkType = linkType_->currentText();
    form.phone = phone_->text();
    form.pulse = pulse_->isChecked();
    form.hourly = hourly_->isChecked();
    form.hour = dailyHour_->value();
    form.minute = hourlyMinute_->value();
    form.retry = hourlyRetry_->value();
    return form;
}

void TDevEditFrm::Ok() {
    const DeviceForm form = Form();
    if (form.deviceId.trimmed().isEmpty()) {
        messages_.Show("Поле \"Номер прибора\" не может быть пустым!", "Ошибка", MsgIcon::Error);
        deviceId_->setFocus();
        return;
    }
    if (post_(RowFromForm(form, original_, adding_))) accept();
}

}  // namespace gathor
