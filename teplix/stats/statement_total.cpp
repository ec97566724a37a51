#include "teplix/stats/statement_total.h"

#include <algorithm>

#include "teplix/stats/scheme.h"

namespace teplix {

void StatementTotal::MarkAll() {
    for (ValueCell& c : cells) c.shown = true;
}

void StatementTotal::AddMissingHour() {
    ++hours;
    (*this)[Span::T1err] += Duration{1, 0};
    (*this)[Span::T2err] += Duration{1, 0};
}

namespace {

constexpr Cell kTemperatures[] = {Cell::t1, Cell::t2, Cell::t3, Cell::t4};

void Accumulate(StatementTotal& total, const StatementRow& row, TemperatureType type, int hours) {
    if (total.schemeCode == 0 || total.schemeCode == row.schemeCode)
        total.schemeCode = row.schemeCode;
    total.hours += hours;

    for (int i = static_cast<int>(Cell::Q1); i <= static_cast<int>(Cell::ndM34); ++i) {
        const ValueCell& from = row.cells[static_cast<std::size_t>(i)];
        ValueCell& to = total.cells[static_cast<std::size_t>(i)];
        if (from.counted) to.value += from.value;
        to.shown = to.counted = true;
        to.decimals = std::max(to.decimals, from.decimals);
    }
    total[Cell::ndM12].decimals = total[Cell::dM12].decimals;
    total[Cell::ndM34].decimals = total[Cell::dM34].decimals;

    for (int i = 0; i < kSpanCount; ++i)
        total.spans[static_cast<std::size_t>(i)] += row.spans[static_cast<std::size_t>(i)];

    // The mass cell that weights t1..t4; none where the scheme does not average it.
    const auto& weights = TraitsOf(total.schemeCode).weighting;
    for (std::size_t k = 0; k < 4; ++k) {
        const ValueCell& t = row[kTemperatures[k]];
        if (type == TemperatureType::Plain) {
            if (t.counted && t.value != 0) total.averages[k].Add(t.value, 1);
        } else if (weights[k] && t.counted && row[*weights[k]].counted) {
            total.averages[k].Add(t.value, row[*weights[k]].value);
        }
    }
    for (std::size_t k = 0; k < 2; ++k) {
        const ValueCell& p = row[k == 0 ? Cell::P1 : Cell::P2];
        if (p.counted && p.value != 0) total.averages[4 + k].Add(p.value, 1);
    }

    constexpr Cell kAveraged[kAverageCount] = {Cell::t1, Cell::t2, Cell::t3,
                                               Cell::t4, Cell::P1, Cell::P2};
    for (std::size_t k = 0; k < kAverageCount; ++k)
        total[kAveraged[k]].value = total.averages[k].Value();
    for (Cell c : {Cell::t1, Cell::t2, Cell::t3, Cell::t4, Cell::t5, Cell::P1, Cell::P2})
        total[c].shown = total[c].counted = true;
}

}  // namespace

void AddRow(StatementTotal& total, const StatementRow& row, TemperatureType type) {
    Accumulate(total, row, type, 1);
}

void AddTotal(StatementTotal& period, const StatementTotal& day, TemperatureType type) {
    Accumulate(period, day, type, day.hours);
}

}  // namespace teplix
