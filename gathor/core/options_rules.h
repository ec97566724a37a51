// The rules of the options dialog "Настройки": the range and step of every number field, the
// corrections made to the manual-poll port and speed when the dialog is shown, and the keys
// that "O&K" writes, each into the current settings and the settings file at once.
#pragma once

#include <QString>
#include <optional>
#include <variant>
#include <vector>

#include "gathor/base/platform_names.h"
#include "gathor/core/settings.h"

namespace gathor {

struct IntRange {
    int min;
    int max;
    int step = 1;
};

namespace option_range {
inline constexpr IntRange kTimeout{100, 10000, 10};  // both "Тайм-аут (мс)"
inline constexpr IntRange kRetry{1, 100};  // "Число повторов связи", "Число повторов"
inline constexpr IntRange kDials{0, 100};       // "Попыток дозвона"
inline constexpr IntRange kModemWait{10, 100};  // "Время ожидания"
inline constexpr IntRange kHour{0, 23};
inline constexpr IntRange kMinute{0, 59};
inline constexpr IntRange kThreadInterval{15, 1000};  // " Интервал опроса, с "
inline constexpr IntRange kAutoSaveInterval{10, 10000};  // "Автосохранение каждые ... минут"
}  // namespace option_range

inline constexpr int kComPortCount = 16;  // "COM1" .. "COM16"

// The range the dialog's control gives a numeric key (the port and speed lists included);
// nothing for a key without one.
std::optional<IntRange> OptionRange(const QString& section, const QString& key);

// The corrections made when the dialog is shown: a speed index above 5 becomes 5 (below 0
// becomes 0), a port number below 1 becomes 1 and above 16 becomes 16. They change `settings`.
void CorrectManualPollSettings(Settings& settings);

// One key the dialog writes and the value it takes from the edited settings.
struct OptionEntry {
    const char* section;
    const char* key;
    std::variant<QString, int, bool> value;
};

// Every key of the three pages, page by page, with its value in `edited`.
std::vector<OptionEntry> OptionEntries(const Settings& edited);

// "O&K": writes every entry into the file and into `current`, one key at a time. Stops at the
// first key that cannot be written (false, `error` set): that key and the ones after it keep
// their old values in the file and in `current`.
bool StoreOptions(Settings& current, ProfileFile& file, const Settings& edited,
                  QString* error = nullptr);

}  // namespace gathor
