#include "teplix/report/rep_arg.h"

#include <limits>

#include "teplix/base/platform_names.h"

namespace teplix {
namespace {

int DigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return 99;
}

bool IsHexDigit(char c) {
    return DigitValue(c) < 16;
}

}  // namespace

bool ReadRepNumber(std::string_view text, std::int32_t& value) {
    value = 0;
    if (text.empty()) return true;
    std::size_t i = 0;
    bool negative = false;
    if (text[i] == '+' || text[i] == '-') negative = text[i++] == '-';
    int base = 10;
    if (i < text.size() && text[i] == '0') {
        if (i + 2 < text.size() && (text[i + 1] == 'x' || text[i + 1] == 'X') &&
            IsHexDigit(text[i + 2])) {
            base = 16;
            i += 2;
        } else {
            base = 8;
        }
    }
    const std::size_t digitsStart = i;
    // Accumulate with saturation so that overlong numbers stay at the range limits.
    constexpr std::int64_t kLimit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
    std::int64_t magnitude = 0;
    while (i < text.size() && DigitValue(text[i]) < base) {
        magnitude = magnitude * base + DigitValue(text[i]);
        if (magnitude > kLimit) magnitude = kLimit;
        ++i;
    }
    if (i == digitsStart) return false;  // a sign alone, or no digits at all
    if (negative) {
        value = static_cast<std::int32_t>(-magnitude);
    } else {
        value = static_cast<std::int32_t>(std::min<std::int64_t>(magnitude, kLimit - 1));
    }
    return i == text.size();
}

void AsciiUpper(std::string& text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
}

CRepArgs CRepArgs::FromCp1251(std::string_view argumentText) {
    std::vector<CRepArg> args;
    auto add = [&args](std::string_view piece) {
        CRepArg arg;
        if (ReadRepNumber(piece, arg.value)) {
            args.push_back(std::move(arg));
            return;
        }
        arg.kind = CRepArg::Kind::Text;
        arg.value = 0;
        if (!piece.empty() && piece.front() == '"') {
            // The quotes go; what they held is kept exactly as written.
            const std::string_view inner =
                piece.size() >= 2 ? piece.substr(1, piece.size() - 2) : std::string_view{};
            arg.text = Cp1251ToUtf8(inner);
        } else {
            std::string upper(piece);
            AsciiUpper(upper);
            arg.text = Cp1251ToUtf8(upper);
        }
        args.push_back(std::move(arg));
    };
    bool quoted = false;
    std::size_t start = 0;
    for (std::size_t i = 0; i < argumentText.size(); ++i) {
        if (argumentText[i] == '"')
            quoted = !quoted;
        else if (argumentText[i] == ',' && !quoted) {
            add(argumentText.substr(start, i - start));
            start = i + 1;
        }
    }
    add(argumentText.substr(start));
    return CRepArgs(std::move(args));
}

const CRepArg& CRepArgs::operator[](std::size_t n) const {
    static const CRepArg kMissing;
    return n < args_.size() ? args_[n] : kMissing;
}

bool CRepArgs::HasWord(std::string_view word) const {
    for (const CRepArg& a : args_)
        if (a.kind == CRepArg::Kind::Text && a.text == word) return true;
    return false;
}

}  // namespace teplix
