// The progress of a long exchange on a command line: a bar with percentage, count and time
// left on standard error when it is a terminal, or one JSON object a line (--progress=json)
// for a program that drives the command. Nothing otherwise, so logs stay clean.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "platform/clock.h"

namespace platform::cli {

enum class ProgressMode { Off, Bar, Json };

// Json when asked for, else Bar when standard error is a terminal, else Off.
ProgressMode ChooseProgressMode(bool jsonAsked);

class ProgressReporter {
  public:
    // `unit`: what is counted, in the genitive plural ("блоков", "записей").
    ProgressReporter(std::ostream& out, ProgressMode mode, const Clock& clock, std::string unit);

    void Start(long long total);
    void Position(long long done);
    void Step() { Position(done_ + 1); }
    void Label(const std::string& text);  // what is being done now
    void End();
    // Prints a line of text (a log line) without breaking the bar: the bar is drawn again
    // below it.
    void PrintLine(const std::string& line);

  private:
    void Draw(bool force);
    double ElapsedSeconds() const;

    std::ostream& out_;
    ProgressMode mode_;
    const Clock& clock_;
    std::string unit_;
    std::string label_;
    long long total_ = 0;
    long long done_ = 0;
    int shownPercent_ = -1;
    bool running_ = false;
    Clock::Duration started_{};
};

// "--progress=json" among a command's arguments: true, and the argument removed.
bool TakeProgressJson(std::vector<std::string>& args);

}  // namespace platform::cli
