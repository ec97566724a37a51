// Modal dialogs of the statement window run through a runner, so that tests answer for the user.
#pragma once

#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <functional>

#include "teplix/base/platform_names.h"

namespace teplix {

using DialogRunner = std::function<int(QDialog&)>;

inline int RunDialog(const DialogRunner& run, QDialog& dialog) {
    return run ? run(dialog) : dialog.exec();
}

// The "OK" and "Отмена" buttons of the program's dialogs, wired to accept and reject.
QDialogButtonBox* OkCancelButtons(QDialog& dialog);

// The framework's range check of a whole-number edit: on a bad value the user is told the range,
// the edit gets the focus with its text selected, and false keeps the dialog open.
bool CheckWholeNumber(QLineEdit& edit, long long low, long long high, Messages& messages,
                      long long& value);

}  // namespace teplix
