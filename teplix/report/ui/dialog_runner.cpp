#include "teplix/report/ui/dialog_runner.h"

#include <QPushButton>
#include <string>

namespace teplix {

bool CheckWholeNumber(QLineEdit& edit, long long low, long long high, Messages& messages,
                      long long& value) {
    bool ok = false;
    value = edit.text().trimmed().toLongLong(&ok);
    if (ok && value >= low && value <= high) return true;
    messages.Show(
        "Введите целое число от " + std::to_string(low) + " до " + std::to_string(high) + ".",
        MsgIcon::Warning);
    edit.setFocus();
    edit.selectAll();
    return false;
}

QDialogButtonBox* OkCancelButtons(QDialog& dialog) {
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->button(QDialogButtonBox::Ok)->setText("OK");
    buttons->button(QDialogButtonBox::Cancel)->setText("Отмена");
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    return buttons;
}

}  // namespace teplix
