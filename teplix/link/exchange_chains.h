// The meter commands as chains of worker operations, driven on the user-interface side: after
// each worker's done message the frame decides the next worker, a dialog, a document or an
// error box. Dialogs, documents, the progress window and timer 1 are reached through
// ExchangeUi, message boxes through Messages, so a whole chain runs headless.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "teplix/base/platform_names.h"
#include "teplix/current/current_record.h"
#include "teplix/link/exchange_job.h"
#include "teplix/link/port_commands.h"
#include "teplix/link/record_selection.h"
#include "teplix/stats/stat_settings.h"

namespace teplix {

class ExchangeUi {
  public:
    virtual ~ExchangeUi() = default;

    // Dialog 149 "Выберите блоки данных": bit k = "Блок k+1"; nullopt for "Отмена".
    virtual std::optional<unsigned> ChooseBlocks() = 0;
    // Dialog 151 "Выберите диапазон", preset to today - 31 days .. today; nullopt for cancel.
    virtual std::optional<DateRangeChoice> ChooseDateRange(const DateTime& from,
                                                           const DateTime& to) = 0;
    // The progress window: show, hide, step, position, range, text (progress:: codes).
    virtual void Progress(int what, long long value, const std::string& text) = 0;

    virtual void OpenStatistics(const StatSettings& settings,
                                const std::vector<StatRecord>& records) = 0;
    virtual void OpenTechInfo(const CurrentRecord& record) = 0;
    // A new current-values document; returns its title.
    virtual std::string OpenCurrent(const CurrentRecord& record) = 0;
    // Refills the open current-values document of that title; false when there is none.
    virtual bool RefreshCurrent(const std::string& title, const CurrentRecord& record) = 0;
    // Timer 1 of the frame (8000 ms) for cyclic reading.
    virtual void SetCyclicTimer(bool on) = 0;
};

class ExchangeChains {
  public:
    static constexpr int kCyclicPeriodMs = 8000;

    ExchangeChains(PortCommands& port, Messages& messages, ExchangeUi& ui, Clock& clock);
    ~ExchangeChains();  // waits for a running worker after asking it to stop
    ExchangeChains(const ExchangeChains&) = delete;
    ExchangeChains& operator=(const ExchangeChains&) = delete;

    // Menu commands.
    void ReadStatistics();
    void ReadCurrent();
    void ToggleCyclic();
    void ReadTechInfo();
    void MemoryDump();
    void DetectSpeed();
    void SetSpeed(std::uint32_t speed);
    // Timer 1.
    void OnCyclicTimer();
    // Set by a modem command that dialled; the reset ends the connection.
    void SetModemConnection(bool phoneNumberSet);

    // The steps a live read ends in, also entered by the imports: the frame keeps the record
    // (and the settings) as after a read, and the data reach a document (in cyclic reading the
    // refreshed current-values document; statistics sorted by time).
    void CurrentValuesStep(const CurrentRecord& record);
    void StatisticsStep(const CurrentRecord& record, const StatSettings& settings,
                        std::vector<StatRecord> records);

    // The frame's message handler.
    void OnMessage(const ExchangeMessage& message);
    // Drains the queue until no worker runs (the command line and tests). `stop`, asked while
    // waiting, cancels the exchange as closing the progress window does.
    void RunUntilIdle(const std::function<bool()>& stop = {});

    MessageQueue& Queue() { return queue_; }
    ExchangeJob& Job() { return job_; }
    void SetOutputDir(std::string dir) { job_.outputDir = std::move(dir); }
    void SetDumpFile(std::string path) { job_.dumpFile = std::move(path); }

    bool Busy() const { return busy_; }
    bool Cyclic() const { return cyclic_; }
    bool WorkerRunning() const { return workerRunning_; }
    MeterType Type() const { return meterType_; }
    int BlockIndex() const { return blockIndex_; }
    const std::vector<StatRecord>& Records() const { return records_; }

    // Lowest chosen block at or above the block index (types 3 and 4).
    bool NextBlock();
    void ResetExchange();

  private:
    bool StartChain(bool cyclicTick = false);
    void StartCurrentChain(bool cyclicTick);
    void StartWorker(WorkerProc proc);
    void StartCurrentRead();
    void OnDone(int operation, bool ok);
    void OnTypeDetected();
    void OnCurrentRead();
    // The current-values document: new, or in cyclic reading the refreshed one (new the first
    // time); false when the refreshed window has been closed.
    bool ShowCurrent();
    void ArchiveStep();
    void OnRecordsRead();
    void OnCancel();
    // The record array of a statistics read, once handed on, failed or cancelled.
    void FreeRecords();
    // Multi-block loop: the next chosen block, or the end of the chain.
    void MoveToNextBlock(bool statistics, bool technical);
    void EndChain();
    void StopCyclic();
    bool BlockAbsent() const;
    void ShowProgress(int what, long long value = 0, const std::string& text = {});

    PortCommands& port_;
    Messages& messages_;
    ExchangeUi& ui_;
    Clock& clock_;

    MessageQueue queue_;
    std::mutex lock_;  // the frame's exchange lock, held by a worker for its whole run
    ExchangeJob job_;
    std::thread worker_;
    bool workerRunning_ = false;

    bool busy_ = false;
    bool statisticsMode_ = false;
    bool technicalMode_ = false;
    bool speedMode_ = false;
    bool cyclic_ = false;
    bool continuing_ = false;
    bool multiBlock_ = false;
    MeterType meterType_ = MeterType::Type1;
    unsigned blockMask_ = 0;
    int blockIndex_ = 0;
    std::uint32_t requestedSpeed_ = 0;
    std::string cyclicTitle_;
    bool modemConnection_ = false;
    bool phoneNumberSet_ = false;

    CurrentRecord current_;
    std::vector<HeaderEntry> headers_;
    StatSettings settings_;
    std::vector<StatRecord> records_;
};

}  // namespace teplix
