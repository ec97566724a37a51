#include "sim/modem/modem_sim.h"

#include <algorithm>
#include <cctype>

namespace sim {
namespace {

constexpr std::size_t kMaxLine = 256;

std::string Upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

void ModemSim::Answer(const std::string& text, std::int64_t atUs) {
    outbox_.Push(reinterpret_cast<const std::uint8_t*>(text.data()), text.size(), atUs);
}

void ModemSim::RunTimers(std::int64_t nowUs) {
    if (state_ == State::Dialing && nowUs >= dialDoneUs_) {
        // Queued only now, so that nothing sent meanwhile (line noise) waits behind it.
        if (const std::string answer = DialAnswer(); !answer.empty())
            Answer("\r\n" + answer + "\r\n", dialDoneUs_);
        state_ = dialOutcome_ == DialOutcome::Connect ? State::Online : State::Command;
        lastHostByteUs_ = dialDoneUs_;
        passedBytes_ = 0;
    }
    if (escapeUs_ && nowUs >= *escapeUs_) {
        Answer("\r\nOK\r\n", *escapeUs_);
        escapeUs_.reset();
        heldPluses_.clear();
        state_ = State::Command;
    }
    if (settings_.babbleEveryUs > 0 && !settings_.silent) {
        if (nextBabbleUs_ == 0) nextBabbleUs_ = nowUs + settings_.babbleEveryUs;
        while (nextBabbleUs_ <= nowUs) {
            Answer("\x7f#@!~", nextBabbleUs_);
            nextBabbleUs_ += settings_.babbleEveryUs;
        }
    }
}

void ModemSim::Receive(const std::uint8_t* data, std::size_t size, std::int64_t nowUs) {
    RunTimers(nowUs);
    for (std::size_t i = 0; i < size; ++i) {
        if (state_ == State::Online) {
            OnlineByte(data[i], nowUs);
        } else if (state_ == State::Dialing) {
            // Any key aborts a dial in progress; the key itself is not a command.
            outbox_.Clear();
            if (dialOutcome_ != DialOutcome::Silence && !settings_.silent)
                Answer("\r\nNO CARRIER\r\n", nowUs);
            state_ = State::Command;
        } else {
            CommandByte(data[i], nowUs);
        }
        lastHostByteUs_ = nowUs;
    }
}

void ModemSim::OnlineByte(std::uint8_t byte, std::int64_t nowUs) {
    if (byte == '+' && heldPluses_.size() < 3 &&
        (!heldPluses_.empty() || nowUs - lastHostByteUs_ >= settings_.guardUs)) {
        heldPluses_ += '+';
        if (heldPluses_.size() == 3) escapeUs_ = nowUs + settings_.guardUs;
        return;
    }
    // Not an escape after all: what was held back is data.
    escapeUs_.reset();
    std::string bytes = heldPluses_;
    heldPluses_.clear();
    bytes += static_cast<char>(byte);
    ForwardToDevice(bytes, nowUs);
}

void ModemSim::ForwardToDevice(const std::string& bytes, std::int64_t nowUs) {
    if (device_)
        device_->Receive(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), nowUs);
}

void ModemSim::CommandByte(std::uint8_t byte, std::int64_t nowUs) {
    if (settings_.silent) return;
    if (echo_) Answer(std::string(1, static_cast<char>(byte)), nowUs);
    if (byte == '\r') {
        const std::string line = line_;
        line_.clear();
        Execute(line, nowUs);
    } else if (byte != '\n' && line_.size() < kMaxLine) {
        line_ += static_cast<char>(byte);
    }
}

void ModemSim::Execute(const std::string& rawLine, std::int64_t nowUs) {
    std::string line = Upper(rawLine);
    line.erase(std::remove(line.begin(), line.end(), ' '), line.end());
    if (line.empty()) return;
    commands_.push_back(rawLine);
    const std::int64_t at = nowUs + settings_.answerDelayUs;
    if (line.rfind("AT", 0) != 0) {
        Answer("\r\nERROR\r\n", at);
        return;
    }
    std::string result = "OK";
    std::string info;
    for (std::size_t i = 2; i < line.size();) {
        const char c = line[i++];
        auto digit = [&] {
            std::string d;
            while (i < line.size() && std::isdigit(static_cast<unsigned char>(line[i])))
                d += line[i++];
            return d;
        };
        if (c == 'D') {
            Dial(line.substr(i), nowUs);
            return;
        } else if (c == 'Z') {
            echo_ = true;
            digit();
        } else if (c == 'E') {
            echo_ = digit() != "0";
        } else if (c == 'H' || c == 'V' || c == 'Q' || c == 'X' || c == 'L' || c == 'M' ||
                   c == 'I') {
            const std::string d = digit();
            if (c == 'I') info = "\r\nSIMULATED MODEM " + d + "\r\n";
        } else if (c == '&' && i < line.size()) {
            ++i;
            digit();
        } else if (c == 'S') {
            digit();
            if (i < line.size() && (line[i] == '=' || line[i] == '?')) ++i;
            digit();
        } else if (c == '+' && line.compare(i, 3, "CSQ") == 0) {
            i += 3;
            info = "\r\n+CSQ: " + std::to_string(settings_.csq) + ",99\r\n";
        } else {
            result = "ERROR";
            break;
        }
    }
    Answer(info + "\r\n" + result + "\r\n", at);
}

void ModemSim::Dial(const std::string& dialString, std::int64_t nowUs) {
    std::string number;
    for (char c : dialString)
        if (std::isdigit(static_cast<unsigned char>(c)) || c == '*' || c == '#' || c == '+')
            number += c;
    dialled_.push_back(number);
    const auto it = settings_.outcomeByNumber.find(number);
    dialOutcome_ = it != settings_.outcomeByNumber.end() ? it->second : settings_.outcome;
    state_ = State::Dialing;
    dialDoneUs_ = nowUs + settings_.dialDelayUs;
}

std::string ModemSim::DialAnswer() const {
    switch (dialOutcome_) {
        case DialOutcome::Connect:
            return settings_.connectText;
        case DialOutcome::Busy:
            return "BUSY";
        case DialOutcome::NoCarrier:
            return "NO CARRIER";
        case DialOutcome::NoDialtone:
            return "NO DIALTONE";
        case DialOutcome::Silence:
            break;
    }
    return {};
}

void ModemSim::TakeOutput(std::int64_t nowUs, std::vector<std::uint8_t>& out) {
    RunTimers(nowUs);
    outbox_.Take(nowUs, out);
    if (state_ != State::Online || !device_) return;
    std::vector<std::uint8_t> passed;
    device_->TakeOutput(nowUs, passed);
    const std::int64_t room = settings_.dropAfterBytes - passedBytes_;
    if (settings_.dropAfterBytes >= 0 && static_cast<std::int64_t>(passed.size()) > room) {
        // The carrier is lost in the middle of what the device sends.
        passed.resize(static_cast<std::size_t>(std::max<std::int64_t>(room, 0)));
        state_ = State::Command;
        Answer("\r\nNO CARRIER\r\n", nowUs);
    }
    passedBytes_ += static_cast<std::int64_t>(passed.size());
    out.insert(out.end(), passed.begin(), passed.end());
}

std::optional<std::int64_t> ModemSim::NextEventTime() const {
    std::optional<std::int64_t> next = outbox_.NextDue();
    auto consider = [&](std::optional<std::int64_t> t) {
        if (t && (!next || *t < *next)) next = t;
    };
    if (state_ == State::Dialing) consider(dialDoneUs_);
    consider(escapeUs_);
    if (state_ == State::Online && device_) consider(device_->NextEventTime());
    if (settings_.babbleEveryUs > 0 && !settings_.silent && nextBabbleUs_ > 0)
        consider(nextBabbleUs_);
    return next;
}

}  // namespace sim
