#include "teplix/stats/ui/contract_dialog.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace teplix {
namespace {

QLineEdit* Edit(const QString& text, int id, QWidget* parent) {
    auto* edit = new QLineEdit(text, parent);
    edit->setObjectName(QString("edit%1").arg(id));
    return edit;
}

QLineEdit* RealEdit(float value, int id, QWidget* parent) {
    return Edit(QString::number(value, 'g', 6), id, parent);
}

QCheckBox* Check(const char* text, bool checked, int id, QWidget* parent) {
    auto* box = new QCheckBox(text, parent);
    box->setObjectName(QString("check%1").arg(id));
    box->setChecked(checked);
    return box;
}

void Refuse(QLineEdit& edit, const char* text, Messages& messages) {
    messages.Show(text, MsgIcon::Warning);
    edit.setFocus();
    edit.selectAll();
}

// A single-precision number; the decimal comma is taken as well as the point.
bool CheckReal(QLineEdit& edit, Messages& messages, float& value) {
    bool ok = false;
    const double number = edit.text().trimmed().replace(',', '.').toDouble(&ok);
    if (ok && qAbs(number) <= 3.4e38) {
        value = static_cast<float>(number);
        return true;
    }
    Refuse(edit, "Введите число.", messages);
    return false;
}

}  // namespace

CContractDialog::CContractDialog(const ContractParams& params, Messages& messages, QWidget* parent)
    : QDialog(parent), params_(params), messages_(messages) {
    setWindowTitle("Параметры расчёта потреблённого тепла");
    setObjectName("dialog155");
    heatingSeason_ = Check("Отопительный сезон", params.heatingSeason, 1033, this);
    idle_ = Check("Время неработы в течении года > 15 суток", params.idleOver15Days, 1034, this);
    pipeLosses_ = RealEdit(params.annualPipeLosses, 1035, this);
    seasonLength_ = Edit(QString::number(params.seasonLength), 1045, this);
    seasonDays_ = Edit(QString::number(params.seasonDaysInPeriod), 1047, this);
    airTemperature_ = RealEdit(params.airTemperature, 1037, this);
    hotWaterLoad_ = RealEdit(params.hotWaterLoad, 1038, this);
    heatingLoad_ = RealEdit(params.heatingLoad, 1040, this);
    normativeLeak_ = RealEdit(params.normativeLeak, 1042, this);

    auto* form = new QFormLayout;
    form->addRow("Тепловые потери трубопроводов в год, Гкал", pipeLosses_);
    form->addRow("Длительность отопительного сезона в году, дней", seasonLength_);
    form->addRow("Число дней отопительного сезона в отчётном периоде", seasonDays_);
    form->addRow("Нормативная годовая утечка, тонн", normativeLeak_);
    form->addRow(idle_);
    form->addRow("Средняя температура воздуха", airTemperature_);
    form->addRow("Среднесуточная нагрузка на ГВС, Гкал/час", hotWaterLoad_);
    form->addRow("Расчётная нагрузка на отопление и вентиляцию, Гкал/час", heatingLoad_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heatingSeason_);
    layout->addLayout(form);
    layout->addWidget(OkCancelButtons(*this));

    connect(heatingSeason_, &QCheckBox::toggled, this, &CContractDialog::UpdateEnabling);
    connect(idle_, &QCheckBox::toggled, this, &CContractDialog::UpdateEnabling);
    UpdateEnabling();
}

void CContractDialog::UpdateEnabling() {
    const bool season = heatingSeason_->isChecked();
    const bool idle = season && idle_->isChecked();
    for (QWidget* w : {static_cast<QWidget*>(idle_), static_cast<QWidget*>(pipeLosses_),
                       static_cast<QWidget*>(seasonLength_), static_cast<QWidget*>(seasonDays_),
                       static_cast<QWidget*>(normativeLeak_)})
        w->setEnabled(season);
    for (QLineEdit* edit : {airTemperature_, hotWaterLoad_, heatingLoad_}) edit->setEnabled(idle);
}

void CContractDialog::accept() {
    ContractParams p = params_;
    p.heatingSeason = heatingSeason_->isChecked();
    p.idleOver15Days = idle_->isChecked();
    long long seasonLength = 0;
    long long seasonDays = 0;
    // Negative days would make the estimate give heat back.
    if (!CheckReal(*pipeLosses_, messages_, p.annualPipeLosses) ||
        !CheckWholeNumber(*seasonLength_, ContractParams::kMinSeasonLength,
                          ContractParams::kMaxSeasonLength, messages_, seasonLength) ||
        !CheckWholeNumber(*seasonDays_, 0, ContractParams::kMaxSeasonDaysInPeriod, messages_,
                          seasonDays) ||
        !CheckReal(*normativeLeak_, messages_, p.normativeLeak) ||
        !CheckReal(*airTemperature_, messages_, p.airTemperature) ||
        !CheckReal(*hotWaterLoad_, messages_, p.hotWaterLoad) ||
        !CheckReal(*heatingLoad_, messages_, p.heatingLoad))
        return;
    p.seasonLength = static_cast<int>(seasonLength);
    p.seasonDaysInPeriod = static_cast<int>(seasonDays);
    params_ = p;
    QDialog::accept();
}

bool EditContractParams(ContractParams& params, Messages& messages, QWidget* parent,
                        const DialogRunner& run) {
    CContractDialog dialog(params, messages, parent);
    if (RunDialog(run, dialog) != QDialog::Accepted) return false;
    params = dialog.Params();
    return true;
}

}  // namespace teplix
