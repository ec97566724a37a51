#include "teplix/stats/stat_record_set.h"

namespace teplix {

FindOp FindOpFromText(std::string_view op) {
    if (op == "<") return FindOp::Less;
    if (op == "<=") return FindOp::LessOrEqual;
    if (op == ">=") return FindOp::GreaterOrEqual;
    if (op == ">") return FindOp::Greater;
    return FindOp::Equal;
}

void StatRecordSet::Assign(const StatSettings& settings, std::span<const StatRecord> records) {
    if (records.empty()) return;
    records_.assign(records.begin(), records.end());
    settings_ = settings;
    decoded_.resize(records_.size());
    for (std::size_t i = 0; i < records_.size(); ++i)
        decoded_[i] = StatRecordView(&records_[i], &settings_).DecodeIntegrators();
}

int StatRecordSet::FindRecord(const DateTime& t, FindOp op) const {
    const int n = Count();
    auto qualifies = [&](int i, auto&& test) {
        const StatRecord& r = records_[static_cast<std::size_t>(i)];
        return r.HasValidTime() && test(r.Time());
    };
    auto backwards = [&](auto&& test) {
        for (int i = n - 1; i >= 0; --i)
            if (qualifies(i, test)) return i;
        return -1;
    };
    auto forwards = [&](auto&& test) {
        for (int i = 0; i < n; ++i)
            if (qualifies(i, test)) return i;
        return -1;
    };
    switch (op) {
        case FindOp::Less:
            return backwards([&](const DateTime& x) { return x < t; });
        case FindOp::LessOrEqual:
            return backwards([&](const DateTime& x) { return x <= t; });
        case FindOp::GreaterOrEqual:
            return forwards([&](const DateTime& x) { return x >= t; });
        case FindOp::Greater:
            return forwards([&](const DateTime& x) { return x > t; });
        case FindOp::Equal:
            break;
    }
    return forwards([&](const DateTime& x) { return x == t; });
}

}  // namespace teplix
