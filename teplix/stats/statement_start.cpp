#include "teplix/stats/statement_start.h"

#include "teplix/report/rep_except.h"
#include "teplix/stats/daily_statement.h"
#include "teplix/stats/hourly_statement.h"
#include "teplix/stats/scheme.h"

namespace teplix {
namespace {

class WaitCursor {
  public:
    explicit WaitCursor(StatementUi& ui) : ui_(ui) { ui_.SetWaitCursor(true); }
    ~WaitCursor() { ui_.SetWaitCursor(false); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

  private:
    StatementUi& ui_;
};

std::optional<StatementDates> AskDates(StatementKind kind, StatementUi& ui) {
    if (kind == StatementKind::Hourly) {
        const auto date = ui.AskDate();
        if (!date) return std::nullopt;
        return StatementDates{date->StartOfDay(), date->StartOfDay()};
    }
    auto dates = ui.AskDates();
    if (!dates) return std::nullopt;
    return StatementDates{dates->first.StartOfDay(), dates->last.StartOfDay()};
}

}  // namespace

void ComputeStatement(StatementKind kind, const StatRecordSet& set, const StatementDates& dates,
                      const StatementOptions& options, StatementSink& sink) {
    if (kind == StatementKind::Hourly)
        HourlyStatement(set, dates.first, options, sink);
    else
        DailyStatement(set, dates.first, dates.last, options, sink);
}

std::unique_ptr<StatementDocument> StartStatement(StatementKind kind, const CStatDoc& doc,
                                                  std::optional<StatementDates> dates,
                                                  StatementCommand& command) {
    if (!dates) dates = AskDates(kind, command.ui);
    if (!dates) return nullptr;
    const int scheme = doc.Settings().SchemeCode();
    const int variant = doc.Settings().Variant();
    const auto choice = command.ui.AskSystem(SystemDialogScheme(scheme, variant));
    if (!choice) return nullptr;
    if (!IsKnownScheme(scheme)) {
        command.messages.Show(kMsgSchemeUnsupported, MsgIcon::Error);
        return nullptr;
    }
    const int code = StatementCode(scheme, variant, choice->system, kind == StatementKind::Daily);

    WaitCursor wait(command.ui);
    if (code == 0) {
        command.messages.Show(kMsgSchemeUnsupported, MsgIcon::Error);
        return nullptr;
    }
    std::unique_ptr<StatementDocument> statement = command.newDocument();
    if (!statement->LoadTemplateByCode(code)) {
        statement->Close();
        return nullptr;
    }
    const StatRecordSet set = doc.RecordSet();
    StatementOptions options = command.options;
    options.type = choice->type;
    try {
        ComputeStatement(kind, set, *dates, options, statement->Sink());
    } catch (const CRepExcept& e) {
        statement->Close();
        e.ShowError(command.messages);
        return nullptr;
    }
    statement->Show();
    return statement;
}

}  // namespace teplix
