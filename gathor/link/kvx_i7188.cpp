#include "gathor/link/kvx_i7188.h"

#include <QString>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace gathor {

const std::array<const char*, 5> StatusTexts = {"ОК", "Нет данных", "Ошибка чтения данных",
                                                "Контроллер занят - повторите попытку позже",
                                                "Неизвестная ошибка"};

void TkvxI7188::SetTimeout(std::uint32_t value) {
    const std::uint32_t cut = value / 10 * 10;
    if (cut > 0 && cut < 10000) timeout_ = cut;
}

void TkvxI7188::SetRepeatCount(unsigned value) {
    if (value >= 1 && value <= 24) repeatCount_ = static_cast<std::uint8_t>(value);
}

bool TkvxI7188::WaitByte(std::uint8_t& byte, std::uint32_t emptyPolls) {
    const auto step = std::chrono::milliseconds(kPollStepMs);
    for (std::uint32_t polls = 0;; ++polls) {
        if (comPort_->ReadByte(byte)) return true;
        if (polls == emptyPolls) return false;
        comPort_->WaitForData(step);
    }
}

void TkvxI7188::ReadBinary(const std::string& command, std::span<std::uint8_t> reply) {
    if (!comPort_ || !comPort_->SendString(command, TkvxCustomComPort::kCr)) {
        lastError_ = kNotWritten;
        return;
    }
    for (std::uint8_t& byte : reply) {
        if (!WaitByte(byte, ByteBudget())) {
            comPort_->Purge();
            lastError_ = kByteTimeout;
            return;
        }
    }
    lastError_ = kDone;
}

void TkvxI7188::ReadBlocks(const char* command, std::uint8_t first, std::uint8_t count,
                           std::span<std::uint8_t> reply) {
    const std::size_t size = std::size_t{count} * kBlockSize + kCrcSize;
    if (reply.size() < size) throw std::length_error("reply buffer shorter than the reply");
    ReadBinary(std::string(command) + " " + std::to_string(first) + " " + std::to_string(count),
               reply.first(size));
}

void TkvxI7188::ReadDataBlock(std::uint8_t block, BlockReply reply) {
    ReadBinary("GETBUF " + std::to_string(block), reply);
}

void TkvxI7188::ReadDataBlocks(std::uint8_t first, std::uint8_t count,
                               std::span<std::uint8_t> reply) {
    ReadBlocks("GETBUF", first, count, reply);
}

void TkvxI7188::ReadHeaderBlocks(std::uint8_t first, std::uint8_t count,
                                 std::span<std::uint8_t> reply) {
    ReadBlocks("GETHEADERS", first, count, reply);
}

void TkvxI7188::ReadAuxBuff(BlockReply reply) {
    ReadBinary("GETDBUF BIN", reply);
}

void TkvxI7188::GetInterval(std::span<std::uint8_t, kIntervalReplySize> reply,
                            const DateTime& start, const DateTime& end) {
    char command[64];
    auto two = [](int v) { return v < 0 ? 0 : v % 100; };  // two digits whatever the caller passes
    std::snprintf(command, sizeof command, "FINDHEADERS %.2d%.2d%.2d%.2d %.2d%.2d%.2d%.2d",
                  two(start.year), two(start.month), two(start.day), two(start.hour), two(end.year),
                  two(end.month), two(end.day), two(end.hour));
    ReadBinary(command, reply);
}

void TkvxI7188::SendCommand(std::string_view command, int factor, std::string& reply, bool stopAtLf,
                            std::size_t maximum) {
    factor = std::clamp(factor, 1, 10);
    if (!comPort_ || !comPort_->SendString(command, TkvxCustomComPort::kCr)) {
        lastError_ = kNotWritten;
        return;
    }
    std::string text;
    const std::uint32_t steps = timeout_ / kPollStepMs;
    std::uint8_t byte = 0;
    while (WaitByte(byte, text.empty() ? steps * static_cast<std::uint32_t>(factor) : steps)) {
        text += static_cast<char>(byte);
        if (stopAtLf && byte == '\n') {
            comPort_->Purge();
            break;
        }
        if (text.size() >= maximum) break;
    }
    reply = std::move(text);
    lastError_ = kDone;
}

FlashReply ClassifyFlashReply(std::string_view reply) {
    const std::string text = TrimText(UpperAscii(reply));
    if (text == "OK") return FlashReply::Ok;
    if (text.find("BUSY") != std::string::npos) return FlashReply::Busy;
    return FlashReply::Other;
}

unsigned DataStatusOf(std::string_view line) {
    if (line.empty()) return 4;
    const auto digit =
        static_cast<unsigned>(static_cast<unsigned char>(line.back()) - '0');  // letters wrap high
    return std::min(digit, 4u);
}

std::vector<std::string> SplitReplyLines(std::string_view text, std::string_view delimiters) {
    std::vector<std::string> lines;
    for (;;) {
        const std::size_t at = text.find_last_of(delimiters);
        if (at == std::string_view::npos) {
            if (!text.empty()) lines.push_back(UpperAscii(text));
            return lines;
        }
        if (at + 1 < text.size()) lines.push_back(UpperAscii(text.substr(at + 1)));
        text = text.substr(0, at);
    }
}

unsigned CheckDataStatus(const std::vector<std::string>& lines, LogSink& log, bool logVersion) {
    for (const std::string& line : lines) {
        if (logVersion && line.find("VERSION") != std::string::npos) log.LogLine(line);
        if (line.find("DATASTATUS") != std::string::npos) {
            log.LogLine(line);
            const unsigned status = DataStatusOf(line);
            log.LogLine(StatusTexts[status]);
            if (status != 0) return status;
        }
    }
    return 0;
}

std::pair<std::string, std::string> SetControllerClock(TkvxI7188& i7188, const DateTime& now) {
    char command[32];
    std::snprintf(command, sizeof command, "SETTIME %.2d:%.2d:%.2d", now.hour, now.minute,
                  now.second);
    std::string reply;
    i7188.SendCommand(command, 1, reply, false, 254);
    return {command, UpperAscii(reply)};
}

std::string UpperAscii(std::string_view text) {
    std::string s(text);
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

std::string TrimText(std::string_view text) {
    auto isSpace = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
    while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
    return std::string(text);
}

bool SaveBlock(std::span<const std::uint8_t> bytes, const std::string& fileName) {
    // A name that stands for a link is not followed: the dumps are the program's own files.
    std::error_code error;
    if (std::filesystem::is_symlink(std::filesystem::symlink_status(fileName, error))) return false;
    return SaveWholeFile(QString::fromStdString(fileName),
                         QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

}  // namespace gathor
