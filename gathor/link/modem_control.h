// Everything Gathor says to a modem: the reset before a session, the dial loop with its
// attempts, answer turns and pauses, the hang-up, the user's initialisation profiles and the
// signal level of a GSM modem. Every wait is a run of 100 ms sleeps on the port's clock.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "gathor/base/log_sink.h"
#include "gathor/base/platform_names.h"
#include "gathor/link/kvx_com_port.h"

namespace gathor {

// What the modem waits watch: a session's abort flag (its implementation also lets the window
// process messages) or the polling thread's termination request.
class WaitWatch {
  public:
    virtual ~WaitWatch() = default;
    // Asked after every sleep of an abortable wait.
    virtual bool StopRequested() = 0;
    // Called after every sleep of a wait that cannot be cut short (the hang-up).
    virtual void Idle() {}
};

// Never stops: for command-line use and tests.
class NoStop final : public WaitWatch {
  public:
    bool StopRequested() override { return false; }
};

// The lines that tell the operator a session stopped at the stop button.
void LogUserAbort(LogSink& log);

enum class ModemResult {
    Ok,       // ready (reset) or connected (dial)
    Failed,   // the port has been closed
    Stopped,  // the watch asked to stop; hung up unless that was done already; port closed
};

struct ModemTimings {
    int dials = 3;       // ModemDials: attempts per session; 0 dials nothing
    int waitTurns = 40;  // ModemWait: one-second answer turns per dial command
};

class ModemControl {
  public:
    enum class Mode {
        Session,    // manual sessions: the abort lines are logged, the hang-up's answer too
        Automatic,  // the polling thread
    };

    ModemControl(TkvxCustomComPort& port, LogSink& log, WaitWatch& watch, ModemTimings timings,
                 Mode mode);

    ModemResult ModemReset(const std::string& phone);
    ModemResult DialModem(const std::string& number, bool pulse);
    void HangUp();

  private:
    // ATZ and the 1.5 s wait; the upper-cased answer, nothing when the watch asked to stop.
    std::optional<std::string> Reset();
    // n sleeps of 100 ms; false as soon as the watch asks to stop.
    bool Pause(int sleeps);
    void Sleep(int sleeps);
    // The end of a stopped wait: the abort lines (sessions), the hang-up when asked, closed.
    ModemResult Stop(bool hangUp);
    ModemResult FailDial(const std::string& number);

    TkvxCustomComPort& port_;
    LogSink& log_;
    WaitWatch& watch_;
    ModemTimings timings_;
    Mode mode_;
};

// The text of a dial turn judged: the modem's echo of the command is no answer. An echo line
// followed in the same turn by the answer (a fast modem) leaves the answer.
std::string DialAnswerOf(const std::string& upperTurnText);

// A user-defined modem initialisation profile, numbered 1..9 in the settings section ModemInit
// (read with the other settings).
struct TModemInit {
    bool enabled = false;
    std::string name = "Без имени";
    std::array<std::string, 9> commands;  // empty lines are skipped
};

// Points the port at COM<portNumber> and `baudRate` and opens it. A number outside 1..255 would
// wrap round to another port: false, and the port is left as it was.
bool OpenPortNumber(TkvxCustomComPort& port, int portNumber, std::uint32_t baudRate);

// Sends a profile's lines on the manual-poll port: opens it, sends each non-empty line, waits
// 700 ms for an answer each, closes it. The messages and log lines of the menu item.
void InitModemProfile(TkvxCustomComPort& port, const TModemInit& profile, int portNumber,
                      std::uint32_t baudRate, LogSink& log, Messages& messages, WaitWatch& watch);

// The signal-level window's reading of one AT+CSQ answer.
enum class SignalColour { Background, Red, Yellow, Blue, Lime };
struct SignalReading {
    std::string text;
    SignalColour colour;
    friend bool operator==(const SignalReading&, const SignalReading&) = default;
};
SignalReading WaitingReading();  // "WAIT" on the window's background
SignalReading ParseCsqReply(std::string_view reply);
// One timer tick: ERR when the port is closed; else AT+CSQ, 200 ms, and the reply parsed.
SignalReading ProbeSignal(TkvxCustomComPort& port);

}  // namespace gathor
