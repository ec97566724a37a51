#include "gathor/core/luch_thread.h"

#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>

#include "gathor/core/message_log.h"
#include "gathor/link/block_crc.h"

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

// Log lines of the link code (modem dialling, status lines) go over to the window's log.
class TLuchThread::HandoverLog final : public LogSink {
  public:
    explicit HandoverLog(TLuchThread& thread) : thread_(thread) {}
    void LogLine(const std::string& text) override { thread_.LogLine(text); }

  private:
    TLuchThread& thread_;
};

// The modem waits of the thread end on a termination request and on the abort flag, which the
// main window sets when it is asked to close.
class TLuchThread::ModemWatch final : public WaitWatch {
  public:
    explicit ModemWatch(TLuchThread& thread) : thread_(thread) {}
    bool StopRequested() override { return thread_.Terminated() || thread_.AbortRequested(); }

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
      log_(std::make_unique<HandoverLog>(*this)),
      watch_(std::make_unique<ModemWatch>(*this)) {
    if (sharedBuffer_.size() < kImageBufferSize) sharedBuffer_.resize(kImageBufferSize);
    i7188_.SetComPort(&port_);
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

void TLuchThread::HangUpAndClose(const PollTask& task, ModemControl& modem) {
    if (task.useModem) modem.HangUp();
    port_.Close();
}

bool TLuchThread::Cycle() {
    if (!Wait()) return false;
    const int chosen = FindTask(table_, clock_.LocalNow());
    if (settings_.debug) LogLine("[DEBUG][THREAD]:FindTask = " + std::to_string(chosen));
    if (terminated_) return false;
    if (chosen != 0) {
        PollTask& task = table_.Task(chosen);
        if (settings_.debug) LogTask(task);
        if (Poll(task) == Outcome::End) return false;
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

TLuchThread::Outcome TLuchThread::Poll(PollTask& task) {
    LogLine("Опрос прибора №" + task.DeviceID + "...");
    Frame(kFramePolling);
    std::fill(image_.begin(), image_.end(), 0);
    ModemControl modem(port_, *log_, *watch_, {settings_.modemDials, settings_.modemWait},
                       ModemControl::Mode::Automatic);
    for (auto step :
         {&TLuchThread::OpenLink, &TLuchThread::CheckStatus, &TLuchThread::ReadBlocks}) {
        const Outcome outcome = (this->*step)(task, modem);
        if (outcome != Outcome::Stored) return outcome;
    }
    return Store(task);
}

TLuchThread::Outcome TLuchThread::OpenLink(PollTask& task, ModemControl& modem) {
    port_.SetComPort(task.port);
    port_.SetBaudRate(task.baud);
    const std::string number = std::to_string(task.port);
    LogLine("Открытие порта COM" + number + "...");
    if (!port_.Open()) {
        LogLine("Ошибка: Невозможно открыть порт COM" + number + "!");
        Fail(task);
        return Outcome::Failed;
    }
    if (!task.useModem) {
        i7188_.SetTimeout(static_cast<std::uint32_t>(std::max(settings_.serialTimeout, 0)));
        i7188_.SetRepeatCount(static_cast<unsigned>(std::max(settings_.serialRetry, 0)));
        return Outcome::Stored;
    }
    i7188_.SetTimeout(static_cast<std::uint32_t>(std::max(settings_.modemTimeout, 0)));
    i7188_.SetRepeatCount(static_cast<unsigned>(std::max(settings_.modemRetry, 0)));
    const ModemResult reset = modem.ModemReset(task.Phone);
    const ModemResult result =
        reset == ModemResult::Ok ? modem.DialModem(task.Phone, task.pulse) : reset;
    if (result == ModemResult::Ok) return Outcome::Stored;
    if (port_.Active()) port_.Close();
    // A stopped dial ends the thread; the abort flag stops the reset as a failed attempt.
    if (terminated_ || (result == ModemResult::Stopped && reset == ModemResult::Ok))
        return Outcome::End;
    Fail(task);
    return Outcome::Failed;
}

TLuchThread::Outcome TLuchThread::CheckStatus(PollTask& task, ModemControl& modem) {
    // An open link is not left behind: hung up and closed before the thread ends.
    if (terminated_) {
        HangUpAndClose(task, modem);
        return Outcome::End;
    }
    LogLine("Опрос устройства...");
    port_.SendString("", TkvxCustomComPort::kCr);
    if (!Sleep100(10)) {
        HangUpAndClose(task, modem);
        return Outcome::End;
    }
    std::string reply;
    i7188_.SendCommand("getstatus", 1, reply, false, 254);
    const char* noAnswer = "Ошибка - нет ответа устройства [GETSTATUS] ";
    if (reply.empty()) {
        LogLine(noAnswer);
        HangUpAndClose(task, modem);
        Fail(task);
        FailurePause();
        return Outcome::Failed;
    }
    const std::vector<std::string> lines = SplitReplyLines(reply);
    if (lines.empty()) {
        LogLine(noAnswer);
        HangUpAndClose(task, modem);
        Fail(task);
        return Outcome::Failed;
    }
    if (CheckDataStatus(lines, *log_, false) != 0) {
        HangUpAndClose(task, modem);
        Fail(task);
        FailurePause();
        return Outcome::Failed;
    }
    return Outcome::Stored;
}

TLuchThread::Outcome TLuchThread::ReadBlocks(PollTask& task, ModemControl& modem) {
    LogLine("Чтение статистики - 33 блока");
    ProgressStart(kThreadBlocks);
    std::array<std::uint8_t, TkvxI7188::kBlockReplySize> block;
    for (int b = 0; b < kThreadBlocks; ++b) {
        if (terminated_) {
            HangUpAndClose(task, modem);
            return Outcome::End;
        }
        bool read = false;
        for (int tries = 0; tries < kBlockTries && !read; ++tries) {
            i7188_.ReadDataBlock(static_cast<std::uint8_t>(b), block);
            read = i7188_.LastError() == 0 && BlockCrcMatches(block);
        }
        if (!read) {
            LogLine("Ошибка чтения данных, блок " + std::to_string(b));
            ProgressEnd();
            HangUpAndClose(task, modem);
            Fail(task);
            FailurePause();
            return Outcome::Failed;
        }
        std::memcpy(image_.data() + TkvxI7188::kBlockSize * static_cast<std::size_t>(b),
                    block.data(), TkvxI7188::kBlockSize);
        ProgressPosition(b);
    }
    ProgressEnd();
    SetControllerTime();
    HangUpAndClose(task, modem);
    return Outcome::Stored;
}

void TLuchThread::SetControllerTime() {
    const auto [command, reply] = SetControllerClock(i7188_, clock_.LocalNow());
    LogLine(command);
    LogLine(reply);
}

TLuchThread::Outcome TLuchThread::Store(PollTask& task) {
    // No store runs now, so the shared buffer is the thread's to write.
    std::memcpy(sharedBuffer_.data(), image_.data(), kThreadImageSize);
    if (settings_.debug) {
        const std::string path =
            (std::filesystem::path(host_.ProgramFolder()) / "7188_dump_t.bin").string();
        if (SaveBlock(image_, path))
            LogLine("Данные записаны в файл " + path);
        else
            LogLine("!!!ОШИБКА: Невозможно записать файл " + path);
    }
    if (terminated_) return Outcome::End;
    Frame(kFrameStoring);
    std::string error;
    const bool ran = dispatcher_.RunSync(
        [&] {
            try {
                host_.StoreImage(sharedBuffer_.data(), ImageForm::Polled);
            } catch (const std::exception& e) {
                error = e.what();
            }
        },
        terminated_);
    if (!ran) return Outcome::End;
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
    return Outcome::Stored;
}

}  // namespace gathor
