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

void VstValueReader::Feed(std::string_view piece) {
    for (std::size_t zero; (zero = piece.find('\0')) != std::string_view::npos;
         piece.remove_prefix(zero + 1)) {
        const std::string_view end = piece.substr(0, zero);
        if (overlong_ || pending_.size() + end.size() > kMaxVstRecord) {
            ++skipped_;
        } else if (pending_.empty()) {
            Record(end);
        } else {
            pending_.append(end);
            Record(pending_);
        }
        pending_.clear();
        overlong_ = false;
    }
    if (overlong_) return;
    if (pending_.size() + piece.size() > kMaxVstRecord) {
        overlong_ = true;
        pending_.clear();
        return;
    }
    pending_.append(piece);
}

void VstValueReader::Record(std::string_view record) {
    const std::size_t eq = record.find('=');
    if (eq == std::string_view::npos || eq == 0) {
        ++skipped_;
        return;
    }
    value_(record.substr(0, eq), record.substr(eq + 1));
}

}  // namespace teplix
