#include "teplix/link/meter_port.h"

#include <vector>

#include "teplix/link/meter_frame.h"
#include "teplix/stats/byte_codec.h"

namespace teplix {
namespace {

// Budgets in ms: the gap allowed between two bytes and the fixed part of a whole transfer
// (longer through a Palm handheld), plus a few ms for every byte.
constexpr std::uint32_t kBudgetPc = 50;
constexpr std::uint32_t kBudgetPalm = 1350;
constexpr std::uint32_t kPerByte = 5;

LineTimeouts TimeoutsFor(bool palm) {
    const std::uint32_t base = palm ? kBudgetPalm : kBudgetPc;
    return {.readInterval = base,
            .readTotalMultiplier = kPerByte,
            .readTotalConstant = base,
            .writeTotalMultiplier = kPerByte,
            .writeTotalConstant = base};
}

}  // namespace

bool CMeterPort::Open(int portNumber, std::uint32_t speed, std::size_t queueSize) {
    Close();
    portNumber_ = portNumber;
    speed_ = speed;
    line_ = opener_.Open(portNumber);
    if (!line_) return false;
    settings_ = LineSettings{};
    settings_.baud = speed;
    settings_.parity = Parity::Space;
    settings_.parityCheck = true;
    timeouts_ = TimeoutsFor(palmMode_);
    // What waits on the line (the rest of a reply whose reader was killed) is no answer to
    // anything this port will send.
    if (!line_->ApplySettings(settings_) || !line_->SetQueueSizes(queueSize, queueSize) ||
        !line_->ApplyTimeouts(timeouts_) || !line_->Purge()) {
        Close();
        return false;
    }
    return true;
}

void CMeterPort::Close() {
    line_.reset();
}

bool CMeterPort::ApplyCurrentSettings() {
    return line_ && line_->ApplySettings(settings_);
}

bool CMeterPort::SetBaud(std::uint32_t speed) {
    if (!line_) return false;
    settings_.baud = speed;
    speed_ = speed;
    return ApplyCurrentSettings();
}

bool CMeterPort::ApplySettings(const LineSettings& settings) {
    if (!line_) return false;
    settings_ = settings;
    return ApplyCurrentSettings();
}

bool CMeterPort::ApplyTimeouts(const LineTimeouts& timeouts) {
    if (!line_) return false;
    timeouts_ = timeouts;
    return line_->ApplyTimeouts(timeouts_);
}

bool CMeterPort::Purge() {
    return line_ && line_->Purge();
}
bool CMeterPort::ClearErrors() {
    return line_ && line_->ClearErrors();
}

bool CMeterPort::Read(std::uint8_t* buffer, std::size_t count, std::size_t* transferred) {
    const std::size_t n = line_ ? line_->Read(buffer, count) : 0;
    if (transcript_ && n > 0) transcript_->Record(LineTranscript::Direction::Received, buffer, n);
    if (transferred) *transferred = n;
    return line_ && n == count;
}

bool CMeterPort::Write(const std::uint8_t* data, std::size_t count, std::size_t* transferred) {
    const std::size_t n = line_ ? line_->Write(data, count) : 0;
    if (transcript_ && n > 0) transcript_->Record(LineTranscript::Direction::Sent, data, n);
    if (transferred) *transferred = n;
    return line_ && n == count;
}

bool CMeterPort::SetAddressParity() {
    if (!line_) return false;
    settings_.parity = Parity::Mark;
    return ApplyCurrentSettings();
}

bool CMeterPort::SetDataParity() {
    if (!line_) return false;
    if (palmMode_) return true;
    settings_.parity = Parity::Space;
    return ApplyCurrentSettings();
}

bool CMeterPort::SelectDevice() {
    if (!line_) return false;
    SetAddressParity();
    line_->SetQueueSizes(kQueueSize, kQueueSize);
    const std::vector<std::uint8_t> frame = BuildAddressFrame(static_cast<std::uint16_t>(address_));
    std::uint8_t answer = 0;
    bool answered = false;
    for (int i = 0; i < kAddressTries; ++i) {
        if (!Write(frame.data(), frame.size())) break;
        std::size_t got = 0;
        Read(&answer, 1, &got);
        if (got == 1) {
            answered = true;
            break;
        }
    }
    SetDataParity();
    return answered && answer == kAck;
}

bool CMeterPort::SendRequest(const std::uint8_t* frame, std::size_t length) {
    if (!Write(frame, length)) return false;
    std::uint8_t ack = 0;
    return Read(&ack, 1) && ack == kAck;
}

bool CMeterPort::Transfer(std::uint8_t command, const std::uint8_t* params, std::size_t paramCount,
                          int attempts, std::uint8_t* reply, std::size_t replyCount) {
    const std::vector<std::uint8_t> frame =
        BuildRequestFrame(command, std::vector<std::uint8_t>(params, params + paramCount));
    for (int attempt = 0; attempt < attempts; ++attempt) {
        // Late bytes of a failed attempt must not be taken for the next acknowledge.
        if (attempt > 0) Purge();
        if (!SelectDevice()) return false;
        if (!SendRequest(frame.data(), frame.size())) continue;
        if (replyCount == 0) return true;
        std::uint8_t sum = 0;
        if (!Read(reply, replyCount) || !Read(&sum, 1)) continue;
        if (Checksum(reply, replyCount) == sum) return true;
    }
    return false;
}

namespace {

void PutAddress(std::vector<std::uint8_t>& params, std::uint32_t address, int bytes) {
    for (int i = 0; i < bytes; ++i) params.push_back(static_cast<std::uint8_t>(address >> (8 * i)));
}

}  // namespace

bool CMeterPort::ReadSplit(std::uint8_t command, int addressBytes, std::uint8_t* buffer,
                           std::uint32_t address, std::size_t count) {
    if (count == 0) return false;  // a count byte of 0 would ask for 256 bytes
    const std::uint32_t mask = addressBytes == 2 ? 0xFFFFu : 0xFFFFFFu;
    std::size_t done = 0;
    while (done < count) {
        const std::size_t piece = std::min(kPiece, count - done);
        std::vector<std::uint8_t> params;
        PutAddress(params, (address + done) & mask, addressBytes);
        params.push_back(static_cast<std::uint8_t>(piece & 0xFF));
        if (!Transfer(command, params.data(), params.size(), kAttempts, buffer + done, piece))
            return false;
        done += piece;
    }
    return true;
}

bool CMeterPort::WritePiece(std::uint8_t command, int addressBytes, const std::uint8_t* data,
                            std::uint32_t address, std::size_t count) {
    if (count == 0 || count > kWritePiece) return false;
    std::vector<std::uint8_t> params;
    PutAddress(params, address, addressBytes);
    params.push_back(static_cast<std::uint8_t>(count));
    params.insert(params.end(), data, data + count);
    return Transfer(command, params.data(), params.size(), kAttempts, nullptr, 0);
}

bool CMeterPort::WriteSplit(std::uint8_t command, int addressBytes, const std::uint8_t* data,
                            std::uint32_t address, std::size_t count) {
    if (count == 0) return WritePiece(command, addressBytes, data, address, 0);
    const std::uint32_t mask = addressBytes == 2 ? 0xFFFFu : 0xFFu;
    for (std::size_t done = 0; done < count; done += kWritePiece) {
        const std::size_t piece = std::min(kWritePiece, count - done);
        if (!WritePiece(command, addressBytes, data + done, (address + done) & mask, piece))
            return false;
    }
    return true;
}

bool CMeterPort::ReadArea1(std::uint8_t* buffer, std::uint8_t address, std::size_t count) {
    if (count == 0 || count > 255) return false;
    const std::uint8_t params[] = {address, static_cast<std::uint8_t>(count)};
    return Transfer(meter_cmd::kReadArea1, params, 2, kAttempts, buffer, count);
}

bool CMeterPort::ReadArea2(std::uint8_t* buffer, std::uint8_t address, std::size_t count) {
    if (count == 0 || count > 255) return false;
    const std::uint8_t params[] = {address, static_cast<std::uint8_t>(count)};
    return Transfer(meter_cmd::kReadArea2, params, 2, kAttempts, buffer, count);
}

bool CMeterPort::ReadTimer(std::uint8_t* buffer, std::uint16_t address, std::size_t count) {
    return ReadSplit(meter_cmd::kReadTimer, 2, buffer, address, count);
}

bool CMeterPort::ReadFlash(std::uint8_t* buffer, std::uint32_t address, std::size_t count) {
    return ReadSplit(meter_cmd::kReadFlash, 3, buffer, address, count);
}

bool CMeterPort::ReadSectorHeaders(std::span<std::uint8_t, kPiece> heads,
                                   std::uint32_t sectorAddress) {
    std::vector<std::uint8_t> params;
    PutAddress(params, sectorAddress, 3);
    return Transfer(meter_cmd::kReadSectorHeaders, params.data(), params.size(), kHeaderAttempts,
                    heads.data(), heads.size());
}

bool CMeterPort::ReadIdentity(std::uint32_t& word) {
    std::uint8_t reply[4] = {};
    if (!Transfer(meter_cmd::kReadIdentity, nullptr, 0, kAttempts, reply, 4)) return false;
    word = le::U32(reply, 0);
    return true;
}

bool CMeterPort::WriteArea1(const std::uint8_t* data, std::uint8_t address, std::size_t count) {
    return WriteSplit(meter_cmd::kWriteArea1, 1, data, address, count);
}

bool CMeterPort::WriteArea2(const std::uint8_t* data, std::uint8_t address, std::size_t count) {
    return WriteSplit(meter_cmd::kWriteArea2, 1, data, address, count);
}

bool CMeterPort::WriteTimer(const std::uint8_t* data, std::uint16_t address, std::size_t count) {
    return WriteSplit(meter_cmd::kWriteTimer, 2, data, address, count);
}

}  // namespace teplix
