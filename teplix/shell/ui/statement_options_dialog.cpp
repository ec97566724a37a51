#include "teplix/shell/ui/statement_options_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "teplix/report/ui/dialog_runner.h"
#include "teplix/shell/settings_store.h"

namespace teplix {

StatementOptionsDialog::StatementOptionsDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle("Ввод параметров отображения ведомости");
    setObjectName("154");
    tnarabotki_ = new QCheckBox("Отображать строку Т=Тнараб.+Tmax+Tmin+dTmin+Тех.неиспр.", this);
    tnarabotki_->setObjectName("1028");
    vidP1P2_ = new QCheckBox("Отображать столбцы с давлением Р1 и Р2", this);
    vidP1P2_->setObjectName("1029");
    vidTime_ = new QCheckBox("Отображать время в долях часа", this);
    vidTime_->setObjectName("1031");
    auto* buttons = OkCancelButtons(*this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tnarabotki_);
    layout->addWidget(vidP1P2_);
    layout->addWidget(vidTime_);
    layout->addWidget(buttons);
}

bool EditStatementOptions(SettingsStore& store, QWidget* parent, const DialogRunner& run) {
    StatementOptionsDialog dialog(parent);
    dialog.Tnarabotki()->setChecked(store.tnarabotki == 1);
    dialog.VidP1P2()->setChecked(store.vidP1P2 == 1);
    dialog.VidTime()->setChecked(store.vidTime == 1);
    const int result = run ? run(dialog) : dialog.exec();
    if (result != QDialog::Accepted) return false;
    store.tnarabotki = dialog.Tnarabotki()->isChecked() ? 1 : 0;
    store.vidP1P2 = dialog.VidP1P2()->isChecked() ? 1 : 0;
    store.vidTime = dialog.VidTime()->isChecked() ? 1 : 0;
    return true;
}

}  // namespace teplix
