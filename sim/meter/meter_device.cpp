#include "sim/meter/meter_device.h"

#include <algorithm>

#include "sim/meter/meter_memory_map.h"
#include "sim/sim_bytes.h"

namespace sim {

std::uint8_t MeterChecksum(const std::uint8_t* data, std::size_t size) {
    std::uint8_t sum = 0;
    for (std::size_t i = 0; i < size; ++i) sum = static_cast<std::uint8_t>(sum + data[i]);
    return static_cast<std::uint8_t>(-sum);
}

MeterDevice::MeterDevice(int type, std::uint16_t address, std::uint32_t baud)
    : type_(std::clamp(type, 1, 4)),
      address_(address),
      baud_(baud),
      area1_(256, 0xFF),
      area2_(256, 0xFF),
      timer_(kTimerSize, 0xFF),
      flash_(MeterMemoryMap::FlashSize(type_), 0xFF) {
    SetBaud(baud);
}

void MeterDevice::SetBaud(std::uint32_t baud) {
    baud_ = baud;
    if (type_ != 1) return;
    switch (baud) {
        case 19200:
            timer_[kSpeedAddress] = 1;
            break;
        case 38400:
            timer_[kSpeedAddress] = 2;
            break;
        default:
            timer_[kSpeedAddress] = 0;
            break;
    }
}

void MeterDevice::ApplySpeedCode(std::uint8_t code) {
    static constexpr std::uint32_t kBauds[] = {9600, 19200, 38400};
    if (code < 3) baud_ = kBauds[code];
}

bool MeterDevice::Every(int n, int& counter) {
    ++counter;
    return n > 0 && counter % n == 0;
}

std::vector<std::uint8_t> MeterDevice::Receive(std::uint8_t byte, bool ninthBit,
                                               std::int64_t timeUs) {
    if (!frame_.empty() && timeUs - lastByteUs_ > frameGapUs_) frame_.clear();
    lastByteUs_ = timeUs;

    if (state_ == State::Idle) {
        // In multiprocessor mode an idle meter only listens to characters with the ninth bit.
        if (ninthBitAware_ && !ninthBit) return {};
        frame_.push_back(byte);
        return frame_.size() == 3 ? OnAddressFrame() : std::vector<std::uint8_t>{};
    }

    // A selected meter takes every character. A frame whose first two bytes are not a
    // length and its complement is a new address frame (the host retrying the address phase).
    frame_.push_back(byte);
    if (frame_.size() < 3) return {};
    const bool isRequest = frame_[1] == static_cast<std::uint8_t>(~frame_[0]);
    if (!isRequest) return OnAddressFrame();
    if (frame_.size() < static_cast<std::size_t>(frame_[0]) + 3) return {};
    return OnRequestFrame();
}

std::vector<std::uint8_t> MeterDevice::OnAddressFrame() {
    const std::uint8_t lo = frame_[0], hi = frame_[1], check = frame_[2];
    frame_.clear();
    const bool valid = static_cast<std::uint8_t>(-(lo + hi)) == check;
    const std::uint16_t address = static_cast<std::uint16_t>(lo | (hi << 8));
    if (!valid || (address != address_ && !faults_.answerAnyAddress)) {
        state_ = State::Idle;
        return {};
    }
    ++counters_.addressFrames;
    if (Every(faults_.wrongAddressAckEvery, addressAcks_)) {
        state_ = State::Idle;
        return Send({faults_.wrongAck});
    }
    state_ = State::Selected;
    return Send({kAck});
}

std::vector<std::uint8_t> MeterDevice::OnRequestFrame() {
    std::vector<std::uint8_t> frame;
    frame.swap(frame_);
    state_ = State::Idle;
    const std::size_t length = frame[0];
    if (length == 0 || MeterChecksum(frame.data() + 2, length) != frame[2 + length]) {
        ++counters_.rejectedFrames;
        return {};
    }
    std::optional<std::vector<std::uint8_t>> data = Execute(frame.data(), frame.size());
    if (!data) {
        ++counters_.rejectedFrames;
        return {};
    }
    ++counters_.requests;
    ++counters_.commands[frame[2]];
    if (Every(faults_.wrongRequestAckEvery, requestAcks_)) return Send({faults_.wrongAck});

    std::vector<std::uint8_t> reply{kAck};
    if (!data->empty()) {
        std::uint8_t sum = MeterChecksum(data->data(), data->size());
        if (Every(faults_.badChecksumEvery, dataReplies_)) sum = static_cast<std::uint8_t>(sum + 1);
        reply.insert(reply.end(), data->begin(), data->end());
        reply.push_back(sum);
        if (Every(faults_.extraByteEvery, extraReplies_)) reply.push_back(0x55);
    }
    std::vector<std::uint8_t> sent = Send(std::move(reply));
    // The meter changes its own line speed only after acknowledging the write.
    if (frame[2] == 0x13) {
        const std::uint16_t address = static_cast<std::uint16_t>(Get16(&frame[3]));
        const std::size_t count = frame[5];
        if (address <= kSpeedAddress && kSpeedAddress < address + count)
            ApplySpeedCode(timer_[kSpeedAddress]);
    }
    return sent;
}

std::optional<std::vector<std::uint8_t>> MeterDevice::Execute(const std::uint8_t* frame,
                                                              std::size_t size) {
    const std::uint8_t command = frame[2];
    const std::uint8_t* p = frame + 3;
    const std::size_t params = size - 4;  // between the command and the checksum
    std::vector<std::uint8_t> out;
    switch (command) {
        case 0x01:
        case 0x02: {
            if (params != 2 || p[1] == 0) return std::nullopt;
            if (!ReadMemory(command, p[0], p[1], out)) return std::nullopt;
            return out;
        }
        case 0x03: {
            if (params != 3) return std::nullopt;
            const std::size_t count = p[2] == 0 ? 256 : p[2];
            if (!ReadMemory(command, Get16(p), count, out)) return std::nullopt;
            return out;
        }
        case 0x04: {
            if (params != 4) return std::nullopt;
            const std::size_t count = p[3] == 0 ? 256 : p[3];
            if (!ReadMemory(command, Get24(p), count, out)) return std::nullopt;
            return out;
        }
        case 0x11:
        case 0x12: {
            if (params < 3 || p[1] == 0 || p[1] > 4 || params != 2u + p[1]) return std::nullopt;
            if (!WriteMemory(command, p[0], p + 2, p[1])) return std::nullopt;
            return out;
        }
        case 0x13: {
            if (params < 4 || p[2] == 0 || p[2] > 4 || params != 3u + p[2]) return std::nullopt;
            if (!WriteMemory(command, Get16(p), p + 3, p[2])) return std::nullopt;
            return out;
        }
        case 0x80: {
            if (params != 3 || type_ != 1) return std::nullopt;
            const std::uint32_t base = Get24(p);
            if (base + MeterMemoryMap::kSectorSize > flash_.size()) return std::nullopt;
            for (std::uint32_t r = 0; r < MeterMemoryMap::kRecordsPerSector; ++r) {
                const auto* record = flash_.data() + base + r * MeterMemoryMap::kRecordSize;
                out.insert(out.end(), record, record + 4);
            }
            return out;
        }
        case 0xFF: {
            if (params != 0) return std::nullopt;
            std::uint32_t word = 0;
            if (faults_.identityWord)
                word = *faults_.identityWord;
            else if (type_ == 3)
                word = MeterMemoryMap::kIdentityType3;
            else if (type_ == 4)
                word = MeterMemoryMap::kIdentityType4;
            else
                return std::nullopt;  // older meters do not know the command
            for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(word >> (8 * i)));
            return out;
        }
        default:
            return std::nullopt;
    }
}

