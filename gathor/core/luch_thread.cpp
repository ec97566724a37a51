#include "gathor/core/luch_thread.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <exception>

#include "gathor/core/message_log.h"

namespace gathor {
namespace {

constexpr int kBlockTries = 3;
constexpr int kThreadBlocks = 34;  // controller buffer blocks 0..33

const char* Bool(bool value) {
    return value ? "True" : "False";
}

std::string PcText(const DateTime& t) {
    return FormatPcDateTime(t).toStdString();
}

}  // namespace

// The thread's side of the dialogue: log lines go over to the window's log; the modem's waits
// end on a termination request and on the abort flag, which the main window sets when it is
// asked to close; the other waits on termination alone. The failure frame shows for a moment
// when the controller was silent, refused by its status or could not be read; a port or modem
// that failed, or a status reply of line ends only, go without it.
class TLuchThread::Side final : public DialogueSide {
  public:
    explicit Side(TLuchThread& thread) : thread_(thread) {}
    void LogLine(const std::string& text) override { thread_.LogLine(text); }
    bool StopRequested() override { return thread_.Terminated() || thread_.AbortRequested(); }
    bool Wait(int sleeps) override { return thread_.Sleep100(sleeps); }
    void Failed(const Failure& failure) override {
        thread_.ProgressEnd();
        switch (failure.kind) {
            case FailureKind::NoAnswer:
            case FailureKind::DataStatus:
            case FailureKind::Read:
                thread_.FailurePause();
                break;
            default:
                break;
        }
    }

