// The device dialog "Свойства": the meter, its link and its polling schedule, editing one
// "Devices" row. "O&K" refuses an empty "Номер прибора" and otherwise posts the row through
// the window's add or edit; a post that fails keeps the dialog open with what was typed.
#pragma once

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <functional>

#include "gathor/base/platform_names.h"
#include "gathor/core/device_database.h"
#include "gathor/core/device_form.h"
#include "platform/serial_ports.h"

namespace gathor {

class TDevEditFrm final : public QDialog {
    Q_OBJECT
  public:
    // `post` adds or changes the row in the database; false when it could not (it has told the
    // user why). `ports` lists the present ports for the port list's drop-down.
    using Post = std::function<bool(const DeviceRow&)>;

    TDevEditFrm(const DeviceRow& row, bool adding, Messages& messages, Post post,
                platform::ComPortLister ports, QWidget* parent = nullptr);

    DeviceForm Form() const;

  private:
    void Load(const DeviceForm& form);
    void Ok();

    DeviceRow original_;
    bool adding_;
    Messages& messages_;
    Post post_;

    QLineEdit* deviceId_;
    QLineEdit* abonent_;
    QLineEdit* address_;
    QComboBox* port_;
    QComboBox* baud_;
    QComboBox* linkType_;
    QLineEdit* phone_;
    QRadioButton* tone_;
    QRadioButton* pulse_;
    QRadioButton* hourly_;
    QRadioButton* daily_;
    QSpinBox* hourlyMinute_;
    QSpinBox* hourlyRetry_;
    QSpinBox* dailyHour_;
    QSpinBox* dailyMinute_;
    QSpinBox* dailyRetry_;
};

}  // namespace gathor
