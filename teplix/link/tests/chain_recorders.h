// What the exchange chains hand to the window, recorded: status panes, dialogs, progress and
// documents; and the small meter images the chain tests load.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "teplix/link/exchange_chains.h"
#include "teplix/link/port_commands.h"
#include "teplix/stats/byte_codec.h"

namespace teplix::testing {

struct RecordingPanes final : StatusPanes {
    void SetPaneText(int pane, const std::string& text) override { panes[pane] = text; }
    std::map<int, std::string> panes;
};

struct RecordingUi final : ExchangeUi {
    std::optional<unsigned> ChooseBlocks() override {
        ++blockDialogs;
        return blocks;
    }
    std::optional<DateRangeChoice> ChooseDateRange(const DateTime& from,
                                                   const DateTime& to) override {
        presetFrom = from;
        presetTo = to;
        return range;
    }
    void Progress(int what, long long, const std::string&) override {
        if (what == progress::kShow) ++shows;
        if (what == progress::kHide) ++hides;
    }
    void OpenStatistics(const StatSettings& s, const std::vector<StatRecord>& records) override {
        statistics.push_back(records);
        settings.push_back(s);
    }
    void OpenTechInfo(const CurrentRecord& r) override { tech.push_back(r); }
    std::string OpenCurrent(const CurrentRecord& r) override {
        current.push_back(r);
        const std::string title = "Bin" + std::to_string(current.size());
        open.insert(title);
        return title;
    }
    bool RefreshCurrent(const std::string& title, const CurrentRecord& r) override {
        if (!open.count(title)) return false;
        ++refreshes;
        current.back() = r;
        return true;
    }
    void SetCyclicTimer(bool on) override { timer = on; }

    std::optional<unsigned> blocks;
    std::optional<DateRangeChoice> range = DateRangeChoice{};
    DateTime presetFrom, presetTo;
    int blockDialogs = 0, shows = 0, hides = 0, refreshes = 0;
    std::vector<std::vector<StatRecord>> statistics;
    std::vector<StatSettings> settings;
    std::vector<CurrentRecord> tech, current;
    std::set<std::string> open;
    bool timer = false;
};

inline std::array<std::uint8_t, 128> Record(int hour, int day, int month, int year) {
    std::array<std::uint8_t, 128> r{};
    r[0] = ToBcd(hour);
    r[1] = ToBcd(day);
    r[2] = ToBcd(month);
    r[3] = ToBcd(year);
    return r;
}

// A timer image whose block A and C mark the block (block A byte 0 = marker).
inline std::vector<std::uint8_t> TimerImage(std::uint8_t marker, std::uint8_t recordCount = 0) {
    std::vector<std::uint8_t> timer(2048, 0);
    timer[0] = marker;
    timer[1792 + 4] = 1;  // scheme 1
    timer[1839] = recordCount;
    return timer;
}

}  // namespace teplix::testing
