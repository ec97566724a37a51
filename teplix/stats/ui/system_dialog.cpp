#include "teplix/stats/ui/system_dialog.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "teplix/report/ui/dialog_runner.h"

namespace teplix {

CSystemDialog::CSystemDialog(int dialogScheme, QWidget* parent)
    : QDialog(parent),
      system1_(new QRadioButton("Система I")),
      system2_(new QRadioButton("Система II")),
      systemG_(new QRadioButton("G3, G4")),
      weighted_(new QRadioButton("Средневзвешенная")),
      plain_(new QRadioButton("Средняя")) {
    setWindowTitle("Выберите систему");
    auto* systems = new QGroupBox("Система");
    auto* systemsLayout = new QVBoxLayout(systems);
    for (QRadioButton* b : {system1_, system2_, systemG_}) systemsLayout->addWidget(b);
    auto* types = new QGroupBox("Температура");
    auto* typesLayout = new QVBoxLayout(types);
    for (QRadioButton* b : {weighted_, plain_}) typesLayout->addWidget(b);
    // Two groups of exclusive choices in one dialog.
    auto* systemGroup = new QButtonGroup(this);
    for (QRadioButton* b : {system1_, system2_, systemG_}) systemGroup->addButton(b);
    auto* typeGroup = new QButtonGroup(this);
    for (QRadioButton* b : {weighted_, plain_}) typeGroup->addButton(b);

    system1_->setChecked(true);
    weighted_->setChecked(true);
    system2_->setEnabled(SystemOffered(dialogScheme, StatementSystem::II));
    systemG_->setEnabled(SystemOffered(dialogScheme, StatementSystem::G));

    auto* buttons = OkCancelButtons(*this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(systems);
    layout->addWidget(types);
    layout->addWidget(buttons);
}

SystemChoice CSystemDialog::Choice() const {
    SystemChoice c;
    c.system = system2_->isChecked()   ? StatementSystem::II
               : systemG_->isChecked() ? StatementSystem::G
                                       : StatementSystem::I;
    c.type = plain_->isChecked() ? TemperatureType::Plain : TemperatureType::Weighted;
    return c;
}

QRadioButton* CSystemDialog::SystemButton(StatementSystem system) const {
    return system == StatementSystem::II  ? system2_
           : system == StatementSystem::G ? systemG_
                                          : system1_;
}

QRadioButton* CSystemDialog::TypeButton(TemperatureType type) const {
    return type == TemperatureType::Plain ? plain_ : weighted_;
}

}  // namespace teplix
