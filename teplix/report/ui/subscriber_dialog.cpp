#include "teplix/report/ui/subscriber_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "teplix/report/ui/dialog_runner.h"

namespace teplix {

SubscriberDialog::SubscriberDialog(std::int32_t number, bool equalsAddress, int networkAddress,
                                   Messages& messages, QWidget* parent)
    : QDialog(parent),
      edit_(new QLineEdit(QString::number(number), this)),
      equals_(new QCheckBox("Равен сетевому адресу", this)),
      messages_(messages),
      networkAddress_(networkAddress),
      number_(number) {
    setWindowTitle("Номер абонента");
    setObjectName("140");
    edit_->setObjectName("1003");
    equals_->setObjectName("1030");
    equals_->setChecked(equalsAddress);
    edit_->setEnabled(!equalsAddress);
    connect(equals_, &QCheckBox::clicked, this, &SubscriberDialog::OnEqualsAddressClicked);
    auto* form = new QFormLayout;
    form->addRow("Введите номер абонента:", edit_);
    form->addRow(equals_);
    auto* buttons = OkCancelButtons(*this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    edit_->setFocus();
    edit_->selectAll();
}

void SubscriberDialog::OnEqualsAddressClicked() {
    edit_->setText(QString::number(networkAddress_));
    edit_->setEnabled(!equals_->isChecked());
}

void SubscriberDialog::accept() {
    long long value = 0;
    if (!CheckWholeNumber(*edit_, 0, 99999999, messages_, value)) return;
    number_ = static_cast<std::int32_t>(value);
    QDialog::accept();
}

}  // namespace teplix
