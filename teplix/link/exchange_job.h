// One unit of meter work run in a worker thread: the job record the frame hands to a worker,
// the header entries of the type 1 archive, and the worker procedures.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "teplix/base/platform_names.h"
#include "teplix/current/current_record.h"
#include "teplix/link/exchange_messages.h"
#include "teplix/link/meter_protocol.h"
#include "teplix/stats/stat_record.h"

namespace teplix {

class CMeterPort;

// The first four bytes of one hourly record (BCD hour, day, month, year) and where it lives.
struct HeaderEntry {
    static constexpr std::uint32_t kTimerRecord1 = 0xFFFE;  // timer address 1536
    static constexpr std::uint32_t kTimerRecord2 = 0xFFFF;  // timer address 1664
    static constexpr std::size_t kTableSize = 4098;         // 64 sectors of 64, plus 2

    std::array<std::uint8_t, 4> head{};
    std::uint32_t index = 0;
    bool selected = false;
};

struct ExchangeJob {
    MessageQueue* window = nullptr;
    CMeterPort* port = nullptr;
    std::mutex* lock = nullptr;
    Clock* clock = nullptr;
    // Folder of "statout.bin" and "memout.bin": the current directory unless set.
    std::string outputDir = ".";
    // The memory dump's file when not "memout.bin" (a command line's output, which may be a
    // device or a pipe and is then written into directly).
    std::string dumpFile;

    // in: requested speed or data block index; out: speed found, entries or records read
    std::atomic<int> number{0};
    // out of type detection; in to the block readers
    std::atomic<MeterType> meterType{MeterType::None};
    std::atomic<bool> cancel{false};
    std::atomic<bool> done{true};

    CurrentRecord* current = nullptr;             // target of the current-values readers
    std::array<std::uint8_t, 240> blockA{};       // raw block A of the last current read
    std::vector<HeaderEntry>* headers = nullptr;  // target of the scan, input of the reader
    std::vector<StatRecord>* records = nullptr;   // sized by the frame before the start
};

using WorkerProc = void (*)(ExchangeJob&);

void DetectTypeJob(ExchangeJob& job);
void DetectSpeedJob(ExchangeJob& job);
void SetSpeedJob(ExchangeJob& job);
void ReadCurrentJob(ExchangeJob& job);
void ReadBlockCurrentJob(ExchangeJob& job);
void ReadHeadersJob(ExchangeJob& job);
void ReadSelectedRecordsJob(ExchangeJob& job);
void ReadArchiveJob(ExchangeJob& job);
void DumpMemoryJob(ExchangeJob& job);

}  // namespace teplix
