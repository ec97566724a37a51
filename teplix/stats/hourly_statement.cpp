#include "teplix/stats/hourly_statement.h"

namespace teplix {

void HourlyStatement(const StatRecordSet& set, const DateTime& date,
                     const StatementOptions& options, StatementSink& sink) {
    const DateTime day = date.StartOfDay();
    StatementWriter writer(set, options, sink);
    writer.Set("DATE1", DateText(day));
    writer.Header();
    StatementTotal total;
    writer.AccumulateDay(day, total, true);
    total.MarkAll();
    writer.TotalRows(total, template_row::kHourlyBase);
    writer.IntegratorHeadings(day, day, total.hours);
    writer.Integrators(PeriodEndRecord(set, day.AddDays(1)), total);
}

}  // namespace teplix
