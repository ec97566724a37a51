// Record sets for statements, made by the archive generator.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "sim/archive/archive_generator.h"
#include "teplix/base/platform_names.h"
#include "teplix/stats/stat_record_set.h"
#include "teplix/stats/statement_sink.h"

namespace teplix::testing {

// Options for a clean archive (no faults, no gaps) of a scheme from `start` over `hours`.
inline sim::ArchiveOptions CleanArchive(int scheme, const DateTime& start, int hours,
                                        int variant = 0) {
    sim::ArchiveOptions o;
    o.schemeCode = scheme;
    o.variant = variant;
    o.start = sim::SimDateTime{start.year, start.month, start.day, start.hour, 0, 0};
    o.hours = hours;
    o.seed = 7;
    o.faults = sim::FaultRates::None();
    o.timerRecords = 0;
    return o;
}

inline std::vector<StatRecord> GeneratedRecords(const sim::ArchiveResult& result) {
    std::vector<StatRecord> records;
    for (const auto& bytes : sim::StatRecords(result)) {
        StatRecord r;
        std::copy(bytes.begin(), bytes.end(), r.bytes.begin());
        records.push_back(r);
    }
    return records;
}

inline StatSettings GeneratedSettings(const sim::ArchiveResult& result) {
    StatSettings s;
    std::copy(result.settings.begin(), result.settings.end(), s.bytes.begin());
    return s;
}

inline StatRecordSet GeneratedSet(const sim::ArchiveOptions& options) {
    const sim::ArchiveResult result = sim::GenerateArchive(options);
    return StatRecordSet(GeneratedSettings(result), GeneratedRecords(result));
}

// The text a recorded statement gave a name last; fails the test when it was never set.
inline std::string Var(const RecordingSink& sink, const std::string& name) {
    const std::string* text = sink.Find(name);
    if (!text) {
        ADD_FAILURE() << name << " was not set";
        return {};
    }
    return *text;
}

inline bool WasSet(const RecordingSink& sink, const std::string& name) {
    return sink.Find(name) != nullptr;
}

// A number printed by the statement (marks and dashes not allowed).
inline double Number(const RecordingSink& sink, const std::string& name) {
    const std::string text = Var(sink, name);
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    if (end == text.c_str() || *end != '\0')
        ADD_FAILURE() << name << " is not a plain number: '" << text << "'";
    return v;
}

}  // namespace teplix::testing
