// The controller reply helpers: line split and the DATASTATUS rule, the DREADFLASH answer,
// the block checksum, the FINDHEADERS record numbers, archive dates and the hex text of the
// database columns.
#include <cstdlib>
#include <cstring>

#include "fuzz/fuzz_support.h"
#include "gathor/core/poll_session.h"
#include "gathor/link/archive_date.h"
#include "gathor/link/block_crc.h"
#include "gathor/link/hex_text.h"
#include "gathor/link/kvx_i7188.h"

namespace {

class NullLog final : public gathor::LogSink {
  public:
    void LogLine(const std::string&) override {}
};

void CheckLines(std::string_view text) {
    const auto lines = gathor::SplitReplyLines(text);
    for (const std::string& line : lines) {
        if (line.empty() || line.find_first_of("\r\n") != std::string::npos) std::abort();
        if (gathor::DataStatusOf(line) > 4) std::abort();
    }
    NullLog log;
    if (gathor::CheckDataStatus(lines, log, true) > 4) std::abort();
    gathor::ClassifyFlashReply(gathor::TrimText(gathor::UpperAscii(text)));
}

void CheckBlock(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < gathor::kCrcSize) return;
    const auto data = bytes.first(bytes.size() - gathor::kCrcSize);
    std::uint32_t trailer = 0;
    for (std::size_t i = 0; i < gathor::kCrcSize; ++i)
        trailer |= std::uint32_t{bytes[data.size() + i]} << (8 * i);
    if (gathor::BlockCrcMatches(bytes) != (gathor::BlockCrc(data) == trailer)) std::abort();
    if (bytes.size() >= 8) {
        std::uint32_t first = 0, last = 0;
        std::memcpy(&first, bytes.data(), 4);
        std::memcpy(&last, bytes.data() + 4, 4);
        const gathor::FlashRange range = gathor::FlashRangeOf(first, last);
        // Every copied block must stay inside the archive area of the dump.
        if (range.first <= gathor::kFlashBlocks - 1 && range.count > gathor::kFlashBlocks - 1)
            std::abort();
    }
}

void CheckDates(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < 4) return;
    const std::uint32_t value = gathor::ArchiveDateValue(bytes.first<4>());
    // The check looks at the digits only (31 February passes it): the date is made anyway.
    if (gathor::ArchiveDateCheck(value)) gathor::ArchiveDate(value);
    if (bytes.size() >= 10) gathor::ArchiveDateCheck(gathor::TimerImageDateValue(bytes));
}

void CheckHex(std::span<const std::uint8_t> bytes, std::string_view text) {
    const std::string hex = gathor::HexEncode(bytes.data(), bytes.size());
    std::vector<std::uint8_t> back(bytes.size());
    if (!gathor::HexDecode(back.data(), hex, back.size()) ||
        !std::equal(back.begin(), back.end(), bytes.begin()))
        std::abort();
    std::vector<std::uint8_t> out(text.size() / 2 + 1);
    gathor::HexDecode(out.data(), text, text.size() / 2);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    const std::string_view text = fuzz::Text(data, size);
    CheckLines(text);
    CheckBlock(bytes);
    CheckDates(bytes);
    CheckHex(bytes, text);
    return 0;
}
