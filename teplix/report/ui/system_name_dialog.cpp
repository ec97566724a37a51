#include "teplix/report/ui/system_name_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "teplix/report/ui/dialog_runner.h"

namespace teplix {

SystemNameDialog::SystemNameDialog(QWidget* parent) : QDialog(parent), combo_(new QComboBox(this)) {
    setWindowTitle("Ввод названия системы");
    setObjectName("141");
    combo_->setObjectName("1009");
    combo_->setEditable(true);
    combo_->setInsertPolicy(QComboBox::NoInsert);
    combo_->addItems({"Отопление", "Вентиляция", "Г.В.С.", "Р-ПОДАЧА+ПОДПИТКА"});
    combo_->setCurrentIndex(-1);
    combo_->setEditText(QString());
    auto* form = new QFormLayout;
    form->addRow("Название:", combo_);
    auto* buttons = OkCancelButtons(*this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    combo_->setFocus();
}

std::string SystemNameDialog::Name() const {
    return combo_->currentText().toStdString();
}

}  // namespace teplix
