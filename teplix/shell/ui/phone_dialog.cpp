#include "teplix/shell/ui/phone_dialog.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include "teplix/report/ui/dialog_runner.h"

namespace teplix {

CPhoneDialog::CPhoneDialog(const DialSettings& current, QWidget* parent)
    : QDialog(parent),
      edit_(new QLineEdit(QString::fromStdString(current.phoneNumber).left(kMaxLength), this)),
      tone_(new QRadioButton("Тоновый", this)),
      pulse_(new QRadioButton("Импульсный", this)) {
    setObjectName("dialog153");
    setWindowTitle("Телефон модема");
    edit_->setObjectName("edit1022");
    edit_->setMaxLength(kMaxLength);
    tone_->setObjectName("radio1026");
    pulse_->setObjectName("radio1027");
    (current.pulse ? pulse_ : tone_)->setChecked(true);

    auto* group = new QGroupBox("Тип набора", this);
    group->setObjectName("group1025");
    auto* modes = new QHBoxLayout(group);
    modes->addWidget(tone_);
    modes->addWidget(pulse_);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel("Введите номер телефона:", this));
    layout->addWidget(edit_);
    layout->addWidget(group);
    layout->addWidget(OkCancelButtons(*this));
    edit_->setFocus();
}

DialSettings CPhoneDialog::Dial() const {
    return {edit_->text().toStdString(), pulse_->isChecked()};
}

}  // namespace teplix