  private:
    TLuchThread& thread_;
};

TLuchThread::TLuchThread(const ComPortEnvironment& port, UiDispatcher& dispatcher,
                         PollTaskTable& table, const Settings& settings, const ProcessFlags& flags,
                         SessionHost& host, std::vector<std::uint8_t>& sharedBuffer)
    : clock_(port.clock),
      dispatcher_(dispatcher),
      table_(table),
      settings_(settings),
      flags_(flags),
      host_(host),
      sharedBuffer_(sharedBuffer),
      port_(port),
      image_(kThreadImageSize, 0),
      side_(std::make_unique<Side>(*this)),
      dialogue_(port_, i7188_, settings_, *side_, ModemControl::Mode::Automatic) {
    if (sharedBuffer_.size() < kImageBufferSize) sharedBuffer_.resize(kImageBufferSize);
}

TLuchThread::~TLuchThread() {
    Terminate();
    WaitFor();
    if (port_.Active()) port_.Close();
}

void TLuchThread::Start() {
    if (thread_.joinable()) return;
    thread_ = std::thread([this] { Execute(); });
}

void TLuchThread::WaitFor() {
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
}

void TLuchThread::Execute() {
    try {
        while (Cycle()) {
        }
    } catch (const std::exception& e) {
        // Nothing may escape a thread; the window still learns why polling ended.
        LogLine(std::string("!!!ОШИБКА: фоновый поток опроса остановлен: ") + e.what());
    }
    if (port_.Active()) port_.Close();
    finished_ = true;
}

bool TLuchThread::LogLine(const std::string& text) {
    if (text.empty()) return true;
    return dispatcher_.RunSync([&] { host_.LogLine(text); }, terminated_);
}

void TLuchThread::Frame(int frame) {
    dispatcher_.RunSync([&] { host_.ShowFrame(frame); }, terminated_);
}

void TLuchThread::ProgressStart(int maximum) {
    dispatcher_.RunSync(
        [&] {
            host_.ProgressStart(maximum);
            host_.ProgressPosition(0);
        },
        terminated_);
}

void TLuchThread::ProgressPosition(int position) {
    dispatcher_.RunSync([&] { host_.ProgressPosition(position); }, terminated_);
}

void TLuchThread::ProgressEnd() {
    dispatcher_.RunSync([&] { host_.ProgressEnd(); }, terminated_);
}

bool TLuchThread::Sleep100(int sleeps) {
    for (int i = 0; i < sleeps; ++i) {
        if (terminated_) return false;
        clock_.Sleep(std::chrono::milliseconds(100));
    }
    return !terminated_;
}

bool TLuchThread::AbortRequested() {
    bool abort = false;
    dispatcher_.RunSync([&] { abort = flags_.abortRequested; }, terminated_);
    return abort;
}

bool TLuchThread::Wait() {
    const int sleeps = std::max(settings_.threadInterval, 0) * 10;
    for (int i = 1; i <= sleeps; ++i) {
        if (!Sleep100(1)) return false;
        if (i % 6 == 0) {
            waitFrame_ = (waitFrame_ + 1) % 4;
            Frame(waitFrame_);
        }
    }
    return !terminated_;
}

void TLuchThread::FailurePause() {
    Frame(kFrameFailed);
    Sleep100(10);
}

void TLuchThread::Fail(PollTask& task) {
    if (task.retry < 255) ++task.retry;
}

bool TLuchThread::Cycle() {
    if (!Wait()) return false;
    const int chosen = FindTask(table_, clock_.LocalNow());
    if (settings_.debug) LogLine("[DEBUG][THREAD]:FindTask = " + std::to_string(chosen));
    if (terminated_) return false;
    if (chosen != 0) {
        PollTask& task = table_.Task(chosen);
        if (settings_.debug) LogTask(task);
        if (Poll(task) == Outcome::Stopped) return false;
    }
    if (terminated_) return false;
    waitFrame_ = kFrameWaitFirst;
    Frame(waitFrame_);
    return true;
}

void TLuchThread::LogTask(const PollTask& task) {
    const std::string stars = "*********************************************";
    LogLine(stars);
    LogLine("[DEBUG][TASK] DeviceId  = " + task.DeviceID);
    LogLine("[DEBUG][TASK] LastGood  = " + (task.LastChecked ? PcText(*task.LastChecked) : ""));
    LogLine("[DEBUG][TASK] NextQuery = " + PcText(task.NextQuery));
    LogLine(std::string("[DEBUG][TASK] Hourly    = ") + Bool(task.hourly));
    LogLine("[DEBUG][TASK] QueryHour = " + std::to_string(task.QueryHour));
    LogLine("[DEBUG][TASK] QueryMin  = " + std::to_string(task.QueryMinute));
    LogLine(std::string("[DEBUG][TASK] UseModem  = ") + Bool(task.useModem));
    LogLine("[DEBUG][TASK] Phone     = " + task.Phone);
    LogLine("[DEBUG][TASK] RetryCnt  = " + std::to_string(task.QueryRetry));
    LogLine("[DEBUG][TASK] Retry     = " + std::to_string(task.retry));
    LogLine(stars);
    LogLine(" ");
}

Outcome TLuchThread::Poll(PollTask& task) {
    LogLine("Опрос прибора №" + task.DeviceID + "...");
    Frame(kFramePolling);
    std::fill(image_.begin(), image_.end(), 0);
    Outcome outcome =
        dialogue_.OpenLink({task.port, task.baud, task.useModem, task.Phone, task.pulse});
    // An open link is not left behind: hung up and closed before the thread ends.
    if (outcome == Outcome::Go && terminated_) outcome = dialogue_.Stop();
    if (outcome == Outcome::Go) outcome = dialogue_.CheckStatus();
    if (outcome == Outcome::Go) outcome = ReadBlocks();
    if (outcome == Outcome::Failed) Fail(task);
    if (outcome != Outcome::Go) return outcome;
    return Store(task);
}

Outcome TLuchThread::ReadBlocks() {
    LogLine("Чтение статистики - 33 блока");
    ProgressStart(kThreadBlocks);
    std::array<std::uint8_t, TkvxI7188::kBlockReplySize> block;
    for (int b = 0; b < kThreadBlocks; ++b) {
        if (terminated_) return dialogue_.Stop();
        if (!dialogue_.ReadBlock(static_cast<std::uint8_t>(b), block, kBlockTries))
            return dialogue_.Fail("Ошибка чтения данных, блок " + std::to_string(b),
                                  {FailureKind::Read, ""});
        std::memcpy(image_.data() + TkvxI7188::kBlockSize * static_cast<std::size_t>(b),
                    block.data(), TkvxI7188::kBlockSize);
        ProgressPosition(b);
    }
    ProgressEnd();
    dialogue_.SetClock(clock_.LocalNow());
    dialogue_.Close();
    return Outcome::Go;
}

Outcome TLuchThread::Store(PollTask& task) {
    // No store runs now, so the shared buffer is the thread's to write.
    std::memcpy(sharedBuffer_.data(), image_.data(), kThreadImageSize);
    if (settings_.debug) WriteDebugDump(*side_, host_.ProgramFolder(), "7188_dump_t.bin", image_);
    if (terminated_) return Outcome::Stopped;
    Frame(kFrameStoring);
    std::string error;
    const bool ran = dispatcher_.RunSync(
        [&] {
            try {
                host_.StoreImage(ImageOf(sharedBuffer_), ImageForm::Polled);
            } catch (const std::exception& e) {
                error = e.what();
            }
        },
        terminated_);
    if (!ran) return Outcome::Stopped;
    if (!error.empty()) {
        // The data may not be in the database: the slot is tried again like a failed poll.
        LogLine("Ошибка БД: " + error);
        Fail(task);
        FailurePause();
        return Outcome::Failed;
    }
    const DateTime now = clock_.LocalNow();
    task.LastChecked = now;
    task.NextQuery = NextSlot(task, now);
    task.retry = 0;
    LogLine("Установка даты и времени следующего опроса ..." + PcText(task.NextQuery));
    return Outcome::Go;
}

}  // namespace gathor
