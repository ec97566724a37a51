#include "teplix/stats/daily_statement.h"

#include "teplix/report/rep_except.h"
#include "teplix/stats/statement_code.h"

namespace teplix {
namespace {

// The day rows from row 2 on, with a weekly subtotal after every seventh day where the scheme
// has them; returns the hour count of the last day.
int DayRows(StatementWriter& writer, const DateTime& first, const DateTime& last,
            TemperatureType type, bool weekly, StatementTotal& period) {
    if (!(first.AddDays(kMaxStatementDays) > last)) throw CRepExcept(kMsgRangeOver31Days);
    int n = 2;
    int w = 1;
    StatementTotal week;
    int lastHours = 0;
    for (DateTime d = first; d <= last; d = d.AddDays(1)) {
        StatementTotal day;
        writer.AccumulateDay(d, day, false);
        lastHours = day.hours;
        writer.Set("DATE[" + std::to_string(n) + "]", DayMonthText(d));
        writer.DayRow(n, day);
        AddTotal(period, day, type);
        AddTotal(week, day, type);
        if (weekly && w == 7) {
            ++n;
            writer.WeekRow(n, week);
            w = 0;
            week.Reset();
        }
        ++n;
        ++w;
    }
    return lastHours;
}

}  // namespace

void DailyStatement(const StatRecordSet& set, const DateTime& first, const DateTime& last,
                    const StatementOptions& options, StatementSink& sink) {
    const DateTime from = first.StartOfDay();
    const DateTime to = last.StartOfDay();
    if (!(from < to)) throw CRepExcept(kMsgFirstDateNotBefore);
    StatementWriter writer(set, options, sink);
    writer.Set("DATE1", DateText(from));
    writer.Set("DATE2", DateText(to));
    writer.Header();
    const StatSettings& settings = set.Settings();
    const bool weekly = HasWeeklySubtotals(settings.SchemeCode(), settings.Variant());
    StatementTotal period;
    const int lastHours = DayRows(writer, from, to, options.type, weekly, period);
    period.MarkAll();
    writer.TotalRows(period, weekly ? template_row::kWeeklyBase : template_row::kDailyBase);
    for (const auto& [name, text] : HeatConsumption(period, settings, options.contract))
        writer.Set(name, text);
    writer.IntegratorHeadings(from, to, lastHours);
    writer.Integrators(PeriodEndRecord(set, to.AddDays(1)), period);
}

}  // namespace teplix
