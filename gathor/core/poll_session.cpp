#include "gathor/core/poll_session.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

#include "gathor/core/poll_task.h"
#include "gathor/link/archive_date.h"
#include "gathor/link/baud_rates.h"

namespace gathor {
namespace {

constexpr std::size_t kPolledClear = 65536;
constexpr std::size_t kArchiveArea = 0x80000;  // 2048 FLASH blocks of two records
constexpr std::size_t kBlockSize = TkvxI7188::kBlockSize;
constexpr int kBlockTries = 3;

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

std::string PcDateTimeText(const DateTime& t) {
    if (t.hour == 0 && t.minute == 0 && t.second == 0) {
        char text[16];
        std::snprintf(text, sizeof text, "%02d.%02d.%04d", t.day, t.month, t.year);
        return text;
    }
    return t.ToString();
}

// The session's side of the dialogue: the window handles its events (the stop button) at every
// sleep, the abort flag ends the modem's waits, and a failure is told in a message box.
class PollSession::Side final : public DialogueSide {
  public:
    Side(SessionHost& host, OperatingState& state, Clock& clock)
        : host_(host), state_(state), clock_(clock) {}

    void LogLine(const std::string& text) override { host_.LogLine(text); }
    bool StopRequested() override {
        host_.ProcessMessages();
        return state_.Flags().abortRequested;
    }
    void Idle() override { host_.ProcessMessages(); }
    bool Wait(int sleeps) override {
        for (int i = 0; i < sleeps; ++i) {
            clock_.Sleep(std::chrono::milliseconds(100));
            host_.ProcessMessages();
        }
        return true;
    }
    void Failed(const Failure& failure) override {
        host_.ProgressEnd();
        if (!failure.message.empty())
            host_.ShowMessage(failure.message, failure.caption, failure.icon);
    }

