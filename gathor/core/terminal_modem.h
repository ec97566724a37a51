// The terminal's own line: the port object TModem, opened exclusively, and its receive thread
// TRecvTread, which reads byte by byte and hands whole lines to the window. Neither uses the
// main window's port component.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "gathor/base/platform_names.h"
#include "gathor/link/serial_line.h"
#include "gathor/link/ui_dispatcher.h"

namespace gathor {

// Received bytes made into output lines: a line ends at CR or when 255 bytes are held, and
// what is held is let out after ten empty polls in a row (about half a second of silence).
class RecvLineBuffer {
  public:
    static constexpr std::size_t kCapacity = 255;
    static constexpr int kQuietPolls = 10;

    // A byte arrived; the held bytes when it completes a line.
    std::optional<std::string> Byte(std::uint8_t byte);
    // A read brought nothing; the held bytes (possibly none) when the line has gone quiet.
    // `quiet` tells the caller to take the longer pause.
    std::optional<std::string> EmptyPoll(bool& quiet);
    // Whatever is held, emptied (the port closes).
    std::optional<std::string> Flush();

  private:
    std::optional<std::string> TakeHeld();

    std::string held_;
    int emptyPolls_ = 0;
};

// A handed-over buffer as the output shows it: Windows-1251 bytes as UTF-8 text, without
// leading and trailing spaces and control characters.
std::string OutputLineOf(std::string_view bytes);

// Reads the open line and hands each output line to the user-interface thread, waiting until
// it has been shown. Suspended whenever the port is closed.
class TRecvTread {
  public:
    using LineHandler = std::function<void(const std::string& line)>;

    // Starts suspended. `handler` runs on the user-interface thread through `dispatcher`.
    TRecvTread(Clock& clock, UiDispatcher& dispatcher, LineHandler handler);
    ~TRecvTread();  // ends the thread
    TRecvTread(const TRecvTread&) = delete;
    TRecvTread& operator=(const TRecvTread&) = delete;

    // Starts reading `line`, which must stay open until Suspend has returned.
    void Resume(SerialLine& line);
    // Stops reading and waits until the thread no longer touches the line. Lines that could not
    // be handed over meanwhile, and the bytes of an unfinished line, are handed to the handler
    // here, on the calling (user-interface) thread, so nothing received is lost and nothing of
    // this connection shows up in the next.
    void Suspend();
    bool Suspended() const;

  private:
    void Execute();
    // One read and what follows from it: a hand-over, the pause of an empty poll.
    void Step(SerialLine& line);
    void HandOver(std::string bytes);
    void SleepFor(std::chrono::milliseconds duration);

    Clock& clock_;
    UiDispatcher& dispatcher_;
    LineHandler handler_;
    RecvLineBuffer buffer_;  // touched by the thread while it runs, by Suspend once it is parked

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    SerialLine* line_ = nullptr;  // null: suspended
    bool parked_ = true;          // the thread does not touch the line
    bool terminated_ = false;
    std::atomic<bool> stopRequested_{false};  // suspend or end asked: hand-overs give up
    std::vector<std::string> undelivered_;
    std::thread thread_;
};

// The terminal's port object.
class TModem {
  public:
    enum Result : int { kDone = 0, kNotOpened = 1, kWriteIncomplete = 2 };

    TModem(SerialLineOpener& opener, const ComPortResolver& resolver, TRecvTread& reader);
    ~TModem();  // closes the port

    // Opens COM<portNumber> exclusively at `baudRate`, 8N1, discards what the driver held and
    // resumes the reader. On failure nothing changes: closed, reader suspended.
    int Open(int portNumber, std::uint32_t baudRate);
    // Suspends the reader, then closes the handle; nothing when closed.
    void Close();
    // Writes the line and CR in one write. A line that would not fit one write of at most 255
    // bytes is not written at all.
    int Send(std::string_view bytes);

    bool PortOpen() const { return line_ != nullptr; }
    int LastResult() const { return result_; }

  private:
    SerialLineOpener& opener_;
    const ComPortResolver& resolver_;
    TRecvTread& reader_;
    std::unique_ptr<SerialLine> line_;
    int result_ = kDone;
};

}  // namespace gathor
