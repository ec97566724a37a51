// The statement command's dialogs and wait cursor as the statistics window shows them.
#pragma once

#include "teplix/report/ui/dialog_runner.h"
#include "teplix/stats/statement_start.h"

class QWidget;

namespace teplix {

class DialogStatementUi final : public StatementUi {
  public:
    // The date dialogs start at `first` (and `last`, for two dates); the dialogs run through
    // `run` when one is given.
    DialogStatementUi(QWidget* parent, const DateTime& first, const DateTime& last,
                      DialogRunner run = {})
        : parent_(parent), first_(first), last_(last), run_(std::move(run)) {}

    std::optional<DateTime> AskDate() override;
    std::optional<StatementDates> AskDates() override;
    std::optional<SystemChoice> AskSystem(int dialogScheme) override;
    void SetWaitCursor(bool on) override;

  private:
    QWidget* parent_;
    DateTime first_;
    DateTime last_;
    DialogRunner run_;
};

}  // namespace teplix
