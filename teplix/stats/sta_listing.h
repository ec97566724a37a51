// A plain-text listing of a statistics batch: the settings one named field a line, then one
// JSON object a line per record with its time, every decoded value as the statement shows
// it, and the raw fields as the record table shows them.
#pragma once

#include <ostream>
#include <span>

#include "teplix/stats/stat_record.h"
#include "teplix/stats/stat_settings.h"

namespace teplix {

void WriteSettingsListing(const StatSettings& settings, std::uint32_t count, std::ostream& out);
void WriteRecordListing(const StatSettings& settings, std::span<const StatRecord> records,
                        std::ostream& out);

}  // namespace teplix