bool MeterDevice::ReadMemory(std::uint8_t command, std::uint32_t address, std::size_t count,
                             std::vector<std::uint8_t>& out) const {
    const std::vector<std::uint8_t>* area = nullptr;
    switch (command) {
        case 0x01:
            area = type_ == 1 ? &area1_ : nullptr;
            break;
        case 0x02:
            area = type_ == 1 ? &area2_ : nullptr;
            break;
        case 0x03:
            area = type_ == 1 ? &timer_ : nullptr;
            break;
        case 0x04:
            area = &flash_;
            break;
        default:
            break;
    }
    if (area == nullptr || address + count > area->size()) return false;
    out.assign(area->begin() + address, area->begin() + address + count);
    return true;
}

bool MeterDevice::WriteMemory(std::uint8_t command, std::uint32_t address, const std::uint8_t* data,
                              std::size_t count) {
    if (type_ != 1) return false;
    std::vector<std::uint8_t>* area = command == 0x11   ? &area1_
                                      : command == 0x12 ? &area2_
                                                        : &timer_;
    if (address + count > area->size()) return false;
    std::copy(data, data + count, area->begin() + address);
    return true;
}

std::vector<std::uint8_t> MeterDevice::Send(std::vector<std::uint8_t> bytes) {
    if (faults_.silent) return {};
    if (faults_.silentAfterRequests >= 0 && counters_.requests > faults_.silentAfterRequests)
        return {};
    if (faults_.dropReplyByteEvery <= 0) {
        sentBytes_ += static_cast<int>(bytes.size());
        return bytes;
    }
    std::vector<std::uint8_t> kept;
    for (std::uint8_t b : bytes)
        if (!Every(faults_.dropReplyByteEvery, sentBytes_)) kept.push_back(b);
    return kept;
}

}  // namespace sim
