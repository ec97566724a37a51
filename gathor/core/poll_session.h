// The operator's polling sessions with one controller, on the user-interface thread with the
// main window's port and command component: the manual poll (controller buffer blocks 0..32 in
// the polled form) and the interval read (current values and the FLASH archive of a date
// interval in the dump form), each ending in StoreImage; and their device-list variants, which
// run with the selected row's link settings and put the manual-poll settings back afterwards.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gathor/base/platform_names.h"
#include "gathor/core/controller_dialogue.h"
#include "gathor/core/device_database.h"
#include "gathor/core/operating_state.h"
#include "gathor/core/session_host.h"
#include "gathor/core/settings.h"
#include "gathor/link/kvx_com_port.h"
#include "gathor/link/kvx_i7188.h"

namespace gathor {

// The FLASH blocks of an interval as FINDHEADERS reported it: `first` and `count` of the
// count + 1 blocks fetched, walked round the ring of 2048 blocks.
struct FlashRange {
    std::uint32_t first = 0;
    std::uint32_t last = 0;
    std::uint32_t count = 0;  // blocks fetched: count + 1
    bool bounded = false;     // the count was cut so that every copy stays in the archive area
};

inline constexpr std::uint32_t kFlashBlocks = 2048;

// From the record numbers of FINDHEADERS (halved into block numbers). A wrapped interval (last
// below first) counts the blocks round the ring as an unwrapped one counts them, through the
// last block and one more (last + 2047 - first would leave out the interval's newest block);
// a count that would carry the copies past the 2048 blocks of the archive area is cut to 2047.
FlashRange FlashRangeOf(std::uint32_t firstRecord, std::uint32_t lastRecord);

// The PC's form of a date-time in messages: the date alone at midnight.
std::string PcDateTimeText(const DateTime& t);

class PollSession {
  public:
    PollSession(TkvxComPort& port, TkvxI7188& i7188, Settings& settings, OperatingState& state,
                SessionHost& host, Clock& clock, std::vector<std::uint8_t>& buffer);
    ~PollSession();
    PollSession(const PollSession&) = delete;
    PollSession& operator=(const PollSession&) = delete;

    // The toolbar and menu starters; ignored while a session or automatic polling runs.
    void ManualPoll();
    void IntervalRead();
    // The device-list buttons "Опросить" and "Читать стат.": the row's link settings in place
    // of the manual-poll ones for the length of the session.
    void PollSelectedDevice(const DeviceRow& row);
    void ReadSelectedDevice(const DeviceRow& row);

  private:
    class Side;

    void RunManualPoll();
    void RunIntervalRead();

    Outcome OpenLink();
    bool Stopped();
    bool ReadCurrentValues();
    std::optional<FlashRange> ReadInterval(const DateInterval& interval);
    bool ReadFlash(const FlashRange& range);
    bool Reconnect(int& left);
    // The end of a session that could not read: the link closed, the operator told `text`.
    void ReadFailed(const std::string& text);
    void Finish();
    void Log(const std::string& text) { host_.LogLine(text); }

    Settings& settings_;
    OperatingState& state_;
    SessionHost& host_;
    Clock& clock_;
    std::vector<std::uint8_t>& buffer_;
    std::unique_ptr<Side> side_;
    ControllerDialogue dialogue_;
};

}  // namespace gathor
