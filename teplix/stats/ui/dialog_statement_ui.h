// The statement command's dialogs and wait cursor as the statistics window shows them.
#pragma once

#include "teplix/stats/statement_start.h"

class QWidget;

namespace teplix {

class DialogStatementUi final : public StatementUi {
  public:
    // The date dialogs start at `initial` (the first date of the statistics, for instance).
    DialogStatementUi(QWidget* parent, const DateTime& initial)
        : parent_(parent), initial_(initial) {}

    std::optional<DateTime> AskDate() override;
    std::optional<StatementDates> AskDates() override;
    std::optional<SystemChoice> AskSystem(int dialogScheme) override;
    void SetWaitCursor(bool on) override;

  private:
    QWidget* parent_;
    DateTime initial_;
};

}  // namespace teplix
