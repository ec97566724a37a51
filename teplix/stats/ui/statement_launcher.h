// Statements made from a statistics window: the statement command run with the window's
// dialogs, the program's statement settings, and a new statement window as its document.
#pragma once

#include <functional>
#include <optional>

#include "teplix/base/platform_names.h"
#include "teplix/report/ui/dialog_runner.h"
#include "teplix/stats/stat_doc.h"
#include "teplix/stats/statement_start.h"

class QWidget;

namespace teplix {

class CRepFrame;
class SettingsStore;

// Makes a new, hidden statement window where the main window keeps its documents.
using StatementFrameFactory = std::function<CRepFrame*()>;

class StatementLauncher {
  public:
    StatementLauncher(const CStatDoc& document, SettingsStore& settings, Messages& messages,
                      StatementFrameFactory newFrame, QWidget* dialogParent)
        : document_(document),
          settings_(settings),
          messages_(messages),
          newFrame_(std::move(newFrame)),
          dialogParent_(dialogParent) {}

    void SetDialogRunner(DialogRunner run) { run_ = std::move(run); }

    // Runs the statement command; `dates` given skips the date dialog, which otherwise starts
    // at `dialogDates`. Returns the shown statement window, or null when there is none.
    CRepFrame* Start(StatementKind kind, std::optional<StatementDates> dates,
                     const StatementDates& dialogDates);

    // The options a statement takes from the settings now.
    StatementOptions Options() const;

  private:
    const CStatDoc& document_;
    SettingsStore& settings_;
    Messages& messages_;
    StatementFrameFactory newFrame_;
    QWidget* dialogParent_;
    DialogRunner run_;
};

}  // namespace teplix
