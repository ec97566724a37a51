#include "teplix/link/termios_line.h"

#include "platform/termios_line.h"

namespace teplix {
namespace {

class TermiosSerialLine final : public SerialLine {
  public:
    explicit TermiosSerialLine(std::unique_ptr<platform::TermiosLine> line)
        : line_(std::move(line)) {}

    bool ApplySettings(const LineSettings& settings) override {
        return line_->ApplySettings(settings);
    }
    bool ApplyTimeouts(const LineTimeouts& timeouts) override {
        return line_->ApplyTimeouts(timeouts);
    }
    bool SetQueueSizes(std::size_t input, std::size_t output) override {
        return line_->SetQueueSizes(input, output);
    }
    std::size_t Read(std::uint8_t* buffer, std::size_t count) override {
        return line_->Read(buffer, count);
    }
    std::size_t Write(const std::uint8_t* data, std::size_t count) override {
        return line_->Write(data, count);
    }
    bool Purge() override { return line_->Purge(); }
    bool ClearErrors() override { return line_->ClearErrors(); }

  private:
    std::unique_ptr<platform::TermiosLine> line_;
};

}  // namespace

std::unique_ptr<SerialLine> TermiosLineOpener::Open(int portNumber) {
    const std::optional<std::string> path = resolver_.Resolve(portNumber);
    if (!path) return nullptr;
    auto line = platform::TermiosLine::Open(*path, clock_);
    if (!line) return nullptr;
    return std::make_unique<TermiosSerialLine>(std::move(line));
}

}  // namespace teplix
