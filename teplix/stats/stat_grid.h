// The raw table of statistics records ("Таблица интеграторов"): every field undecoded.
#pragma once

#include <string>

#include "teplix/stats/stat_record.h"

namespace teplix {

inline constexpr int kStatGridColumns = 42;

// "TIME DATA", "Q1", ..., "TTER12"; empty for columns outside 0..41.
std::string StatGridTitle(int column);

// The cell text of one record field, as the table shows it; empty outside 0..41.
std::string StatGridCellText(const StatRecord& record, int column);

}  // namespace teplix
