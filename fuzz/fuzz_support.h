// What the fuzz targets share: a Qt application made once, and byte views of the input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/messages.h"

namespace fuzz {

// Nobody reads the messages of hostile input: every one is answered with its first button.
class NoMessages final : public platform::Messages {
  public:
    platform::MsgAnswer ShowMessageBox(const std::string&, const std::string&, platform::MsgIcon,
                                       platform::MsgButtons buttons) override {
        return buttons == platform::MsgButtons::YesNo ||
                       buttons == platform::MsgButtons::YesNoCancel
                   ? platform::MsgAnswer::Yes
                   : platform::MsgAnswer::Ok;
    }
};

// An offscreen GUI application (fonts, painting) or a core one, made on first use and kept
// for the process; Qt warnings are dropped, as hostile input is expected to cause them.
void EnsureGuiApplication();
void EnsureCoreApplication();
// A private folder for the files a target writes, removed when the process ends.
const std::string& ScratchFolder();

inline std::string_view Text(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// Consumes the input front to back; reads past the end give zero bytes.
class Input {
  public:
    Input(const std::uint8_t* data, std::size_t size) : data_(data, size) {}
    std::uint8_t Byte() {
        if (data_.empty()) return 0;
        const std::uint8_t b = data_.front();
        data_ = data_.subspan(1);
        return b;
    }
    // Up to n bytes from the front.
    std::span<const std::uint8_t> Take(std::size_t n) {
        const auto part = data_.first(n < data_.size() ? n : data_.size());
        data_ = data_.subspan(part.size());
        return part;
    }
    std::span<const std::uint8_t> Rest() const { return data_; }
    bool Empty() const { return data_.empty(); }

  private:
    std::span<const std::uint8_t> data_;
};

}  // namespace fuzz
