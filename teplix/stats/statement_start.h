// Starting a statement from a statistics document: dates, system, template, computation.
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "teplix/base/platform_names.h"
#include "teplix/stats/stat_doc.h"
#include "teplix/stats/statement_code.h"
#include "teplix/stats/statement_sink.h"
#include "teplix/stats/statement_writer.h"

namespace teplix {

enum class StatementKind { Hourly, Daily };

struct StatementDates {
    DateTime first;
    DateTime last;  // equal to first for an hourly statement
};

struct SystemChoice {
    StatementSystem system = StatementSystem::I;
    TemperatureType type = TemperatureType::Weighted;
};

// The dialogs a statement command opens, and its wait cursor; every Ask returns nothing on Cancel.
class StatementUi {
  public:
    virtual ~StatementUi() = default;
    // Dialog 138 "Создание ведомости": one date.
    virtual std::optional<DateTime> AskDate() = 0;
    // Dialog 139 "Создание ведомости": two dates.
    virtual std::optional<StatementDates> AskDates() = 0;
    // Dialog 144 "Выберите систему", opened with SystemDialogScheme().
    virtual std::optional<SystemChoice> AskSystem(int dialogScheme) = 0;
    virtual void SetWaitCursor(bool on) = 0;
};

// A new, still hidden statement document as the command uses it.
class StatementDocument {
  public:
    virtual ~StatementDocument() = default;
    // Loads the template of the code; shows its own message and returns false when it cannot.
    virtual bool LoadTemplateByCode(int code) = 0;
    virtual StatementSink& Sink() = 0;
    virtual void Show() = 0;
    virtual void Close() = 0;
};

struct StatementCommand {
    Messages& messages;
    StatementUi& ui;
    std::function<std::unique_ptr<StatementDocument>()> newDocument;
    StatementOptions options;  // the temperature type is taken from dialog 144
};

// Runs the command for the document's records. `dates` given (from the statistics view's
// selection) skips the date dialog. Returns the shown document, or null when the command ended
// without a statement (cancelled, unsupported scheme, template or computation error: each with
// its message).
std::unique_ptr<StatementDocument> StartStatement(StatementKind kind, const CStatDoc& doc,
                                                  std::optional<StatementDates> dates,
                                                  StatementCommand& command);

// The computation alone, on a private copy of the records.
void ComputeStatement(StatementKind kind, const StatRecordSet& set, const StatementDates& dates,
                      const StatementOptions& options, StatementSink& sink);

}  // namespace teplix
