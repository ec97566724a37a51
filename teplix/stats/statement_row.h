// One hour of a statement, computed from two consecutive records by the heat-supply scheme.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "teplix/stats/duration.h"
#include "teplix/stats/stat_record_set.h"
#include "teplix/stats/statement_cells.h"
#include "teplix/stats/value_cell.h"

namespace teplix {

// 0 "Средневзвешенная" (mass-weighted), 1 "Средняя" (plain average).
enum class TemperatureType { Weighted = 0, Plain = 1 };

// The four error codes a system can carry in an hour.
inline constexpr int kErrorCodes = 4;

namespace detail {
constexpr std::array<ValueCell, kCellCount> BlankCells() {
    std::array<ValueCell, kCellCount> cells{};
    for (int i = static_cast<int>(Cell::t1); i < kCellCount; ++i)
        cells[static_cast<std::size_t>(i)].decimals = 2;
    return cells;
}
}  // namespace detail

struct StatementRow {
    std::array<ValueCell, kCellCount> cells = detail::BlankCells();
    std::uint8_t errors = 0;  // bits 0..3 system 1, bits 4..7 system 2
    std::array<Duration, kSpanCount> spans{};
    int schemeCode = 0;

    StatementRow() = default;

    // All values 0; Q, M and dM cells 0 decimals, t1..t5, P1, P2 2 decimals; flags clear.
    void Reset() { *this = StatementRow(); }

    ValueCell& operator[](Cell c) { return cells[static_cast<std::size_t>(c)]; }
    const ValueCell& operator[](Cell c) const { return cells[static_cast<std::size_t>(c)]; }
    Duration& operator[](Span s) { return spans[static_cast<std::size_t>(s)]; }
    const Duration& operator[](Span s) const { return spans[static_cast<std::size_t>(s)]; }

    // system 1 or 2, code 1..4.
    bool HasError(int system, int code) const { return errors & ErrorBit(system, code); }
    void SetError(int system, int code, bool on) {
        const std::uint8_t bit = ErrorBit(system, code);
        errors = static_cast<std::uint8_t>(on ? errors | bit : errors & ~bit);
    }
    // Per system: code 3 is the lowest bit, then codes 1, 2 and 4; 0 for no such code.
    static constexpr std::uint8_t ErrorBit(int system, int code) {
        constexpr int kBitOfCode[kErrorCodes + 1] = {-1, 1, 2, 0, 3};
        if ((system != 1 && system != 2) || code < 1 || code > kErrorCodes) return 0;
        return static_cast<std::uint8_t>(1u << (kBitOfCode[code] + (system - 1) * 4));
    }

    // The statement's error column: "1", "2" or "3" (the first that applies), then "4",
    // comma-separated; empty without errors.
    std::string ErrorsText(int system) const;
};

// Whether the hour that ends at record i can be computed: not when it is the first record of a
// meter that was already running, for then the hour has no start.
bool HourHasStart(const StatRecordSet& set, int i);

// The row of the hour that ends at record i (record i - 1 is the start; before the first
// record every value counts as 0).
StatementRow BuildHourRow(const StatRecordSet& set, int i, TemperatureType type);

// The row of an hour without a record: code 4 in both systems, an hour of malfunction each.
StatementRow MissingHourRow(int schemeCode);

}  // namespace teplix
