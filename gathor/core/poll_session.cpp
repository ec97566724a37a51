#include "gathor/core/poll_session.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "gathor/core/poll_task.h"
#include "gathor/link/archive_date.h"
#include "gathor/link/baud_rates.h"
#include "gathor/link/block_crc.h"
#include "gathor/link/byte_order.h"

namespace gathor {
namespace {

constexpr std::size_t kPolledClear = 65536;
constexpr std::size_t kArchiveArea = 0x80000;  // 2048 FLASH blocks of two records
constexpr int kBlockTries = 3;
constexpr const char* kErrorCaption = "Ошибка";

// Puts the operating state back to idle when a session leaves, whatever the path.
class IdleOnExit {
  public:
    explicit IdleOnExit(OperatingState& state) : state_(state) {}
    ~IdleOnExit() { state_.SetIdleState(); }
    IdleOnExit(const IdleOnExit&) = delete;
    IdleOnExit& operator=(const IdleOnExit&) = delete;

  private:
    OperatingState& state_;
};

}  // namespace

FlashRange FlashRangeOf(std::uint32_t firstRecord, std::uint32_t lastRecord) {
    FlashRange range;
    range.first = firstRecord >> 1;
    range.last = lastRecord >> 1;
    // Inclusive blocks from first to last, round the ring when it has wrapped inside the
    // interval; one more block is fetched after them.
    const std::uint64_t count = range.last >= range.first
                                    ? std::uint64_t{range.last} - range.first + 1
                                    : std::uint64_t{range.last} + kFlashBlocks - range.first + 1;
    // The j-th fetched block (from 0) is copied to 256 * j, so that the whole ring of 2048
    // blocks fits the archive area; j may not pass its last block.
    constexpr std::uint64_t kMaxCount = kFlashBlocks - 1;
    range.bounded = count > kMaxCount;
    range.count = static_cast<std::uint32_t>(range.bounded ? kMaxCount : count);
    return range;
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

std::string PcDateTimeText(const DateTime& t) {
    if (t.hour == 0 && t.minute == 0 && t.second == 0) {
        char text[16];
        std::snprintf(text, sizeof text, "%02d.%02d.%04d", t.day, t.month, t.year);
        return text;
    }
    return t.ToString();
}

// The session's abortable waits: the window handles its events (the stop button) at every
// sleep, and the abort flag ends the wait.
class PollSession::AbortWatch final : public WaitWatch {
  public:
    AbortWatch(SessionHost& host, OperatingState& state) : host_(host), state_(state) {}
    bool StopRequested() override {
        host_.ProcessMessages();
        return state_.Flags().abortRequested;
    }
    void Idle() override { host_.ProcessMessages(); }

  private:
    SessionHost& host_;
    OperatingState& state_;
};

PollSession::PollSession(TkvxComPort& port, TkvxI7188& i7188, Settings& settings,
                         OperatingState& state, SessionHost& host, Clock& clock,
                         std::vector<std::uint8_t>& buffer)
    : port_(port),
      i7188_(i7188),
      settings_(settings),
      state_(state),
      host_(host),
      clock_(clock),
      buffer_(buffer),
      watch_(std::make_unique<AbortWatch>(host, state)) {
    if (buffer_.size() < kImageBufferSize) buffer_.resize(kImageBufferSize);
    i7188_.SetComPort(&port_);
}

void PollSession::ManualPoll() {
    if (state_.SessionOrAutoRunning()) return;
    state_.SetBusyState();
    IdleOnExit idle(state_);
    RunManualPoll();
}

void PollSession::IntervalRead() {
    if (state_.SessionOrAutoRunning()) return;
    state_.SetBusyState();
    IdleOnExit idle(state_);
    RunIntervalRead();
}

void PollSession::PollSelectedDevice(const DeviceRow& row) {
    if (state_.SessionOrAutoRunning()) return;
    state_.ReplaceManualSettings(DeviceLinkOf(row));
    ManualPoll();
}

void PollSession::ReadSelectedDevice(const DeviceRow& row) {
    if (state_.SessionOrAutoRunning()) return;
    state_.ReplaceManualSettings(DeviceLinkOf(row));
    IntervalRead();
}

PollSession::~PollSession() = default;

ModemControl PollSession::Modem() {
    return ModemControl(port_, host_, *watch_, {settings_.modemDials, settings_.modemWait},
                        ModemControl::Mode::Session);
}

bool PollSession::AbortRequested() {
    host_.ProcessMessages();
    return state_.Flags().abortRequested;
}

void PollSession::LogAbort() {
    Log(" ");
    Log("!!!Прервано пользователем");
    Log(" ");
    state_.Flags().abortRequested = false;
}

void PollSession::HangUp() {
    if (UseModem()) Modem().HangUp();
}

void PollSession::Error(const std::string& text) {
    host_.ShowMessage(text, kErrorCaption, MsgIcon::Error);
}

void PollSession::Sleep100(int sleeps) {
    for (int i = 0; i < sleeps; ++i) {
        clock_.Sleep(std::chrono::milliseconds(100));
        host_.ProcessMessages();
    }
}

PollSession::Step PollSession::OpenLink() {
    const std::string number = std::to_string(settings_.port);
    Log("Открытие порта COM" + number + "...");
    // A number outside the ports that exist would open some other port: not opened at all.
    const bool known = settings_.port >= 1 && settings_.port <= 255;
    if (known) {
        port_.SetComPort(static_cast<std::uint8_t>(settings_.port));
        port_.SetBaudRate(BaudRateOfIndex(settings_.baud));
    }
    if (!known || !port_.Open()) {
        Error("Невозможно открыть порт COM" + number);
        Log("Ошибка: Невозможно открыть порт COM" + number + "!");
        return Step::End;
    }
    if (!UseModem()) {
        i7188_.SetTimeout(static_cast<std::uint32_t>(std::max(settings_.serialTimeout, 0)));
        i7188_.SetRepeatCount(static_cast<unsigned>(std::max(settings_.serialRetry, 0)));
        return Step::Go;
    }
    i7188_.SetTimeout(static_cast<std::uint32_t>(std::max(settings_.modemTimeout, 0)));
    i7188_.SetRepeatCount(static_cast<unsigned>(std::max(settings_.modemRetry, 0)));
    // Both close the port on every way they fail.
    if (Modem().ModemReset(Phone()) != ModemResult::Ok) return Step::End;
    if (Modem().DialModem(Phone(), settings_.pulse) != ModemResult::Ok) return Step::End;
    return Step::Go;
}

PollSession::Step PollSession::CheckStatus() {
    Log("Опрос устройства...");
    port_.SendString("", TkvxCustomComPort::kCr);
    Sleep100(10);
    std::string reply;
    i7188_.SendCommand("getstatus", 1, reply, false, 254);
    const char* noAnswer = "Ошибка - нет ответа устройства [GETSTATUS] ";
    if (reply.empty()) {
        Log(noAnswer);
        HangUp();
        Error("Ошибка - контроллер не отвечает");
        Close();
        return Step::End;
    }
    const std::vector<std::string> lines = SplitReplyLines(reply);
    if (lines.empty()) {
        Log(noAnswer);
        HangUp();
        Close();
        return Step::End;
    }
    const unsigned status = CheckDataStatus(lines, host_, true);
    if (status != 0) {
        Error(StatusTexts[status]);
        HangUp();
        Close();
        return Step::End;
    }
    return Step::Go;
}

void PollSession::SetControllerTime() {
    const auto [command, reply] = SetControllerClock(i7188_, clock_.LocalNow());
    Log(command);
    Log(reply);
}

void PollSession::DebugDump(std::size_t bytes, const char* name) {
    if (!settings_.debug) return;
    const std::string path = (std::filesystem::path(host_.ProgramFolder()) / name).string();
    if (SaveBlock(std::span(buffer_).first(bytes), path))
        Log("Данные записаны в файл " + path);
    else
        Log("!!!ОШИБКА: Невозможно записать файл " + path);
}

void PollSession::RunManualPoll() {
    std::memset(buffer_.data(), 0, kPolledClear);
    if (OpenLink() == Step::End || CheckStatus() == Step::End) return;
    Log("Чтение статистики - 33 блока");
    host_.ProgressStart(7);
    host_.ProgressPosition(0);
    for (int d = 0; d <= 7; ++d) {
        if (AbortRequested()) {
            LogAbort();
            HangUp();
            Close();
            return;
        }
        const auto reply = std::span(buffer_).subspan(1024 * d, 1024 + kCrcSize);
        i7188_.ReadDataBlocks(static_cast<std::uint8_t>(4 * d), 4, reply);
        if (i7188_.LastError() != 0 || !BlockCrcMatches(reply)) {
            const std::string text = "Ошибка чтения данных, блок " + std::to_string(d);
            Log(text);
            HangUp();
            Error(text);
            Close();
            host_.ProgressEnd();
            return;
        }
        host_.ProgressPosition(d);
    }
    SetControllerTime();
    HangUp();
    Close();
    DebugDump(kPolledClear, "7188_dump.bin");
    host_.ProgressEnd();
    host_.StoreImage(buffer_.data(), ImageForm::Polled);
}

bool PollSession::Reconnect(int& left) {
    if (left <= 0) return false;
    --left;
    if (UseModem()) {
        HangUp();
        Log("Восстановление связи: попытка " + std::to_string(settings_.qCount - left) + " из " +
            std::to_string(settings_.qCount));
        // A redial that failed has closed the port: no read can succeed any more, so the
        // reconnects left would only spend minutes dialling a closed port.
        if (Modem().DialModem(Phone(), settings_.pulse) != ModemResult::Ok) return false;
    }
    return true;
}

bool PollSession::ReadCurrentValues() {
    Log("Чтение текущих - 8 блоков");
    host_.ProgressStart(8);
    host_.ProgressPosition(0);
    int left = settings_.qCount;
    std::array<std::uint8_t, TkvxI7188::kBlockReplySize> block;
    int good = 0;
    for (int b = 1; b <= 8;) {
        if (AbortRequested()) {
            LogAbort();
            HangUp();
            Close();
            return false;
        }
        bool read = false;
        for (int tries = 0; tries < kBlockTries && !read; ++tries) {
            i7188_.ReadDataBlock(static_cast<std::uint8_t>(b), block);
            read = i7188_.LastError() == 0 && BlockCrcMatches(block);
        }
        if (!read) {
            const std::string text = "Невозможно прочитать данные, блок " + std::to_string(b);
            Log(text);
            if (!Reconnect(left)) {
                HangUp();
                Error(text);
                Close();
                host_.ProgressEnd();
                return false;
            }
            continue;  // the same block again
        }
        std::memcpy(buffer_.data() + kArchiveArea + TkvxI7188::kBlockSize * (b - 1), block.data(),
                    TkvxI7188::kBlockSize);
        ++good;
        ++b;
        host_.ProgressPosition(good);
        host_.ProcessMessages();
    }
    return true;
}

bool PollSession::ReadInterval(const DateInterval& interval, FlashRange& range) {
    Log("Запрос информации о наличии статистики за период");
    // The end date stands for its whole day: up to its last hourly record.
    DateTime end = interval.end;
    end.hour = 23;
    std::array<std::uint8_t, TkvxI7188::kIntervalReplySize> reply;
    bool read = false;
    for (int tries = 0; tries < kBlockTries && !read; ++tries) {
        i7188_.GetInterval(reply, interval.start, end);
        read = i7188_.LastError() == 0 && BlockCrcMatches(reply);
    }
    auto fail = [&](const char* text, const char* caption, MsgIcon icon) {
        Log(text);
        HangUp();
        host_.ShowMessage(text, caption, icon);
        Close();
        host_.ProgressEnd();
        return false;
    };
    if (!read) return fail("Ошибка чтения интервала дат", kErrorCaption, MsgIcon::Error);
    range = FlashRangeOf(Le32(std::span(reply).first<4>()), Le32(std::span(reply).subspan<4, 4>()));
    if (range.first >= kFlashBlocks)
        return fail("Нет статистики за выбранный интервал!", "Информация", MsgIcon::Information);
    return true;
}

bool PollSession::ReadFlash(const FlashRange& range) {
    Log("Чтение статистики - " + std::to_string(range.count) + " блоков...");
    if (range.bounded)
        Log("!!!Интервал длиннее архива: читается " + std::to_string(range.count + 1) +
            " блоков, весь архив");
    host_.ProgressStart(static_cast<int>(range.count));
    host_.ProgressPosition(0);
    std::uint32_t n = range.first;
    int left = settings_.qCount;
    int sends = 0;
    double minimum = 10000.0, maximum = -10000.0, sum = 0;
    std::array<std::uint8_t, TkvxI7188::kBlockReplySize> block;
    for (std::uint32_t j = 0; j <= range.count;) {
        // The controller numbers its FLASH blocks 0..2047: a wrapped range goes on at 0.
        const std::string number = std::to_string(n % kFlashBlocks);
        bool read = false;
        for (int tries = 0; tries < settings_.modemRetry && !read; ++tries) {
            const auto sent = clock_.Now();
            std::string reply;
            i7188_.SendCommand("DREADFLASH " + number, 5, reply, true, 32);
            reply = TrimText(UpperAscii(reply));
            if (settings_.debug) {
                const double seconds = std::chrono::duration<double>(clock_.Now() - sent).count();
                minimum = std::min(minimum, seconds);
                maximum = std::max(maximum, seconds);
                sum += seconds;
                ++sends;
                Log(">>>DREADFLASH " + number + " : " + FormatSeconds(seconds) + " sec");
            }
            const FlashReply kind = ClassifyFlashReply(reply);
            if (kind == FlashReply::Busy) {
                Log(reply);
                Log(StatusTexts[3]);
                break;
            }
            if (kind != FlashReply::Ok) continue;
            if (settings_.debug) Log(reply);
            i7188_.ReadAuxBuff(block);
            read = i7188_.LastError() == 0 && BlockCrcMatches(block);
        }
        if (!read) {
            const std::string text = "Статистика: Невозможно прочитать блок " + std::to_string(j);
            Log(text);
            if (Reconnect(left)) continue;  // block n again
            HangUp();
            Error(text);
            Close();
            host_.ProgressEnd();
            // What was read so far; stored while still busy, as on success, so that no other
            // session can start on the buffer while the store lets the window handle events.
            host_.StoreImage(buffer_.data(), ImageForm::Dump);
            return false;
        }
        for (std::size_t half = 0; half < 2; ++half) {
            const std::uint8_t* record = block.data() + kArchiveRecordSize * half;
            if (ArchiveDateCheck(ArchiveDateValue(
                    std::span(block).subspan(kArchiveRecordSize * half).first<4>())))
                std::memcpy(buffer_.data() + TkvxI7188::kBlockSize * j + kArchiveRecordSize * half,
                            record, kArchiveRecordSize);
        }
        ++n;
        ++j;
        host_.ProgressPosition(static_cast<int>(j));
        host_.ProcessMessages();
    }
    DebugDump(kArchiveArea, "$stat$.bin");
    if (settings_.debug)
        Log("Stats: Send = " + std::to_string(sends) + " Tmin = " + FormatSeconds(minimum) +
            " Tmax = " + FormatSeconds(maximum) +
            " Tavg = " + FormatSeconds(sends > 0 ? sum / sends : std::nan("")));
    return true;
}

void PollSession::RunIntervalRead() {
    const DateTime now = clock_.LocalNow();
    const auto interval = host_.ChooseInterval(now);
    if (!interval || !IntervalAccepted(*interval, now)) return;
    Log("Чтение статистики за интервал с " + PcDateTimeText(interval->start) + " по " +
        PcDateTimeText(interval->end));
    std::fill(buffer_.begin(), buffer_.end(), 0);
    if (OpenLink() == Step::End || CheckStatus() == Step::End) return;
    if (!ReadCurrentValues()) return;
    FlashRange range;
    if (!ReadInterval(*interval, range)) return;
    if (!ReadFlash(range)) return;
    SetControllerTime();
    HangUp();
    Close();
    host_.ProgressEnd();
    host_.StoreImage(buffer_.data(), ImageForm::Dump);
}

}  // namespace gathor
