// The named values of a statement: rows, totals, the integrator table and the header, written
// through a sink in the order the statement computation makes them.
#pragma once

#include <string>

#include "teplix/base/platform_names.h"
#include "teplix/stats/heat_consumption.h"
#include "teplix/stats/stat_record_set.h"
#include "teplix/stats/statement_sink.h"
#include "teplix/stats/statement_total.h"

namespace teplix {

inline constexpr const char* kMsgNoStatistics = "Статистика за указанную дату не найдена.";
inline constexpr const char* kMsgFirstDateNotBefore = "Первая дата должна быть меньше второй.";
inline constexpr const char* kMsgRangeOver31Days = "Диапазон дат больше 31 дня.";
inline constexpr const char* kMsgSchemeUnsupported = "Схема не поддерживается!";
inline constexpr const char* kMsgTemplateLoadError = "Ошибка загрузки файла отчета.";

// Rows of the statement templates. The totals of a statement start at a base row: "Итого:" is
// written at base + 2 and "Разность" at base + 3.
namespace template_row {
inline constexpr int kHourlyBase = 24;  // after the 24 hour rows from row 2
inline constexpr int kDailyBase = 31;   // after up to 31 day rows
inline constexpr int kWeeklyBase = 35;  // after 31 day rows and 4 weekly subtotals
inline constexpr int Total(int base) {
    return base + 2;
}
inline constexpr int Difference(int base) {
    return base + 3;
}
}  // namespace template_row

// A mass difference's two cells and the names of their columns.
struct MassDifference {
    Cell positive, rest;
    const char* positiveName;
    const char* restName;
};

// What a statement takes from the user and the settings besides records and dates.
struct StatementOptions {
    TemperatureType type = TemperatureType::Weighted;
    bool hundredths = false;    // VID_TIME: durations in hundredths of an hour
    long subscriberNumber = 0;  // ABON_NUM
    ContractParams contract;    // heat-consumption estimate of daily statements
};

class StatementWriter {
  public:
    StatementWriter(const StatRecordSet& set, const StatementOptions& options, StatementSink& sink)
        : set_(set), options_(options), sink_(sink) {}

    // Subscriber and meter numbers, channel sizes, cold-water temperature, scheme and version.
    void Header();

    // Sums the hours 01:00..24:00 of the day into total; with writing, also writes each hour's
    // row (index hour + 1) and raises the "no statistics" error when the day has no record.
    void AccumulateDay(const DateTime& day, StatementTotal& total, bool writing);

    // A day row of a daily statement (the day's mass differences may be netted in place).
    void DayRow(int n, StatementTotal& day);
    // A weekly subtotal row.
    void WeekRow(int n, const StatementTotal& week);
    // "Итого:" at base + 2, "Разность" at base + 3, and the durations of the total.
    void TotalRows(const StatementTotal& total, int base);
    // Readings at the start and end of the period and the consumption between, for record e.
    void Integrators(int e, const StatementTotal& total);
    // The headings of the start and end columns of the integrator table.
    void IntegratorHeadings(const DateTime& first, const DateTime& last, int lastHours);

    void Set(const std::string& name, const std::string& text) { sink_.SetVariable(name, text); }

  private:
    void HourRow(int n, const StatementRow& row);
    // Both parts of a mass difference, each in its own column.
    void Parts(int n, const StatementRow& row, const MassDifference& d);
    void DayMassDifference(int n, StatementTotal& day, const MassDifference& d, bool separate);
    void RowVariables(int n, const StatementRow& row);
    std::string DurationText(const Duration& d) const { return d.Text(options_.hundredths); }
    int Scheme() const { return set_.Settings().SchemeCode(); }

    const StatRecordSet& set_;
    const StatementOptions& options_;
    StatementSink& sink_;
};

// Index of the record that closes a period ending at `end` (00:00 after its last day).
int PeriodEndRecord(const StatRecordSet& set, const DateTime& end);

// "%02d.%02d.%02d" (day, month, two-digit year) and "%02d/%02d" (day, month).
std::string DateText(const DateTime& d);
std::string DayMonthText(const DateTime& d);

}  // namespace teplix
