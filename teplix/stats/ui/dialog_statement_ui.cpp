#include "teplix/stats/ui/dialog_statement_ui.h"

#include <QApplication>
#include <QCursor>

#include "teplix/stats/ui/date_dialog.h"
#include "teplix/stats/ui/system_dialog.h"

namespace teplix {

std::optional<DateTime> DialogStatementUi::AskDate() {
    CDateDialog dialog(false, initial_, initial_, parent_);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.First();
}

std::optional<StatementDates> DialogStatementUi::AskDates() {
    CDateDialog dialog(true, initial_, initial_.AddDays(1), parent_);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return StatementDates{dialog.First(), dialog.Last()};
}

std::optional<SystemChoice> DialogStatementUi::AskSystem(int dialogScheme) {
    CSystemDialog dialog(dialogScheme, parent_);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.Choice();
}

void DialogStatementUi::SetWaitCursor(bool on) {
    if (on)
        QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    else
        QApplication::restoreOverrideCursor();
}

}  // namespace teplix
