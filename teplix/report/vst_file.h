// The .vst statement file: a version header, the statement code and NAME=TEXT records.
#pragma once

#include <cstdint>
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

struct VstContents {
    std::int32_t code = 0;
    // Every zero-terminated record as stored, converted to UTF-8; bytes after the last zero
    // byte are not a record.
    std::vector<std::string> records;
};
std::optional<VstContents> ReadVstFile(std::string_view bytes);

}  // namespace teplix
