#include "teplix/report/vst_file.h"

#include "teplix/base/platform_names.h"

namespace teplix {

std::optional<std::int32_t> ReadVstHeader(std::string_view bytes) {
    if (bytes.size() < kVstRecordsOffset || bytes.substr(0, kVstHeader.size()) != kVstHeader)
        return std::nullopt;
    std::uint32_t code = 0;
    for (int i = 3; i >= 0; --i)
        code = (code << 8) | static_cast<unsigned char>(bytes[kVstHeader.size() + i]);
    return static_cast<std::int32_t>(code);
}

std::string VstHeaderBytes(std::int32_t code) {
    std::string out(kVstHeader);
    const auto u = static_cast<std::uint32_t>(code);
    for (int i = 0; i < 4; ++i) out += static_cast<char>((u >> (8 * i)) & 0xFF);
    return out;
}

std::optional<VstContents> ReadVstFile(std::string_view bytes) {
    const auto code = ReadVstHeader(bytes);
    if (!code) return std::nullopt;
    VstContents contents;
    contents.code = *code;
    std::string_view rest = bytes.substr(kVstRecordsOffset);
    for (std::size_t zero; (zero = rest.find('\0')) != std::string_view::npos;
         rest.remove_prefix(zero + 1))
        contents.records.push_back(Cp1251ToUtf8(rest.substr(0, zero)));
    return contents;
}

}  // namespace teplix
