#include "sim/controller/controller_sim.h"

#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <sstream>

namespace sim {
namespace {

constexpr std::size_t kMaxLine = 256;  // a babbling line is cut, never grows without bound

std::vector<std::string> Tokens(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> tokens;
    for (std::string t; in >> t;) tokens.push_back(t);
    return tokens;
}

std::string Upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

bool ParseNumber(const std::string& text, std::uint32_t& value) {
    const char* end = text.data() + text.size();
    const auto r = std::from_chars(text.data(), end, value);
    return r.ec == std::errc() && r.ptr == end;
}

// "YYMMDDHH" as FINDHEADERS sends it.
bool ParseStamp(const std::string& text, HourStamp& stamp) {
    if (text.size() != 8 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    auto two = [&](int i) { return (text[i] - '0') * 10 + (text[i + 1] - '0'); };
    stamp = {two(0), two(2), two(4), two(6)};
    return true;
}

void AppendLe32(std::vector<std::uint8_t>& bytes, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

}  // namespace

ControllerSim::ControllerSim(ControllerImage image, std::string version)
    : image_(std::move(image)), version_(std::move(version)), aux_(kBlockSize, 0) {}

std::vector<std::uint8_t> ControllerSim::BufferBlock(unsigned block) const {
    std::vector<std::uint8_t> data(kBlockSize, 0);
    if (block == 0) {
        const std::string tag = "I-7188 LUCH BUFFER";
        std::copy(tag.begin(), tag.end(), data.begin());
    } else if (block <= 8) {
        std::copy_n(image_.Timer().begin() + (block - 1) * kBlockSize, kBlockSize, data.begin());
    } else if (block <= 32) {
        const std::vector<std::size_t> newest = image_.NewestSlots(48);
        for (std::size_t half = 0; half < 2; ++half) {
            const std::size_t index = (block - 9) * 2 + half;
            std::uint8_t* dest = data.data() + half * ControllerImage::kRecordSize;
            if (index < newest.size())
                std::copy_n(image_.Record(newest[index]), ControllerImage::kRecordSize, dest);
            else
                std::fill_n(dest, ControllerImage::kRecordSize, 0xFF);
        }
    }
    return data;
}

std::vector<std::uint8_t> ControllerSim::HeaderBlock(unsigned block) const {
    std::vector<std::uint8_t> data(kBlockSize, 0xFF);
    for (std::size_t i = 0; i < 64; ++i) {
        const std::size_t slot = block * 64 + i;
        if (slot < ControllerImage::kRecordCount)
            std::copy_n(image_.Record(slot), 4, data.data() + 4 * i);
    }
    return data;
}

std::vector<std::uint8_t> ControllerSim::FlashBlock(std::uint32_t block) const {
    std::vector<std::uint8_t> data(kBlockSize);
    const std::size_t first = static_cast<std::size_t>(block % kFlashBlocks) * 2;
    std::copy_n(image_.Record(first), ControllerImage::kRecordSize, data.begin());
    std::copy_n(image_.Record(first + 1), ControllerImage::kRecordSize,
                data.begin() + ControllerImage::kRecordSize);
    return data;
}

void ControllerSim::Receive(const std::uint8_t* data, std::size_t size, std::int64_t nowUs) {
    for (std::size_t i = 0; i < size; ++i) {
        const char c = static_cast<char>(data[i]);
        if (c == '\r') {
            const std::string line = line_;
            line_.clear();
            commands_.push_back(line);
            if (!faults_.silent) Execute(line, nowUs);
        } else if (c != '\n' && line_.size() < kMaxLine) {
            line_ += c;
        }
    }
}

bool ControllerSim::Take(int& counter) {
    if (counter == 0) return false;
    if (counter > 0) --counter;
    return true;
}

void ControllerSim::ReplyText(const std::string& text, std::int64_t nowUs) {
    outbox_.Push(reinterpret_cast<const std::uint8_t*>(text.data()), text.size(),
                 nowUs + faults_.replyDelayUs, faults_.byteGapUs);
}

void ControllerSim::ReplyBinary(std::vector<std::uint8_t> data, std::int64_t nowUs) {
    std::uint32_t crc =
        static_cast<std::uint32_t>(crc32(0L, data.data(), static_cast<uInt>(data.size())));
    if (Take(faults_.badCrcReplies)) crc ^= 0x00000001;
    AppendLe32(data, crc);
    if (Take(faults_.cutReplies)) data.resize(std::min(data.size(), faults_.cutAt));
    if (Take(faults_.extraByteReplies)) data.push_back(0x55);
    outbox_.Push(data, nowUs + faults_.replyDelayUs, faults_.byteGapUs);
}

void ControllerSim::ReplyHex(const std::vector<std::uint8_t>& data, std::int64_t nowUs) {
    std::string text;
    char digits[4];
    for (std::size_t i = 0; i < data.size(); ++i) {
        std::snprintf(digits, sizeof digits, "%02X", data[i]);
        text += digits;
        if (i % 32 == 31) text += "\r\n";
    }
    char crc[32];
    std::snprintf(crc, sizeof crc, "CRC=%08X\r\n",
                  static_cast<unsigned>(crc32(0L, data.data(), static_cast<uInt>(data.size()))));
    ReplyText(text + crc, nowUs);
}

void ControllerSim::Execute(const std::string& line, std::int64_t nowUs) {
    const std::vector<std::string> t = Tokens(line);
    if (t.empty()) return;  // a lone CR wakes the line and gets no answer
    const std::string command = Upper(t[0]);
    const bool text = !t.empty() && Upper(t.back()) == "TEXT";
    std::uint32_t x = 0, n = 1;

    if (command == "GETSTATUS") {
        ReplyText(
            "\r\n" + version_ + "\r\nDATASTATUS=" + std::string(1, faults_.statusDigit) + "\r\n",
            nowUs);
    } else if ((command == "GETBUF" || command == "GETHEADERS") && t.size() >= 2 &&
               ParseNumber(t[1], x) &&
               (t.size() < 3 || Upper(t[2]) == "TEXT" || ParseNumber(t[2], n)) && x < 256 &&
               n < 256) {
        std::vector<std::uint8_t> data;
        for (std::uint32_t b = x; b < x + n; ++b) {
            const auto block = command == "GETBUF" ? BufferBlock(b) : HeaderBlock(b);
            data.insert(data.end(), block.begin(), block.end());
        }
        text ? ReplyHex(data, nowUs) : ReplyBinary(std::move(data), nowUs);
    } else if (command == "DREADFLASH" && t.size() >= 2 && ParseNumber(t[1], x)) {
        if (Take(faults_.busyReplies)) {
            ReplyText(faults_.lowerCase ? "busy\r\n" : "BUSY\r\n", nowUs);
            return;
        }
        aux_ = FlashBlock(x);
        if (text)
            ReplyHex(aux_, nowUs);
        else
            ReplyText(faults_.lowerCase ? "ok\r\n" : "OK\r\n", nowUs);
    } else if (command == "GETDBUF") {
        (t.size() >= 2 && Upper(t[1]) == "BIN") ? ReplyBinary(aux_, nowUs) : ReplyHex(aux_, nowUs);
    } else if (command == "FINDHEADERS" && t.size() == 3) {
        HourStamp from, to;
        if (!ParseStamp(t[1], from) || !ParseStamp(t[2], to)) {
            ReplyText("ERROR\r\n", nowUs);
            return;
        }
        std::vector<std::uint8_t> data;
        const auto found = image_.FindInterval(from, to);
        AppendLe32(data, found ? static_cast<std::uint32_t>(found->first) : 0xFFFFFFFFu);
        AppendLe32(data, found ? static_cast<std::uint32_t>(found->second) : 0xFFFFFFFFu);
        ReplyBinary(std::move(data), nowUs);
    } else if (command == "SETTIME" && t.size() == 2) {
        int h = 0, m = 0, s = 0;
        char tail = 0;
        if (std::sscanf(t[1].c_str(), "%d:%d:%d%c", &h, &m, &s, &tail) == 3 && h >= 0 && h < 24 &&
            m >= 0 && m < 60 && s >= 0 && s < 60) {
            image_.SetClock(h, m, s);
            ReplyText("TIME SET " + t[1] + "\r\nOK\r\n", nowUs);
        } else {
            ReplyText("ERROR\r\n", nowUs);
        }
    } else {
        ReplyText("UNKNOWN COMMAND\r\n", nowUs);
    }
}

}  // namespace sim
