// A self-contained copy of one batch of records and its settings, handed to statements.
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "teplix/base/platform_names.h"
#include "teplix/stats/stat_record.h"
#include "teplix/stats/stat_record_view.h"
#include "teplix/stats/stat_settings.h"

namespace teplix {

enum class FindOp { Less, LessOrEqual, GreaterOrEqual, Greater, Equal };

// "<", "<=", ">=", ">"; any other text means equality.
FindOp FindOpFromText(std::string_view op);

// Copies share nothing with their source.
class StatRecordSet {
  public:
    StatRecordSet() = default;
    StatRecordSet(const StatSettings& settings, std::span<const StatRecord> records) {
        Assign(settings, records);
    }

    // Copies both; an empty record list leaves the set as it was.
    void Assign(const StatSettings& settings, std::span<const StatRecord> records);

    int Count() const { return static_cast<int>(records_.size()); }
    const StatSettings& Settings() const { return settings_; }
    std::span<const StatRecord> Records() const { return records_; }

    // The empty view for an index outside 0..Count()-1.
    StatRecordView View(int i) const {
        if (i < 0 || i >= Count()) return StatRecordView();
        const auto at = static_cast<std::size_t>(i);
        return StatRecordView(&records_[at], &settings_, &decoded_[at]);
    }

    // Index of the first record (scanning backwards for < and <=, forwards otherwise) whose
    // time compares with t as op asks, or -1. Records without a valid time never qualify.
    int FindRecord(const DateTime& t, FindOp op) const;
    int FindRecord(const DateTime& t, std::string_view op) const {
        return FindRecord(t, FindOpFromText(op));
    }

  private:
    StatSettings settings_;
    std::vector<StatRecord> records_;
    // Each record's heat and mass, decoded once: every hour row reads two records.
    std::vector<DecodedIntegrators> decoded_;
};

}  // namespace teplix
