#include "report/ui/dialog_runner.h"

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

}  // namespace teplix
