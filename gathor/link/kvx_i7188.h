// The I-7188 controller's command component: exact command lines, text and binary replies
// collected byte by byte against a per-byte budget, and the result code of the last method.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "gathor/base/log_sink.h"
#include "gathor/base/platform_names.h"
#include "gathor/link/block_crc.h"
#include "gathor/link/kvx_com_port.h"

namespace gathor {

class TkvxI7188 {
  public:
    enum Error : std::uint32_t { kDone = 0, kNotWritten = 1, kByteTimeout = 2 };
    static constexpr std::size_t kBlockSize = 256;
    // A block and its checksum (GETBUF N, GETDBUF BIN); the FINDHEADERS answer.
    static constexpr std::size_t kBlockReplySize = kBlockSize + kCrcSize;
    static constexpr std::size_t kIntervalReplySize = 8 + kCrcSize;
    using BlockReply = std::span<std::uint8_t, kBlockReplySize>;
    static constexpr std::uint32_t kPollStepMs = 20;

    TkvxI7188() = default;

    TkvxCustomComPort* ComPort() const { return comPort_; }
    void SetComPort(TkvxCustomComPort* port) {
        if (port) comPort_ = port;
    }
    // Cut down to a multiple of 10, then kept only when above 0 and below 10000.
    std::uint32_t Timeout() const { return timeout_; }
    void SetTimeout(std::uint32_t value);
    // Kept only in 1..24.
    std::uint8_t RepeatCount() const { return repeatCount_; }
    void SetRepeatCount(unsigned value);
    std::uint32_t LastError() const { return lastError_; }
    bool AutoOpenPort() const { return autoOpenPort_; }
    void SetAutoOpenPort(bool value) { autoOpenPort_ = value; }

    // Binary replies: the data bytes, then the 4-byte checksum, which the caller checks.
    void ReadDataBlock(std::uint8_t block, BlockReply reply);
    // count blocks and one checksum: reply holds count * 256 + 4 bytes (std::length_error when
    // it is shorter).
    void ReadDataBlocks(std::uint8_t first, std::uint8_t count, std::span<std::uint8_t> reply);
    void ReadHeaderBlocks(std::uint8_t first, std::uint8_t count, std::span<std::uint8_t> reply);
    void ReadAuxBuff(BlockReply reply);
    // First and last record number of the interval, then the checksum.
    void GetInterval(std::span<std::uint8_t, kIntervalReplySize> reply, const DateTime& start,
                     const DateTime& end);

    // A text exchange: the first character may take factor (1..10) times the budget of the
    // others; the reply ends at maximum characters, at LF when asked, or after a silence.
    void SendCommand(std::string_view command, int factor, std::string& reply, bool stopAtLf,
                     std::size_t maximum);

    // Poll steps a byte is waited for: Timeout div 20 + 1 for binary replies.
    std::uint32_t ByteBudget() const { return timeout_ / kPollStepMs + 1; }

  private:
    void ReadBinary(const std::string& command, std::span<std::uint8_t> reply);
    void ReadBlocks(const char* command, std::uint8_t first, std::uint8_t count,
                    std::span<std::uint8_t> reply);
    bool WaitByte(std::uint8_t& byte, std::uint32_t emptyPolls);

    TkvxCustomComPort* comPort_ = nullptr;
    std::uint32_t timeout_ = 100;
    std::uint8_t repeatCount_ = 3;
    std::uint32_t lastError_ = kDone;
    bool autoOpenPort_ = false;
};

// The texts of the digit that ends a DATASTATUS line; values above 4 count as 4.
extern const std::array<const char*, 5> StatusTexts;
// A DREADFLASH reply after upper-casing and trimming: exactly "OK", or one containing "BUSY".
enum class FlashReply { Ok, Busy, Other };
FlashReply ClassifyFlashReply(std::string_view reply);

// The status of a DATASTATUS line: its last character minus '0', above 4 (or not a digit) 4.
unsigned DataStatusOf(std::string_view line);

// The non-empty lines of a reply, upper-cased, last line first.
std::vector<std::string> SplitReplyLines(std::string_view text,
                                         std::string_view delimiters = "\r\n");

// Goes through split lines: a line with "VERSION" is logged when logVersion is set; a line with
// "DATASTATUS" is logged with its status text. Returns the first non-zero status, else 0.
unsigned CheckDataStatus(const std::vector<std::string>& lines, LogSink& log, bool logVersion);

// Sets the controller's clock ("SETTIME hh:mm:ss", factor 1, no LF stop, at most 254
// characters). Returns the command and the upper-cased reply, the two lines a session logs.
std::pair<std::string, std::string> SetControllerClock(TkvxI7188& i7188, const DateTime& now);

// Upper-cases ASCII letters; other bytes stay.
std::string UpperAscii(std::string_view text);
// Cuts bytes up to and including the space from both ends.
std::string TrimText(std::string_view text);

// Creates or replaces the file with the bytes, written whole (a temporary file renamed into
// place) so a failure never leaves half a file. False when it cannot be written, and when the
// name stands for anything but a regular file (a folder, a link, a device), which stays.
bool SaveBlock(std::span<const std::uint8_t> bytes, const std::string& fileName);

}  // namespace gathor
