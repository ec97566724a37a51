// CStatFrame: the statistics document's child window in the main window's MDI area, with its
// one view (the date list and the table of records), the statements made from it and the
// contract parameters of the heat-consumption estimate.
#pragma once

#include <QMdiSubWindow>
#include <functional>
#include <memory>

#include "teplix/base/platform_names.h"
#include "teplix/report/ui/dialog_runner.h"
#include "teplix/stats/stat_doc.h"
#include "teplix/stats/ui/stat_view.h"
#include "teplix/stats/ui/statement_launcher.h"

namespace teplix {

class CRepFrame;
class SettingsStore;

// Command ids of the statistics window.
namespace cmd {
constexpr int kViewDates = 32805;
constexpr int kViewTable = 32806;
constexpr int kViewChart = 32860;  // ours: the chart of the archive
constexpr int kHourlyStatement = 32807;
constexpr int kDailyStatement = 32808;
constexpr int kCreateStatement = 32820;  // popup 148 of the date list
constexpr int kContractParams = 32838;
}  // namespace cmd

class CStatFrame final : public QMdiSubWindow {
    Q_OBJECT
  public:
    // Shows `document` (the document manager shares it) in dates mode. The statements take their
    // options, subscriber number and contract parameters from `settings`; their windows come
    // from `newStatementFrame` (CreateStatementFrame with the main window's MDI area, registered
    // with its documents), or without one go into the MDI area the frame itself is in.
    CStatFrame(std::shared_ptr<CStatDoc> document, SettingsStore& settings, Messages& messages,
               StatementFrameFactory newStatementFrame = {}, QWidget* parent = nullptr);
    ~CStatFrame() override;

    const std::shared_ptr<CStatDoc>& Document() const { return document_; }
    CStatView* View() const { return view_; }

    // Commands the main window routes to the active statistics window. OnCommand returns false
    // for an id this window does not handle; the queries answer for the ids it handles.
    bool HandlesCommand(int id) const;
    bool OnCommand(int id);
    bool IsCommandEnabled(int id) const;
    bool IsCommandChecked(int id) const;

    // 32805, 32806 and 32860: dates mode (the narrow date list), table mode (the wide table) and
    // chart mode (the chart of the days selected in the date list).
    void OnViewDates();
    void OnViewTable();
    void OnViewChart();
    bool IsDatesMode() const;
    // 32807 and 32808: a statement through dialogs 138 or 139 and 144, shown in a new statement
    // window; the window, or null when the command ended without one.
    CRepFrame* OnHourlyStatement();
    CRepFrame* OnDailyStatement();
    // 32838: dialog 155 "Параметры расчёта потреблённого тепла"; true when OK stored the values.
    bool OnContractParams();

    // Modal dialogs run through this runner when one is set, so tests answer for the user.
    void SetDialogRunner(DialogRunner run);

  signals:
    // The selection of the date list or the mode changed: the command states may have too.
    void StateChanged();

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void SetMode(StatViewMode mode);
    void ApplyModeGeometry();
    int DatesModeWidth() const;
    QSize ChartModeSize() const;

    std::shared_ptr<CStatDoc> document_;
    SettingsStore& settings_;
    Messages& messages_;
    StatementLauncher statements_;
    DialogRunner run_;
    CStatView* view_;
    bool placed_ = false;
};

}  // namespace teplix