  private:
    SessionHost& host_;
    OperatingState& state_;
    Clock& clock_;
};

PollSession::PollSession(TkvxComPort& port, TkvxI7188& i7188, Settings& settings,
                         OperatingState& state, SessionHost& host, Clock& clock,
                         std::vector<std::uint8_t>& buffer)
    : settings_(settings),
      state_(state),
      host_(host),
      clock_(clock),
      buffer_(buffer),
      side_(std::make_unique<Side>(host, state, clock)),
      dialogue_(port, i7188, settings, *side_, ModemControl::Mode::Session) {
    if (buffer_.size() < kImageBufferSize) buffer_.resize(kImageBufferSize);
}

PollSession::~PollSession() = default;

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

Outcome PollSession::OpenLink() {
    return dialogue_.OpenLink({settings_.port, BaudRateOfIndex(settings_.baud), settings_.useModem,
                               settings_.phone.toStdString(), settings_.pulse});
}

// The stop button, looked at before each read: the session ends with the link closed.
bool PollSession::Stopped() {
    if (!side_->StopRequested()) return false;
    dialogue_.Stop();
    return true;
}

void PollSession::ReadFailed(const std::string& text) {
    dialogue_.Fail("", {FailureKind::Read, text});
}

// The tail of a good read: the controller's clock set, the link closed.
void PollSession::Finish() {
    dialogue_.SetClock(clock_.LocalNow());
    dialogue_.Close();
}

void PollSession::RunManualPoll() {
    std::memset(buffer_.data(), 0, kPolledClear);
    if (OpenLink() != Outcome::Go || dialogue_.CheckStatus() != Outcome::Go) return;
    Log("Чтение статистики - 33 блока");
    // Blocks 0..32 in nine reads: eight of four blocks, then block 32, which holds the two
    // newest archive records (the records lie in blocks 9 to 32).
    constexpr int kReads = 9;
    host_.ProgressStart(kReads - 1);
    host_.ProgressPosition(0);
    for (int d = 0; d < kReads; ++d) {
        if (Stopped()) return;
        const std::size_t count = d < kReads - 1 ? 4 : 1;
        // The blocks and their checksum straight into place; the next read covers the
        // checksum with its data.
        const auto reply =
            std::span(buffer_).subspan(4 * kBlockSize * d, count * kBlockSize + kCrcSize);
        if (!dialogue_.ReadBlocks(static_cast<std::uint8_t>(4 * d),
                                  static_cast<std::uint8_t>(count), reply, 1)) {
            const std::string text = "Ошибка чтения данных, блок " + std::to_string(d);
            Log(text);
            ReadFailed(text);
            return;
        }
        host_.ProgressPosition(d);
    }
    Finish();
    if (settings_.debug)
        WriteDebugDump(host_, host_.ProgramFolder(), "7188_dump.bin",
                       std::span(buffer_).first(kPolledClear));
    host_.ProgressEnd();
    host_.StoreImage(ImageOf(buffer_), ImageForm::Polled);
}

bool PollSession::Reconnect(int& left) {
    if (left <= 0) return false;
    --left;
    if (!settings_.useModem) return true;
    dialogue_.HangUp();
    Log("Восстановление связи: попытка " + std::to_string(settings_.qCount - left) + " из " +
        std::to_string(settings_.qCount));
    // A redial that failed has closed the port: no read can succeed any more, so the
    // reconnects left would only spend minutes dialling a closed port.
    return dialogue_.Redial();
}

bool PollSession::ReadCurrentValues() {
    Log("Чтение текущих - 8 блоков");
    host_.ProgressStart(8);
    host_.ProgressPosition(0);
    int left = settings_.qCount;
    std::array<std::uint8_t, TkvxI7188::kBlockReplySize> block;
    for (int b = 1; b <= 8;) {
        if (Stopped()) return false;
        if (!dialogue_.ReadBlock(static_cast<std::uint8_t>(b), block, kBlockTries)) {
            const std::string text = "Невозможно прочитать данные, блок " + std::to_string(b);
            Log(text);
            if (Reconnect(left)) continue;  // the same block again
            ReadFailed(text);
            return false;
        }
        std::memcpy(buffer_.data() + kArchiveArea + kBlockSize * (b - 1), block.data(), kBlockSize);
        host_.ProgressPosition(b);
        host_.ProcessMessages();
        ++b;
    }
    return true;
}

std::optional<FlashRange> PollSession::ReadInterval(const DateInterval& interval) {
    Log("Запрос информации о наличии статистики за период");
    // The end date stands for its whole day: up to its last hourly record.
    DateTime end = interval.end;
    end.hour = 23;
    const auto records = dialogue_.ReadInterval(interval.start, end, kBlockTries);
    if (!records) {
        const char* text = "Ошибка чтения интервала дат";
        dialogue_.Fail(text, {FailureKind::Read, text});
        return std::nullopt;
    }
    const FlashRange range = FlashRangeOf(records->first, records->second);
    if (range.first >= kFlashBlocks) {
        const char* text = "Нет статистики за выбранный интервал!";
        dialogue_.Fail(text, {FailureKind::NoRecords, text, "Информация", MsgIcon::Information});
        return std::nullopt;
    }
    return range;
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
    FlashTimes times;
    std::array<std::uint8_t, TkvxI7188::kBlockReplySize> block;
    for (std::uint32_t j = 0; j <= range.count;) {
        // The controller numbers its FLASH blocks 0..2047: a wrapped range goes on at 0.
        if (!dialogue_.ReadFlashBlock(n % kFlashBlocks, block, settings_.modemRetry,
                                      settings_.debug ? &times : nullptr)) {
            const std::string text = "Статистика: Невозможно прочитать блок " + std::to_string(j);
            Log(text);
            if (Reconnect(left)) continue;  // block n again
            ReadFailed(text);
            // What was read so far; stored while still busy, as on success, so that no other
            // session can start on the buffer while the store lets the window handle events.
            host_.StoreImage(ImageOf(buffer_), ImageForm::Dump);
            return false;
        }
        for (std::size_t half = 0; half < 2; ++half) {
            const auto record =
                std::span(block).subspan(kArchiveRecordSize * half, kArchiveRecordSize);
            if (ArchiveDateCheck(ArchiveDateValue(record.first<4>())))
                std::copy(record.begin(), record.end(),
                          buffer_.begin() + static_cast<std::ptrdiff_t>(kBlockSize * j +
                                                                        kArchiveRecordSize * half));
        }
        ++n;
        ++j;
        host_.ProgressPosition(static_cast<int>(j));
        host_.ProcessMessages();
    }
    if (settings_.debug) {
        WriteDebugDump(host_, host_.ProgramFolder(), "$stat$.bin",
                       std::span(buffer_).first(kArchiveArea));
        Log(times.Line());
    }
    return true;
}

void PollSession::RunIntervalRead() {
    const DateTime now = clock_.LocalNow();
    const auto interval = host_.ChooseInterval(now);
    if (!interval || !IntervalAccepted(*interval, now)) return;
    Log("Чтение статистики за интервал с " + PcDateTimeText(interval->start) + " по " +
        PcDateTimeText(interval->end));
    std::fill(buffer_.begin(), buffer_.end(), 0);
    if (OpenLink() != Outcome::Go || dialogue_.CheckStatus() != Outcome::Go) return;
    if (!ReadCurrentValues()) return;
    const auto range = ReadInterval(*interval);
    if (!range || !ReadFlash(*range)) return;
    Finish();
    host_.ProgressEnd();
    host_.StoreImage(ImageOf(buffer_), ImageForm::Dump);
}

}  // namespace gathor
