#include "platform/cli_args.h"

#include "platform/save_file.h"

namespace platform::cli {

std::optional<DateTime> ParseDate(const std::string& text) {
    const bool longYear = text.size() == 10;
    if ((text.size() != 8 && !longYear) || text[2] != '.' || text[5] != '.') return std::nullopt;
    const auto day = ParseNumber(text.substr(0, 2), 1, 31);
    const auto month = ParseNumber(text.substr(3, 2), 1, 12);
    const auto year = ParseNumber(text.substr(6), 0, 9999);
    if (!day || !month || !year) return std::nullopt;
    const int fullYear = longYear ? static_cast<int>(*year)
                                  : static_cast<int>(*year < 39 ? 2000 + *year : 1900 + *year);
    const DateTime date{fullYear, static_cast<int>(*month), static_cast<int>(*day), 0, 0, 0};
    if (!date.IsValid()) return std::nullopt;
    return date;
}

std::optional<long long> ParseNumber(const std::string& text, long long min, long long max) {
    std::size_t start = 0;
    const bool negative = !text.empty() && text[0] == '-' && min < 0;
    if (negative) start = 1;
    // 18 digits fit a long long; more are out of any range we take.
    if (text.size() <= start || text.size() - start > 18) return std::nullopt;
    long long value = 0;
    for (std::size_t i = start; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
        value = value * 10 + (text[i] - '0');
    }
    if (negative) value = -value;
    if (value < min || value > max) return std::nullopt;
    return value;
}

bool WriteWholeFile(const std::string& path, const std::string& bytes, std::string& error) {
    QString reason;
    if (SaveWholeFile(QString::fromStdString(path), QByteArrayView(bytes.data(), bytes.size()),
                      &reason, SpecialTarget::WriteThrough))
        return true;
    error = "не удалось записать " + path + ": " + reason.toStdString();
    return false;
}

}  // namespace platform::cli
