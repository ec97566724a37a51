#include "teplix/link/exchange_chains.h"

#include <chrono>

#include "teplix/link/meter_protocol.h"

namespace teplix {
namespace {
constexpr const char* kNoPort = "Порт не инициализирован!";
}

ExchangeChains::ExchangeChains(PortCommands& port, Messages& messages, ExchangeUi& ui, Clock& clock)
    : port_(port), messages_(messages), ui_(ui), clock_(clock) {
    job_.window = &queue_;
    job_.port = &port_.Port();
    job_.lock = &lock_;
    job_.clock = &clock_;
    job_.current = &current_;
    job_.headers = &headers_;
    job_.records = &records_;
    headers_.reserve(HeaderEntry::kTableSize);
    port_.SetBusyQuery([this] { return busy_; });
}

ExchangeChains::~ExchangeChains() {
    job_.cancel = true;
    if (worker_.joinable()) worker_.join();
    port_.SetBusyQuery(nullptr);
}

void ExchangeChains::ShowProgress(int what, long long value, const std::string& text) {
    if (!cyclic_) ui_.Progress(what, value, text);
}

void ExchangeChains::StartWorker(WorkerProc proc) {
    if (worker_.joinable()) worker_.join();
    job_.cancel = false;
    job_.done = false;
    workerRunning_ = true;
    worker_ = std::thread(proc, std::ref(job_));
}

bool ExchangeChains::StartChain(bool cyclicTick) {
    // One chain at a time (the menu disables the commands meanwhile). Cyclic reading keeps the
    // port between its ticks, so then only a tick may start a chain.
    if (workerRunning_ || (busy_ && !cyclicTick)) return false;
    if (!port_.PortOpen()) {
        messages_.Show(kNoPort, MsgIcon::Error);
        return false;
    }
    ShowProgress(progress::kShow);
    busy_ = true;
    return true;
}

void ExchangeChains::ReadStatistics() {
    if (!StartChain()) return;
    continuing_ = false;
    blockIndex_ = 0;
    statisticsMode_ = true;
    StartWorker(DetectTypeJob);
}

void ExchangeChains::ReadCurrent() {
    StartCurrentChain(false);
}

void ExchangeChains::StartCurrentChain(bool cyclicTick) {
    if (!StartChain(cyclicTick)) return;
    continuing_ = false;
    blockIndex_ = 0;
    StartWorker(DetectTypeJob);
}

void ExchangeChains::ReadTechInfo() {
    if (!StartChain()) return;
    continuing_ = false;
    blockIndex_ = 0;
    technicalMode_ = true;
    StartWorker(DetectTypeJob);
}

void ExchangeChains::ToggleCyclic() {
    if (cyclic_) {
        StopCyclic();
        return;
    }
    if (busy_) return;
    if (!port_.PortOpen()) {
        messages_.Show(kNoPort, MsgIcon::Error);
        return;
    }
    cyclic_ = true;
    ReadCurrent();
    ui_.SetCyclicTimer(true);
}

void ExchangeChains::OnCyclicTimer() {
    if (!cyclic_ || workerRunning_) return;
    StartCurrentChain(true);
}

void ExchangeChains::StopCyclic() {
    ui_.SetCyclicTimer(false);
    if (workerRunning_) {
        // A read is under way: it ends at its next cancel test, its result unused.
        job_.cancel = true;
        worker_.join();
        workerRunning_ = false;
        queue_.Clear();
    }
    ResetExchange();
}

void ExchangeChains::MemoryDump() {
    if (!StartChain()) return;
    StartWorker(DumpMemoryJob);
}

void ExchangeChains::DetectSpeed() {
    if (!StartChain()) return;
    StartWorker(DetectSpeedJob);
}

void ExchangeChains::SetSpeed(std::uint32_t speed) {
    if (busy_) return;
    if (messages_.Show("Установить скорость в приборе?", MsgIcon::Question, MsgButtons::OkCancel) !=
        MsgAnswer::Ok) {
        port_.ApplyBaud(speed);
        return;
    }
    requestedSpeed_ = speed;
    if (!StartChain()) return;
    speedMode_ = true;
    StartWorker(DetectTypeJob);
}

void ExchangeChains::SetModemConnection(bool phoneNumberSet) {
    modemConnection_ = true;
    phoneNumberSet_ = phoneNumberSet;
}

void ExchangeChains::ResetExchange() {
    busy_ = statisticsMode_ = technicalMode_ = speedMode_ = cyclic_ = continuing_ = multiBlock_ =
        false;
    cyclicTitle_.clear();
    ShowProgress(progress::kHide);
    if (modemConnection_) {
        clock_.Sleep(Clock::Millis(phoneNumberSet_ ? 1000 : 500));
        modemConnection_ = false;
    }
}

bool ExchangeChains::NextBlock() {
    if (blockMask_ == 0 || !HasSeveralBlocks(meterType_)) return false;
    for (; blockIndex_ < 4; ++blockIndex_)
        if (blockMask_ & (1u << blockIndex_)) return true;
    return false;
}

bool ExchangeChains::BlockAbsent() const {
    return multiBlock_ && job_.blockA[meter_map::kAbsentMarkAt] == 0xFF;
}

void ExchangeChains::OnMessage(const ExchangeMessage& message) {
    switch (message.id) {
        case WM_EXCHANGE_PROGRESS:
            ShowProgress(message.wParam, message.lParam, message.text);
            break;
        case WM_EXCHANGE_DONE:
            if (worker_.joinable()) worker_.join();
            workerRunning_ = false;
            OnDone(message.wParam, message.lParam != 0);
            break;
        case WM_EXCHANGE_CANCEL:
            OnCancel();
            break;
        default:
            break;
    }
}

void ExchangeChains::RunUntilIdle(const std::function<bool()>& stop) {
    while (workerRunning_) {
        if (stop && stop()) {
            OnCancel();
            break;
        }
        if (std::optional<ExchangeMessage> m = queue_.WaitTake(std::chrono::milliseconds(200))) {
            OnMessage(*m);
            continue;
        }
        // Done is set after the last message is posted: an empty queue now means the worker
        // ended without a done message, as a cancelled worker does.
        if (job_.done) {
            if (std::optional<ExchangeMessage> m = queue_.TryTake())
                OnMessage(*m);
            else
                OnCancel();
        }
    }
    while (std::optional<ExchangeMessage> m = queue_.TryTake()) OnMessage(*m);
}

void ExchangeChains::OnCancel() {
    if (!workerRunning_) return;
    job_.cancel = true;
    if (worker_.joinable()) worker_.join();
    workerRunning_ = false;
    // Whatever the stopped worker still posted belongs to a chain that no longer exists.
    queue_.Clear();
    if (cyclic_) ui_.SetCyclicTimer(false);
    ResetExchange();
    FreeRecords();
}

void ExchangeChains::FreeRecords() {
    records_.clear();
    records_.shrink_to_fit();
}

void ExchangeChains::OnDone(int operation, bool ok) {
    if (!ok) {
        // Any failure ends cyclic reading, so the timer never outlives the mode.
        if (cyclic_) ui_.SetCyclicTimer(false);
        ResetExchange();
        FreeRecords();
        messages_.Show(ExchangeFailureText(operation), MsgIcon::Error);
        return;
    }
    switch (operation) {
        case exchange_op::kDeviceType:
            OnTypeDetected();
            break;
        case exchange_op::kCurrent:
            OnCurrentRead();
            break;
        case exchange_op::kHeaders:
            ArchiveStep();
            break;
        case exchange_op::kRecords:
            OnRecordsRead();
            break;
        case exchange_op::kDump:
            ResetExchange();
            break;
        case exchange_op::kSpeed:
            ResetExchange();
            port_.ApplyBaud(static_cast<std::uint32_t>(job_.number.load()));
            break;
        default:
            ResetExchange();
            break;
    }
}

void ExchangeChains::OnTypeDetected() {
    if (speedMode_) {
        if (job_.meterType == MeterType::Type1) {
            job_.number = static_cast<int>(requestedSpeed_);
            StartWorker(SetSpeedJob);
        } else {
            ResetExchange();
            messages_.Show("Ошибка установки скорости для\r\nподключенного устройства",
                           MsgIcon::None);
        }
        return;
    }
    if (!continuing_) {
        meterType_ = job_.meterType;
        if (HasSeveralBlocks(meterType_)) {
            const std::optional<unsigned> mask = ui_.ChooseBlocks();
            blockMask_ = mask.value_or(0) & 0x0F;
            blockIndex_ = 0;
            if (blockMask_ == 0 || !NextBlock()) {
                ResetExchange();
                return;
            }
            multiBlock_ = true;
        }
    }
    StartCurrentRead();
}

void ExchangeChains::StartCurrentRead() {
    if (meterType_ == MeterType::Type1) {
        StartWorker(ReadCurrentJob);
        return;
    }
    job_.meterType = meterType_;
    job_.number = blockIndex_;
    StartWorker(ReadBlockCurrentJob);
}

void ExchangeChains::EndChain() {
    // Cyclic reading keeps the chain's state (busy stays set) until it is stopped.
    if (cyclic_) return;
    ResetExchange();
}

void ExchangeChains::MoveToNextBlock(bool statistics, bool technical) {
    ++blockIndex_;
    if (NextBlock()) {
        continuing_ = true;
        statisticsMode_ = statistics;
        technicalMode_ = technical;
        StartCurrentRead();
        return;
    }
    EndChain();
}

void ExchangeChains::OnCurrentRead() {
    const bool absent = BlockAbsent();
    if (statisticsMode_) {
        statisticsMode_ = false;
        settings_ = StatSettingsFromCurrent(
            std::span<const std::uint8_t, kCurrentRecordSize>(current_.bytes));
        if (meterType_ == MeterType::Type1) {
            headers_.clear();
            StartWorker(ReadHeadersJob);
        } else {
            ArchiveStep();
        }
        return;
    }
    if (technicalMode_) {
        if (!absent) ui_.OpenTechInfo(current_);
        if (multiBlock_)
            MoveToNextBlock(false, true);
        else
            ResetExchange();
        return;
    }
    if (!absent && !ShowCurrent()) {
        // The user closed the refreshed window: cyclic reading ends.
        StopCyclic();
        return;
    }
    if (multiBlock_)
        MoveToNextBlock(false, false);
    else
        EndChain();
}

bool ExchangeChains::ShowCurrent() {
    if (!cyclic_) {
        ui_.OpenCurrent(current_);
        return true;
    }
    if (ui_.RefreshCurrent(cyclicTitle_, current_)) return true;
    if (!cyclicTitle_.empty()) return false;
    cyclicTitle_ = ui_.OpenCurrent(current_);
    return true;
}

void ExchangeChains::CurrentValuesStep(const CurrentRecord& record) {
    current_ = record;
    // An import while the refreshed window is gone still shows what it read.
    if (!ShowCurrent()) ui_.OpenCurrent(current_);
}

void ExchangeChains::StatisticsStep(const CurrentRecord& record, const StatSettings& settings,
                                    std::vector<StatRecord> records) {
    current_ = record;
    settings_ = settings;
    SortByTime(records, records.size());
    ui_.OpenStatistics(settings_, records);
}

void ExchangeChains::ArchiveStep() {
    if (BlockAbsent()) {
        MoveToNextBlock(true, false);
        return;
    }
    std::size_t size = 0;
    if (meterType_ == MeterType::Type1) {
        const DateTime today = clock_.LocalNow().StartOfDay();
        const std::optional<DateRangeChoice> choice =
            ui_.ChooseDateRange(today.AddDays(-31), today);
        if (!choice) {
            ResetExchange();
            return;
        }
        const int selected = SelectByDateRange(headers_, *choice);
        if (selected == 0) {
            ResetExchange();
            messages_.Show("Статистики в выбранном диапазоне нет.", MsgIcon::Warning);
            return;
        }
        job_.number = selected;
        size = static_cast<std::size_t>(selected);
    } else {
        size = meter_map::ArchiveCapacity(meterType_) + 2;
    }
    records_.assign(size, StatRecord{});
    if (meterType_ == MeterType::Type1) {
        StartWorker(ReadSelectedRecordsJob);
    } else {
        job_.number = blockIndex_;
        job_.meterType = meterType_;
        StartWorker(ReadArchiveJob);
    }
}

void ExchangeChains::OnRecordsRead() {
    const std::size_t count =
        std::min<std::size_t>(static_cast<std::size_t>(job_.number.load()), records_.size());
    if (count > 0) {
        SortByTime(records_, count);
        records_.resize(count);
        ui_.OpenStatistics(settings_, records_);
    }
    FreeRecords();
    if (count == 0 && !multiBlock_) {
        ResetExchange();
        messages_.Show("Статистики в приборе нет!", MsgIcon::Error);
        return;
    }
    if (multiBlock_)
        MoveToNextBlock(true, false);
    else
        ResetExchange();
}

}  // namespace teplix
