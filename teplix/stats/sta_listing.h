// A plain-text listing of a statistics batch: the settings one named field a line, then one
// JSON object a line per record with its time, every decoded value as the statement shows
// it, and the raw fields as the record table shows them.
#pragma once

#include <ostream>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "teplix/stats/stat_record.h"
#include "teplix/stats/stat_settings.h"

namespace teplix {

void WriteSettingsListing(const StatSettings& settings, std::uint32_t count, std::ostream& out);
// The decoded values of one record by name, as the statement shows them: "time"
// ("YYYY-MM-DD HH:MM", empty when the record has no valid time), Q1..Q4 (Gcal), M1..M4 (t),
// FineM1..FineM4 (t), T1..T5 (degC), P1, P2 (MPa), TON and the ten time registers (h:mm), and
// the error words ER12K, ER22K, ER32K.
std::vector<std::pair<std::string, std::string>> RecordFields(const StatSettings& settings,
                                                              const StatRecord& record);

void WriteRecordListing(const StatSettings& settings, std::span<const StatRecord> records,
                        std::ostream& out);

}  // namespace teplix
