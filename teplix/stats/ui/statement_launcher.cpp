#include "teplix/stats/ui/statement_launcher.h"

#include <QMdiArea>

#include "teplix/report/ui/rep_frame.h"
#include "teplix/shell/settings_store.h"
#include "teplix/stats/rep_doc_statement.h"
#include "teplix/stats/ui/dialog_statement_ui.h"

namespace teplix {
namespace {

// The statement command's document is a statement window: a failed template or computation
// closes the window, which deletes it with its document.
class WindowStatement final : public StatementDocument {
  public:
    explicit WindowStatement(CRepFrame& frame) : frame_(frame), sink_(*frame.Document()) {}

    bool LoadTemplateByCode(int code) override {
        return frame_.Document()->LoadTemplateByCode(code);
    }
    StatementSink& Sink() override { return sink_; }
    // A new child window takes three quarters of the MDI area, as new windows do on the
    // original platform, so that the statement is readable at once.
    void Show() override {
        if (const QMdiArea* area = frame_.mdiArea())
            frame_.resize(area->viewport()->size() * 3 / 4);
        frame_.Document()->ShowFrame();
    }
    void Close() override { frame_.close(); }
    CRepFrame& Frame() const { return frame_; }

  private:
    CRepFrame& frame_;
    RepDocSink sink_;
};

}  // namespace

StatementOptions StatementLauncher::Options() const {
    StatementOptions options;
    options.hundredths = settings_.vidTime == 1;
    options.subscriberNumber = settings_.abonNum;
    options.contract = settings_.contract;
    return options;
}

CRepFrame* StatementLauncher::Start(StatementKind kind, std::optional<StatementDates> dates,
                                    const StatementDates& dialogDates) {
    DialogStatementUi ui(dialogParent_, dialogDates.first, dialogDates.last, run_);
    StatementCommand command{messages_, ui,
                             [this]() -> std::unique_ptr<StatementDocument> {
                                 return std::make_unique<WindowStatement>(*newFrame_());
                             },
                             Options()};
    const auto shown = StartStatement(kind, document_, dates, command);
    return shown ? &static_cast<WindowStatement&>(*shown).Frame() : nullptr;
}

}  // namespace teplix
