// Where Gathor's link and core parts write their message-log lines (UTF-8, without the time
// stamp: the log itself adds it).
#pragma once

#include <string>
#include <vector>

namespace gathor {

class LogSink {
  public:
    virtual ~LogSink() = default;
    virtual void LogLine(const std::string& text) = 0;
};

class RecordingLog final : public LogSink {
  public:
    void LogLine(const std::string& text) override { lines.push_back(text); }
    std::vector<std::string> lines;
};

}  // namespace gathor
