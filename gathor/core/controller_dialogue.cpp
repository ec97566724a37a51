#include "gathor/core/controller_dialogue.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "gathor/link/block_crc.h"
#include "gathor/link/byte_order.h"

namespace gathor {
namespace {

// Runs `read` up to `tries` times until it reports a good reply.
template <typename Read>
bool Tries(int tries, Read read) {
    for (int t = 0; t < tries; ++t)
        if (read()) return true;
    return false;
}

}  // namespace

void FlashTimes::Add(double seconds) {
    minimum = std::min(minimum, seconds);
    maximum = std::max(maximum, seconds);
    sum += seconds;
    ++sends;
}

std::string FlashTimes::Line() const {
    return "Stats: Send = " + std::to_string(sends) + " Tmin = " + FormatSeconds(minimum) +
           " Tmax = " + FormatSeconds(maximum) +
           " Tavg = " + FormatSeconds(sends > 0 ? sum / sends : std::nan(""));
}

std::string FormatSeconds(double seconds) {
    if (!std::isfinite(seconds) || std::fabs(seconds) >= 1e15) return "error";
    const double whole = std::floor(std::fabs(seconds));
    int digits = 1;
    for (double v = whole; v >= 10; v /= 10) ++digits;
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", std::max(0, 3 - digits), seconds);
    return text;
}

ControllerDialogue::ControllerDialogue(TkvxComPort& port, TkvxI7188& i7188,
                                       const Settings& settings, DialogueSide& side,
                                       ModemControl::Mode mode)
    : port_(port), i7188_(i7188), settings_(settings), side_(side), mode_(mode) {
    i7188_.SetComPort(&port_);
}

ModemControl ControllerDialogue::Modem() {
    return ModemControl(port_, side_, side_, {settings_.modemDials, settings_.modemWait}, mode_);
}

Outcome ControllerDialogue::OpenLink(const ControllerLink& link) {
    link_ = link;
    const std::string number = std::to_string(link.port);
    side_.LogLine("Открытие порта COM" + number + "...");
    // A number outside the ports that exist would open some other port: not opened at all.
    const bool known = link.port >= 1 && link.port <= 255;
    if (known) {
        port_.SetComPort(static_cast<std::uint8_t>(link.port));
        port_.SetBaudRate(link.baud);
    }
    if (!known || !port_.Open())
        return Fail("Ошибка: Невозможно открыть порт COM" + number + "!",
                    {FailureKind::PortNotOpened, "Невозможно открыть порт COM" + number});
    const int timeout = link.useModem ? settings_.modemTimeout : settings_.serialTimeout;
    const int retries = link.useModem ? settings_.modemRetry : settings_.serialRetry;
    i7188_.SetTimeout(static_cast<std::uint32_t>(std::max(timeout, 0)));
    i7188_.SetRepeatCount(static_cast<unsigned>(std::max(retries, 0)));
    if (!link.useModem) return Outcome::Go;
    // Both close the port on every way they end without a link.
    if (Modem().ModemReset(link.phone) != ModemResult::Ok)
        return Fail("", {FailureKind::Modem, ""});
    switch (Modem().DialModem(link.phone, link.pulse)) {
        case ModemResult::Ok:
            return Outcome::Go;
        case ModemResult::Stopped:
            return Outcome::Stopped;
        case ModemResult::Failed:
            break;
    }
    return Fail("", {FailureKind::Modem, ""});
}

Outcome ControllerDialogue::CheckStatus() {
    side_.LogLine("Опрос устройства...");
    port_.SendString("", TkvxCustomComPort::kCr);
    if (!side_.Wait(10)) return Stop();
    std::string reply;
    i7188_.SendCommand("getstatus", 1, reply, false, 254);
    const char* noAnswer = "Ошибка - нет ответа устройства [GETSTATUS] ";
    if (reply.empty())
        return Fail(noAnswer, {FailureKind::NoAnswer, "Ошибка - контроллер не отвечает"});
    const std::vector<std::string> lines = SplitReplyLines(reply);
    if (lines.empty()) return Fail(noAnswer, {FailureKind::NoLines, ""});
    const unsigned status = CheckDataStatus(lines, side_, mode_ == ModemControl::Mode::Session);
    if (status != 0) return Fail("", {FailureKind::DataStatus, StatusTexts[status]});
    return Outcome::Go;
}

bool ControllerDialogue::ReadBlock(std::uint8_t block, TkvxI7188::BlockReply reply, int tries) {
    return Tries(tries, [&] {
        i7188_.ReadDataBlock(block, reply);
        return i7188_.LastError() == TkvxI7188::kDone && BlockCrcMatches(reply);
    });
}

bool ControllerDialogue::ReadBlocks(std::uint8_t first, std::uint8_t count,
                                    std::span<std::uint8_t> reply, int tries) {
    return Tries(tries, [&] {
        i7188_.ReadDataBlocks(first, count, reply);
        return i7188_.LastError() == TkvxI7188::kDone && BlockCrcMatches(reply);
    });
}

std::optional<std::pair<std::uint32_t, std::uint32_t>> ControllerDialogue::ReadInterval(
    const DateTime& start, const DateTime& end, int tries) {
    std::array<std::uint8_t, TkvxI7188::kIntervalReplySize> reply;
    const bool read = Tries(tries, [&] {
        i7188_.GetInterval(reply, start, end);
        return i7188_.LastError() == TkvxI7188::kDone && BlockCrcMatches(reply);
    });
    if (!read) return std::nullopt;
    const std::span<const std::uint8_t> records(reply);
    return std::pair{Le32(records.first<4>()), Le32(records.subspan<4, 4>())};
}

bool ControllerDialogue::ReadFlashBlock(std::uint32_t number, TkvxI7188::BlockReply reply,
                                        int tries, FlashTimes* times) {
    const std::string command = "DREADFLASH " + std::to_string(number);
    for (int t = 0; t < tries; ++t) {
        Clock& clock = port_.GetClock();
        const auto sent = clock.Now();
        std::string answer;
        i7188_.SendCommand(command, 5, answer, true, 32);
        answer = TrimText(UpperAscii(answer));
        if (times) {
            const double seconds = std::chrono::duration<double>(clock.Now() - sent).count();
            times->Add(seconds);
            side_.LogLine(">>>" + command + " : " + FormatSeconds(seconds) + " sec");
        }
        const FlashReply kind = ClassifyFlashReply(answer);
        if (kind == FlashReply::Busy) {
            side_.LogLine(answer);
            side_.LogLine(StatusTexts[3]);
            return false;
        }
        if (kind != FlashReply::Ok) continue;
        if (times) side_.LogLine(answer);
        i7188_.ReadAuxBuff(reply);
        if (i7188_.LastError() == TkvxI7188::kDone && BlockCrcMatches(reply)) return true;
    }
    return false;
}

void ControllerDialogue::SetClock(const DateTime& now) {
    const auto [command, reply] = SetControllerClock(i7188_, now);
    side_.LogLine(command);
    side_.LogLine(reply);
}

void ControllerDialogue::HangUp() {
    if (link_.useModem) Modem().HangUp();
}

bool ControllerDialogue::Redial() {
    return Modem().DialModem(link_.phone, link_.pulse) == ModemResult::Ok;
}

void ControllerDialogue::Close() {
    if (!port_.Active()) return;
    HangUp();
    port_.Close();
}

Outcome ControllerDialogue::Fail(const std::string& logText, const Failure& failure) {
    if (!logText.empty()) side_.LogLine(logText);
    Close();
    side_.Failed(failure);
    return Outcome::Failed;
}

Outcome ControllerDialogue::Stop() {
    if (mode_ == ModemControl::Mode::Session) LogUserAbort(side_);
    Close();
    return Outcome::Stopped;
}

void WriteDebugDump(LogSink& log, const std::string& folder, const char* name,
                    std::span<const std::uint8_t> bytes) {
    const std::string path = (std::filesystem::path(folder) / name).string();
    if (SaveBlock(bytes, path))
        log.LogLine("Данные записаны в файл " + path);
    else
        log.LogLine("!!!ОШИБКА: Невозможно записать файл " + path);
}

}  // namespace gathor
