// The hourly statement (среднечасовая ведомость) of one date.
#pragma once

#include "teplix/base/platform_names.h"
#include "teplix/stats/stat_record_set.h"
#include "teplix/stats/statement_sink.h"
#include "teplix/stats/statement_writer.h"

namespace teplix {

// Writes every value of the statement for the day of `date` into the sink; throws CRepExcept
// when the day has no record.
void HourlyStatement(const StatRecordSet& set, const DateTime& date,
                     const StatementOptions& options, StatementSink& sink);

}  // namespace teplix
