// The daily statement (среднесуточная ведомость) of a date range of at most 31 days.
#pragma once

#include "teplix/base/platform_names.h"
#include "teplix/stats/stat_record_set.h"
#include "teplix/stats/statement_sink.h"
#include "teplix/stats/statement_writer.h"

namespace teplix {

inline constexpr int kMaxStatementDays = 31;

// Writes every value of the statement from the first to the last date (both included) into the
// sink; throws CRepExcept when the first date is not before the last or the range exceeds 31
// days. Days without records count their hours as missing.
void DailyStatement(const StatRecordSet& set, const DateTime& first, const DateTime& last,
                    const StatementOptions& options, StatementSink& sink);

}  // namespace teplix
