// The .vst statement file: a version header, the statement code and NAME=TEXT records.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace teplix {

inline constexpr std::string_view kVstHeader{"Vandrel Report File Ver. 2.0\0", 29};
inline constexpr std::size_t kVstRecordsOffset = 33;
inline constexpr const char* kVstFormatError = "Ошибка формата файла!";

// The statement code when `bytes` starts with the header and a whole code; none otherwise.
std::optional<std::int32_t> ReadVstHeader(std::string_view bytes);
// Header and code, ready to be followed by the value records.
std::string VstHeaderBytes(std::int32_t code);

// A record holds a label's or cell's name and its text; no statement writes one this long, so
// a longer run of bytes without a zero byte is damage.
inline constexpr std::size_t kMaxVstRecord = 64 * 1024;

// Reads the value records after the header piece by piece, so that a file of any size takes
// bounded memory. Each record (a name, "=", a text and a zero byte) reaches `value` with name
// and text as stored (Windows-1251); a record without a name or "=", or an overlong one, is
// skipped and counted. Bytes after the last zero byte are no record.
class VstValueReader {
  public:
    using ValueFn = std::function<void(std::string_view name, std::string_view text)>;
    explicit VstValueReader(ValueFn value) : value_(std::move(value)) {}

    void Feed(std::string_view piece);
    std::size_t Skipped() const { return skipped_; }

  private:
    void Record(std::string_view record);

    ValueFn value_;
    std::string pending_;    // the start of a record whose zero byte has not come yet
    bool overlong_ = false;  // the pending record passed kMaxVstRecord and is being dropped
    std::size_t skipped_ = 0;
};

}  // namespace teplix
