#include "teplix/link/record_selection.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "teplix/stats/archive_record.h"

namespace teplix {

std::string ValidateDateRange(const DateRangeChoice& choice) {
    if (!choice.all && choice.from.StartOfDay() > choice.to.StartOfDay())
        return "Первая дата должна быть меньше второй.";
    return {};
}

int SelectByDateRange(std::vector<HeaderEntry>& entries, const DateRangeChoice& choice) {
    int selected = 0;
    const DateTime from = choice.from.StartOfDay(), to = choice.to.StartOfDay();
    for (HeaderEntry& e : entries) {
        if (choice.all) {
            e.selected = true;
        } else {
            const std::optional<DateTime> date = ArchiveDate(e.head[1], e.head[2], e.head[3]);
            e.selected = date && from <= date->StartOfDay() && date->StartOfDay() <= to;
        }
        selected += e.selected;
    }
    return selected;
}

namespace {

// Full years, so that a 1999 record (year byte 99) sorts before a 2000 one (byte 00).
std::uint64_t TimeKey(const StatRecord& r) {
    const auto field = [](int v) { return static_cast<std::uint64_t>(v); };
    return field(FullYear(r.Year())) << 24 | field(r.Month()) << 16 | field(r.Day()) << 8 |
           field(r.Hour());
}

// A tournament tree over positions: finds the first position from a given one that holds the
// least key, and follows single changes, each in log n.
class FirstLeastTree {
  public:
    explicit FirstLeastTree(const std::vector<std::uint64_t>& keys) : keys_(keys) {
        while (leaves_ < keys_.size()) leaves_ *= 2;
        winner_.assign(2 * leaves_, kNone);
        for (std::size_t i = 0; i < keys_.size(); ++i) winner_[leaves_ + i] = i;
        for (std::size_t n = leaves_ - 1; n > 0; --n)
            winner_[n] = Better(winner_[2 * n], winner_[2 * n + 1]);
    }

    void Set(std::size_t pos, std::uint64_t key) {
        keys_[pos] = key;
        for (std::size_t n = (leaves_ + pos) / 2; n > 0; n /= 2)
            winner_[n] = Better(winner_[2 * n], winner_[2 * n + 1]);
    }

    // The first position at or after `from` whose key is least.
    std::size_t FirstLeast(std::size_t from) const {
        std::size_t best = kNone;
        for (std::size_t l = leaves_ + from, r = 2 * leaves_; l < r; l /= 2, r /= 2)
            if (l & 1) best = Better(best, winner_[l++]);
        return best;
    }

  private:
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

    // The position with the smaller key; the earlier one of equal keys.
    std::size_t Better(std::size_t a, std::size_t b) const {
        if (a == kNone) return b;
        if (b == kNone) return a;
        if (keys_[b] < keys_[a] || (keys_[b] == keys_[a] && b < a)) return b;
        return a;
    }

    std::vector<std::uint64_t> keys_;
    std::size_t leaves_ = 1;
    std::vector<std::size_t> winner_;
};

}  // namespace

// The order of a selection sort that takes the first of equal least records (so records of the
// same hour keep the order a live read has always given them), found in n log n so that a large
// archive file sorts at once.
void SortByTime(std::vector<StatRecord>& records, std::size_t count) {
    count = std::min(count, records.size());
    if (count < 2) return;
    std::vector<std::uint64_t> keys(count);
    for (std::size_t i = 0; i < count; ++i) keys[i] = TimeKey(records[i]);
    FirstLeastTree tree(keys);
    for (std::size_t i = 0; i + 1 < count; ++i) {
        const std::size_t least = tree.FirstLeast(i);
        if (least == i) continue;
        std::swap(records[i], records[least]);
        std::swap(keys[i], keys[least]);
        tree.Set(i, keys[i]);
        tree.Set(least, keys[least]);
    }
}

}  // namespace teplix
