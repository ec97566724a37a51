// The text form of byte blocks in database columns: two upper-case hex digits per byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace gathor {

std::string HexEncode(const std::uint8_t* bytes, std::size_t count);

// Decodes the first 2*count characters of text into count bytes. False when the text is shorter
// (nothing is written then) or at the first character that is not 0-9 or upper-case A-F (the
// bytes before it are written). Lower-case digits are refused: the columns hold upper case only.
bool HexDecode(std::uint8_t* dest, std::string_view text, std::size_t count);

}  // namespace gathor
