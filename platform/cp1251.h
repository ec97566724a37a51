// Windows-1251 <-> UTF-8 at file boundaries: templates, .vst, .sta, .cur, .tin, devices.ini.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Every byte maps to one character; 0x98, unassigned in Windows-1251, maps to U+0098
// as Windows does, so all 256 byte values survive a round trip.
std::string Cp1251ToUtf8(std::string_view bytes);

// Characters without a Windows-1251 byte, and malformed UTF-8, become '?'.
std::string Utf8ToCp1251(std::string_view utf8);
// Nothing when a character has no Windows-1251 byte or the UTF-8 is malformed.
std::optional<std::string> Utf8ToCp1251Exactly(std::string_view utf8);

}  // namespace platform
