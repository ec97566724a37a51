#include "gathor/link/modem_control.h"

#include <cctype>
#include <charconv>

#include "gathor/link/kvx_i7188.h"

namespace gathor {
namespace {

constexpr auto kSleep = std::chrono::milliseconds(100);

bool Contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

}  // namespace

void LogUserAbort(LogSink& log) {
    log.LogLine(" ");
    log.LogLine("!!!Прервано пользователем");
    log.LogLine(" ");
}

ModemControl::ModemControl(TkvxCustomComPort& port, LogSink& log, WaitWatch& watch,
                           ModemTimings timings, Mode mode)
    : port_(port), log_(log), watch_(watch), timings_(timings), mode_(mode) {}

bool ModemControl::Pause(int sleeps) {
    for (int i = 0; i < sleeps; ++i) {
        port_.GetClock().Sleep(kSleep);
        if (watch_.StopRequested()) return false;
    }
    return true;
}

void ModemControl::Sleep(int sleeps) {
    for (int i = 0; i < sleeps; ++i) {
        port_.GetClock().Sleep(kSleep);
        watch_.Idle();
    }
}

std::optional<std::string> ModemControl::Reset() {
    log_.LogLine(">>>ATZ");
    port_.SendString("ATZ", TkvxCustomComPort::kCr);
    if (!Pause(15)) return std::nullopt;
    return UpperAscii(port_.ReadString());
}

ModemResult ModemControl::ModemReset(const std::string& phone) {
    log_.LogLine("Инициализация модема...");
    std::optional<std::string> reply = Reset();
    if (reply && !Contains(*reply, "OK")) {
        // A modem still on line (a session that died before its hang-up) passes ATZ on as
        // data: the escape and the hang-up bring it back to command mode for a second reset.
        HangUp();
        reply = Reset();
    }
    if (!reply) return Stop(true);
    if (!Contains(*reply, "OK")) {
        log_.LogLine("!!!ОШИБКА: Модем не отвечает.");
        port_.Close();
        return ModemResult::Failed;
    }
    log_.LogLine(TrimText(*reply));
    if (phone.empty()) {
        log_.LogLine("!!!ОШИБКА: Не задан номер телефона.");
        port_.Close();
        return ModemResult::Failed;
    }
    return ModemResult::Ok;
}

std::string DialAnswerOf(const std::string& text) {
    if (text.rfind("AT", 0) != 0) return text;
    const std::size_t end = text.find_first_of("\r\n");
    if (end == std::string::npos) return {};
    const std::size_t rest = text.find_first_not_of("\r\n", end);
    return rest == std::string::npos ? std::string() : text.substr(rest);
}

ModemResult ModemControl::Stop(bool hangUp) {
    // A session tells the user why it ended; the polling thread is being stopped by its owner.
    if (mode_ == Mode::Session) LogUserAbort(log_);
    if (hangUp) HangUp();
    port_.Close();
    return ModemResult::Stopped;
}

ModemResult ModemControl::FailDial(const std::string& number) {
    log_.LogLine(" ");
    log_.LogLine("!!!ОШИБКА: Невозможно дозвониться по номеру " + number);
    log_.LogLine(" ");
    port_.Close();
    return ModemResult::Failed;
}

ModemResult ModemControl::DialModem(const std::string& number, bool pulse) {
    for (int attempt = 1; attempt <= timings_.dials; ++attempt) {
        if (watch_.StopRequested()) return Stop(false);
        const bool last = attempt == timings_.dials;
        log_.LogLine(" ");
        log_.LogLine("-=[Попытка дозвона " + std::to_string(attempt) + " из " +
                     std::to_string(timings_.dials) + "]=-");
        log_.LogLine(" ");
        const std::string command = (pulse ? "ATDP" : "ATDT") + number;
        log_.LogLine(">>>" + command);
        port_.SendString(command, TkvxCustomComPort::kCr);

        std::string answer;
        for (int turn = 0; turn < timings_.waitTurns && answer.empty(); ++turn) {
            if (!Pause(10)) return Stop(true);
            answer = DialAnswerOf(UpperAscii(port_.ReadString()));
        }
        if (answer.empty()) {
            log_.LogLine("!!!ОШИБКА: Модем не отвечает.");
            HangUp();
            if (last) return FailDial(number);
        } else if (Contains(answer, "CONNECT")) {
            log_.LogLine(TrimText(answer));
            return ModemResult::Ok;
        }
        log_.LogLine("!!!ОШИБКА: " + TrimText(answer));
        if (!Pause(20)) return Stop(true);
        HangUp();
        if (last) return FailDial(number);
        log_.LogLine(">>>Пауза 5 сек перед повтором...");
        if (!Pause(52)) return Stop(false);  // hung up already
    }
    return ModemResult::Ok;  // ModemDials 0: no dialling, the line counts as connected
}

void ModemControl::HangUp() {
    log_.LogLine(">>>+++ATH0");
    Sleep(5);
    port_.SendString("+++", TkvxCustomComPort::kNone);
    Sleep(15);
    port_.SendString("ATH0", TkvxCustomComPort::kCr);
    Sleep(5);
    port_.SendString("ATZ", TkvxCustomComPort::kCr);
    Sleep(5);
    if (mode_ == Mode::Session) log_.LogLine(TrimText(port_.ReadString()));
}

bool OpenPortNumber(TkvxCustomComPort& port, int portNumber, std::uint32_t baudRate) {
    if (portNumber < 1 || portNumber > 255) return false;
    port.SetComPort(static_cast<std::uint8_t>(portNumber));
    port.SetBaudRate(baudRate);
    return port.Open();
}

void InitModemProfile(TkvxCustomComPort& port, const TModemInit& profile, int portNumber,
                      std::uint32_t baudRate, LogSink& log, Messages& messages, WaitWatch& watch) {
    log.LogLine("Инициализация " + profile.name + "...");
    if (!OpenPortNumber(port, portNumber, baudRate)) {
        const std::string number = std::to_string(portNumber);
        messages.Show("Невозможно открыть порт COM" + number, "Ошибка", MsgIcon::Error);
        log.LogLine("Ошибка: Невозможно открыть порт COM" + number + "!");
        return;
    }
    for (const std::string& line : profile.commands) {
        if (line.empty()) continue;
        log.LogLine(">>>" + line);
        port.SendString(line, TkvxCustomComPort::kCr);
        port.GetClock().Sleep(std::chrono::milliseconds(700));
        const std::string reply = port.ReadString();
        if (reply.empty()) {
            messages.Show("Модем не отвечает", "Ошибка", MsgIcon::Error);
            log.LogLine("Ошибка: Модем не отвечает");
            port.Close();
            return;
        }
        log.LogLine(reply);
        watch.Idle();
    }
    port.Close();
}

SignalReading WaitingReading() {
    return {"WAIT", SignalColour::Background};
}

SignalReading ParseCsqReply(std::string_view reply) {
    const SignalReading error{"ERR", SignalColour::Red};
    if (!Contains(reply, "OK") || !Contains(reply, "+CSQ:")) return error;
    std::string digits(reply);
    for (char& c : digits)
        if (c < '0' || c > '9') c = ' ';
    const std::string trimmed = TrimText(digits);
    const std::string first = trimmed.substr(0, trimmed.find(' '));
    int value = 0;
    const auto r = std::from_chars(first.data(), first.data() + first.size(), value);
    if (first.empty() || r.ec != std::errc() || r.ptr != first.data() + first.size()) return error;
    if (value >= 32) return {"??", SignalColour::Red};
    const SignalColour colour = value < 11    ? SignalColour::Yellow
                                : value <= 20 ? SignalColour::Blue
                                              : SignalColour::Lime;
    return {std::to_string(value), colour};
}

SignalReading ProbeSignal(TkvxCustomComPort& port) {
    if (!port.Active()) return {"ERR", SignalColour::Red};
    port.SendString("AT+CSQ", TkvxCustomComPort::kCr);
    port.GetClock().Sleep(std::chrono::milliseconds(200));
    return ParseCsqReply(port.ReadString());
}

}  // namespace gathor
