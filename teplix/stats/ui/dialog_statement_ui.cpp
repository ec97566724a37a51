#include "teplix/stats/ui/dialog_statement_ui.h"

#include <QApplication>
#include <QCursor>

#include "teplix/stats/ui/date_dialog.h"
#include "teplix/stats/ui/system_dialog.h"

namespace teplix {

std::optional<DateTime> DialogStatementUi::AskDate() {
    CDateDialog dialog(false, first_, first_, parent_);
    if (RunDialog(run_, dialog) != QDialog::Accepted) return std::nullopt;
    return dialog.First();
}

std::optional<StatementDates> DialogStatementUi::AskDates() {
    CDateDialog dialog(true, first_, last_, parent_);
    if (RunDialog(run_, dialog) != QDialog::Accepted) return std::nullopt;
    return StatementDates{dialog.First(), dialog.Last()};
}

std::optional<SystemChoice> DialogStatementUi::AskSystem(int dialogScheme) {
    CSystemDialog dialog(dialogScheme, parent_);
    if (RunDialog(run_, dialog) != QDialog::Accepted) return std::nullopt;
    return dialog.Choice();
}

void DialogStatementUi::SetWaitCursor(bool on) {
    if (on)
        QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    else
        QApplication::restoreOverrideCursor();
}

}  // namespace teplix
