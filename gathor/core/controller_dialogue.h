// One conversation with an I-7188 controller, as the manual sessions and the polling thread
// hold it: the link opened (the port, then the modem's reset and dial when the link needs one,
// with the time-out and retries of its kind), the data status checked, blocks read and checked
// with their retries, FLASH blocks fetched under the BUSY rule, the controller's clock set and
// the link hung up and closed. What to read, when to retry and where a failure is told stay
// with the session: it passes the first two in and hears the last through DialogueSide.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>

#include "gathor/base/log_sink.h"
#include "gathor/base/platform_names.h"
#include "gathor/core/settings.h"
#include "gathor/link/kvx_com_port.h"
#include "gathor/link/kvx_i7188.h"
#include "gathor/link/modem_control.h"

namespace gathor {

// How a step of a poll ended.
enum class Outcome {
    Go,       // done: the poll goes on
    Failed,   // the link is hung up and closed, and the side has heard why
    Stopped,  // the operator's stop or the thread's end: hung up and closed
};

// What failed, for the side to judge.
enum class FailureKind {
    PortNotOpened,
    Modem,       // the reset or the dial; the modem code has logged why and closed the port
    NoAnswer,    // getstatus brought nothing
    NoLines,     // getstatus brought line ends only
    DataStatus,  // a non-zero DATASTATUS
    Read,        // blocks or the interval could not be read
    NoRecords,   // the interval holds no records
};

struct Failure {
    FailureKind kind;
    std::string message;  // for the operator's message box; empty for none
    std::string caption = "Ошибка";
    MsgIcon icon = MsgIcon::Error;
};

// The session's side of the dialogue: its log, the watch of the modem's waits, its other waits
// and where a failure is told.
class DialogueSide : public LogSink, public WaitWatch {
  public:
    // `sleeps` sleeps of 100 ms that the operator's stop does not cut short (the wake-up wait
    // before getstatus); false when the poll must end at once (the thread's termination).
    virtual bool Wait(int sleeps) = 0;
    // After the link has been hung up and closed.
    virtual void Failed(const Failure& failure) = 0;
};

// The line to a controller.
struct ControllerLink {
    int port = 1;  // COM port number
    std::uint32_t baud = 9600;
    bool useModem = false;
    std::string phone;
    bool pulse = false;
};

// The round trips of DREADFLASH, timed for the debug lines.
struct FlashTimes {
    int sends = 0;
    double minimum = 10000.0;
    double maximum = -10000.0;
    double sum = 0;

    void Add(double seconds);
    // "Stats: Send = n Tmin = ... Tmax = ... Tavg = ...".
    std::string Line() const;
};

// A time in seconds with three digits in all, integer digits included ("0.12", "12.3");
// "error" for a value that cannot be written.
std::string FormatSeconds(double seconds);

class ControllerDialogue {
  public:
    // Session mode logs the VERSION line of the status and the abort lines of a stop; the
    // thread's mode leaves both out.
    ControllerDialogue(TkvxComPort& port, TkvxI7188& i7188, const Settings& settings,
                       DialogueSide& side, ModemControl::Mode mode);

    // Opens the port and, for a modem link, resets the modem and dials. A reset that the watch
    // stops counts as failed; a dial that it stops, as stopped.
    Outcome OpenLink(const ControllerLink& link);
    // A lone CR, a second's wait, getstatus and the DATASTATUS rule.
    Outcome CheckStatus();

    // Up to `tries` reads of one block ("GETBUF n"), or of `count` blocks with one checksum
    // ("GETBUF first count"); true when a read passed its checksum.
    bool ReadBlock(std::uint8_t block, TkvxI7188::BlockReply reply, int tries);
    bool ReadBlocks(std::uint8_t first, std::uint8_t count, std::span<std::uint8_t> reply,
                    int tries);
    // FINDHEADERS, up to `tries` times: the first and last record number of the interval.
    std::optional<std::pair<std::uint32_t, std::uint32_t>> ReadInterval(const DateTime& start,
                                                                        const DateTime& end,
                                                                        int tries);
    // Up to `tries` pairs of DREADFLASH and GETDBUF BIN; a BUSY answer ends the tries at once.
    // With `times`, every DREADFLASH round trip is timed and logged, and an OK answer too.
    bool ReadFlashBlock(std::uint32_t number, TkvxI7188::BlockReply reply, int tries,
                        FlashTimes* times);

    // SETTIME with the PC's time; the command and the reply go to the log.
    void SetClock(const DateTime& now);
    // A modem link's hang-up (nothing for a direct link), and the redial of a reconnect.
    void HangUp();
    bool Redial();
    // Hangs a modem link up and closes the port, when it is open.
    void Close();

    // The end of a poll that failed: `logText` (when not empty) to the log, the link closed,
    // the side told.
    Outcome Fail(const std::string& logText, const Failure& failure);
    // The end of a poll that was stopped: the abort lines (session mode), the link closed.
    Outcome Stop();

  private:
    ModemControl Modem();

    TkvxComPort& port_;
    TkvxI7188& i7188_;
    const Settings& settings_;
    DialogueSide& side_;
    ModemControl::Mode mode_;
    ControllerLink link_;
};

// Writes a debug dump beside the program and logs where, or that it could not be written.
void WriteDebugDump(LogSink& log, const std::string& folder, const char* name,
                    std::span<const std::uint8_t> bytes);

}  // namespace gathor
