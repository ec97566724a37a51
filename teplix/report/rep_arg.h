// One argument of a template statement and the ordered argument list.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace teplix {

// The template number rule: optional sign, then decimal digits, "0x"/"0X" and hex digits, or
// "0" and octal digits. Returns true when the whole text is a number (the empty text is the
// number 0); `value` gets the leading numeric part either way (0 when there is none), held to
// the signed 32-bit range.
bool ReadRepNumber(std::string_view text, std::int32_t& value);

struct CRepArg {
    enum class Kind { Integer, Text };
    Kind kind = Kind::Integer;
    std::int32_t value = 0;  // 0 for a text
    std::string text;        // UTF-8; empty for an integer
};

class CRepArgs {
  public:
    CRepArgs() = default;
    explicit CRepArgs(std::vector<CRepArg> args) : args_(std::move(args)) {}

    // Splits Windows-1251 argument text at commas outside quotes; texts become UTF-8.
    static CRepArgs FromCp1251(std::string_view argumentText);

    std::size_t Size() const { return args_.size(); }
    // Argument n, or an integer 0 with empty text when there are fewer.
    const CRepArg& operator[](std::size_t n) const;
    std::int32_t Int(std::size_t n) const { return (*this)[n].value; }
    const std::string& Text(std::size_t n) const { return (*this)[n].text; }
    // True when some text argument equals `word` exactly.
    bool HasWord(std::string_view word) const;

  private:
    std::vector<CRepArg> args_;
};

// Upper-cases ASCII letters only, as the C runtime does in its default locale.
void AsciiUpper(std::string& text);

}  // namespace teplix
