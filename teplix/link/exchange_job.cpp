#include "teplix/link/exchange_job.h"

#include <QString>
#include <algorithm>
#include <cstdio>
#include <span>

#include "teplix/link/meter_port.h"
#include "teplix/link/meter_protocol.h"
#include "teplix/stats/archive_record.h"

namespace teplix {
namespace {

using namespace meter_map;

// The frame every worker follows: done cleared and the lock held for the whole run; progress
// and the final result posted; on leaving, the lock released and done set.
class JobFrame {
  public:
    explicit JobFrame(ExchangeJob& job) : job_(job) {
        job_.done = false;
        job_.lock->lock();
    }
    ~JobFrame() {
        job_.lock->unlock();
        job_.done = true;
    }
    JobFrame(const JobFrame&) = delete;
    JobFrame& operator=(const JobFrame&) = delete;

    void Post(int wParam, long long lParam, std::string text = {}) {
        job_.window->Post({WM_EXCHANGE_PROGRESS, wParam, lParam, std::move(text)});
    }
    void Begin(long long range, std::string text) {
        Post(progress::kPosition, 0);
        Post(progress::kRange, range);
        Post(progress::kText, 0, std::move(text));
    }
    void Step() { Post(progress::kStep, 0); }
    bool Cancelled() const { return job_.cancel; }
    // Posts the result; returns ok so that workers can end with "return Done(...)".
    bool Done(int operation, bool ok) {
        job_.window->Post({WM_EXCHANGE_DONE, operation, ok ? 1 : 0, {}});
        return ok;
    }

  private:
    ExchangeJob& job_;
};

// A side file of the read ("statout.bin", "memout.bin") written through a save file: a
// cancelled or failed run never leaves half a file where a previous one was.
class OutputFile {
  public:
    OutputFile(const QString& path, SpecialTarget special) : file_(path, special) { file_.Open(); }
    bool IsOpen() const { return file_.isOpen(); }
    // False once a write has failed; the file is then never put in place.
    bool Append(const std::uint8_t* data, std::size_t size) {
        const auto n = static_cast<qint64>(size);
        return IsOpen() && file_.write(reinterpret_cast<const char*>(data), n) == n;
    }
    bool Commit() { return IsOpen() && file_.Commit(); }

  private:
    SaveFile file_;
};

QString OutputPath(const ExchangeJob& job, const char* name) {
    return QString::fromStdString(job.outputDir) + "/" + name;
}

std::string Format(const char* pattern, int a, int b = 0) {
    char text[128];
    std::snprintf(text, sizeof text, pattern, a, b);
    return text;
}

StatRecord Convert(const std::uint8_t* record) {
    return ConvertArchiveRecord(
        std::span<const std::uint8_t, kArchiveRecordSize>(record, kArchiveRecordSize));
}

void Decode(ExchangeJob& job, const std::uint8_t* blockC) {
    *job.current = DecodeCurrent(std::span<const std::uint8_t, kBlockASize>(job.blockA),
                                 std::span<const std::uint8_t, kBlockCSize>(blockC, kBlockCSize));
}

}  // namespace

void DetectTypeJob(ExchangeJob& job) {
    JobFrame frame(job);
    frame.Begin(2, "Определение типа устройства...");
    const MeterType type = IdentifyDevice(*job.port);
    job.meterType = type;
    if (frame.Cancelled()) return;
    frame.Done(exchange_op::kDeviceType, type != MeterType::None);
}

void DetectSpeedJob(ExchangeJob& job) {
    JobFrame frame(job);
    frame.Begin(3, "Определение скорости обмена...");
    const std::uint32_t before = job.port->Speed();
    std::uint32_t found = 0;
    for (const std::uint32_t speed : kDetectableSpeeds) {
        job.port->SetBaud(speed);
        std::uint8_t probe = 0;
        const bool answered = job.port->ReadFlash(&probe, 0, 1);
        if (frame.Cancelled()) {
            job.port->SetBaud(before);
            return;
        }
        frame.Step();
        if (answered) {
            found = speed;
            break;
        }
    }
    // No speed answered: the port goes back to the speed the frame shows and keeps.
    if (found == 0) job.port->SetBaud(before);
    job.number = static_cast<int>(found);
    frame.Done(exchange_op::kSpeed, found != 0);
}

void SetSpeedJob(ExchangeJob& job) {
    JobFrame frame(job);
    frame.Begin(1, "Установка скорости обмена...");
    const std::uint8_t code = SpeedCode(static_cast<std::uint32_t>(job.number.load()));
    if (!job.port->WriteTimer(&code, kSpeedCode, 1)) {
        frame.Done(exchange_op::kSpeedWrite, false);
        return;
    }
    if (frame.Cancelled()) return;
    frame.Step();
    frame.Done(exchange_op::kSpeed, true);
}

void ReadCurrentJob(ExchangeJob& job) {
    JobFrame frame(job);
    frame.Begin(2, "Чтение текущих...");
    CMeterPort& port = *job.port;
    const Clock::Millis pause(1000);
    std::uint8_t probe = 0;
    std::uint8_t overlay[kOverlaySize];
    std::uint8_t blockC[kBlockCSize];
    if (!port.ReadArea2(&probe, 0, 1)) return (void)frame.Done(exchange_op::kCurrent, false);
    job.clock->Sleep(pause);
    if (!port.ReadTimer(job.blockA.data(), kBlockA, kBlockASize))
        return (void)frame.Done(exchange_op::kCurrent, false);
    job.clock->Sleep(pause);
    if (!port.ReadTimer(overlay, kBlockAOverlay, kOverlaySize))
        return (void)frame.Done(exchange_op::kCurrent, false);
    std::copy(overlay, overlay + kOverlaySize, job.blockA.begin() + kOverlayAt);
    job.clock->Sleep(pause);
    if (frame.Cancelled()) return;
    frame.Step();
    if (!port.ReadTimer(blockC, kBlockC, kBlockCSize))
        return (void)frame.Done(exchange_op::kCurrent, false);
    Decode(job, blockC);
    frame.Done(exchange_op::kCurrent, true);
}

void ReadBlockCurrentJob(ExchangeJob& job) {
    JobFrame frame(job);
    frame.Begin(2, "Чтение текущих...");
    CMeterPort& port = *job.port;
    const std::uint32_t base = BlockBase(job.meterType, job.number);
    std::uint8_t overlay[kOverlaySize];
    std::uint8_t blockC[kBlockCSize];
    if (!port.ReadFlash(job.blockA.data(), base + kBlockA, kBlockASize))
        return (void)frame.Done(exchange_op::kCurrent, false);
    if (frame.Cancelled()) return;
    if (!port.ReadFlash(overlay, base + kBlockAOverlay, kOverlaySize))
        return (void)frame.Done(exchange_op::kCurrent, false);
    std::copy(overlay, overlay + kOverlaySize, job.blockA.begin() + kOverlayAt);
    frame.Step();
    if (!port.ReadFlash(blockC, base + kBlockC, kBlockCSize))
        return (void)frame.Done(exchange_op::kCurrent, false);
    Decode(job, blockC);
    frame.Done(exchange_op::kCurrent, true);
}

void ReadHeadersJob(ExchangeJob& job) {
    JobFrame frame(job);
    frame.Begin(65, "Чтение заголовков...");
    CMeterPort& port = *job.port;
    std::vector<HeaderEntry>& table = *job.headers;
    table.clear();
    std::uint8_t heads[256];
    for (std::uint32_t s = 0; s < kSectors; ++s) {
        if (frame.Cancelled()) return;
        if (!port.ReadSectorHeaders(heads, s * kSectorSize))
            return (void)frame.Done(exchange_op::kHeaders, false);
        frame.Step();
        std::size_t used = 0;
        while (used < sizeof heads && heads[used] != 0xFF) ++used;
        for (std::size_t k = 0; k < used / 4; ++k) {
            HeaderEntry entry;
            std::copy(heads + 4 * k, heads + 4 * k + 4, entry.head.begin());
            entry.index = static_cast<std::uint32_t>(64 * s + k);
            table.push_back(entry);
        }
        if (used < sizeof heads) break;
    }
    job.number = static_cast<int>(table.size());

    std::uint8_t rawCount = 0;
    if (!port.ReadTimer(&rawCount, kTimerRecordCount, 1))
        return (void)frame.Done(exchange_op::kHeaders, false);
    frame.Step();
    const int count = TimerRecordCount(rawCount);
    if (count == 0) return (void)frame.Done(exchange_op::kHeaders, true);
    if (frame.Cancelled()) return;
    const std::pair<std::uint16_t, std::uint32_t> timerRecords[] = {
        {kTimerRecord1, HeaderEntry::kTimerRecord1}, {kTimerRecord2, HeaderEntry::kTimerRecord2}};
    for (int i = 0; i < count; ++i) {
        HeaderEntry entry;
        // A failed timer-record read is reported as a statistics read error.
        if (!port.ReadTimer(entry.head.data(), timerRecords[i].first, 4))
            return (void)frame.Done(exchange_op::kRecords, false);
        entry.index = timerRecords[i].second;
        table.push_back(entry);
        job.number = job.number + 1;
    }
    frame.Done(exchange_op::kHeaders, true);
}

void ReadSelectedRecordsJob(ExchangeJob& job) {
    JobFrame frame(job);
    const std::vector<HeaderEntry>& table = *job.headers;
    int selected = 0;
    for (const HeaderEntry& e : table) selected += e.selected;
    frame.Begin(selected, Format("Чтение статистики - %d блоков", selected));
    OutputFile out(OutputPath(job, "statout.bin"), SpecialTarget::Refuse);
    std::vector<StatRecord>& records = *job.records;
    std::size_t n = 0;
    std::uint8_t record[kRecordSize];
    for (const HeaderEntry& e : table) {
        if (!e.selected) continue;
        if (frame.Cancelled()) return;
        bool ok = false;
        if (e.index == HeaderEntry::kTimerRecord1)
            ok = job.port->ReadTimer(record, kTimerRecord1, kRecordSize);
        else if (e.index == HeaderEntry::kTimerRecord2)
            ok = job.port->ReadTimer(record, kTimerRecord2, kRecordSize);
        else
            ok = job.port->ReadFlash(record, e.index * kRecordSize, kRecordSize);
        if (!ok) return (void)frame.Done(exchange_op::kRecords, false);
        frame.Step();
        out.Append(record, kRecordSize);
        if (n < records.size()) records[n++] = Convert(record);
    }
    out.Commit();
    job.number = static_cast<int>(n);
    frame.Done(exchange_op::kRecords, true);
}

void ReadArchiveJob(ExchangeJob& job) {
    JobFrame frame(job);
    const MeterType type = job.meterType;
    const std::size_t capacity = ArchiveCapacity(type);
    const std::uint32_t base = BlockBase(type, job.number);
    const std::uint32_t start = base + kArchiveStart;
    frame.Begin(static_cast<long long>(capacity) + 2, {});
    OutputFile out(OutputPath(job, "statout.bin"), SpecialTarget::Refuse);
    std::vector<StatRecord>& records = *job.records;
    std::size_t n = 0;
    std::uint8_t record[kRecordSize];
    for (std::size_t i = 0; i < capacity; ++i) {
        if (i % 10 == 0)
            frame.Post(progress::kText, 0,
                       Format("Чтение статистики - %d из %d блоков", static_cast<int>(i),
                              static_cast<int>(capacity)));
        if (frame.Cancelled()) return;
        if (!job.port->ReadFlash(record, start + static_cast<std::uint32_t>(i * kRecordSize),
                                 kRecordSize))
            return (void)frame.Done(exchange_op::kRecords, false);
        frame.Step();
        if (record[0] == 0xFF) break;
        if (n < records.size()) records[n++] = Convert(record);
        out.Append(record, kRecordSize);
    }
    out.Commit();
    job.number = static_cast<int>(n);

    frame.Post(progress::kText, 0, "Чтение статистики из таймера...");
    if (frame.Cancelled()) return;
    std::uint8_t rawCount = 0;
    if (!job.port->ReadFlash(&rawCount, base + kTimerRecordCount, 1))
        return (void)frame.Done(exchange_op::kRecords, false);
    frame.Step();
    const int count = TimerRecordCount(rawCount);
    if (count == 0) return (void)frame.Done(exchange_op::kRecords, true);
    if (frame.Cancelled()) return;
    std::uint8_t timerRecords[2 * kRecordSize];
    if (!job.port->ReadFlash(timerRecords, base + kTimerRecord1, count * kRecordSize))
        return (void)frame.Done(exchange_op::kRecords, false);
    frame.Step();
    for (int i = 0; i < count; ++i)
        if (n < records.size()) records[n++] = Convert(timerRecords + i * kRecordSize);
    job.number = static_cast<int>(n);
    frame.Done(exchange_op::kRecords, true);
}

void DumpMemoryJob(ExchangeJob& job) {
    JobFrame frame(job);
    OutputFile out(
        job.dumpFile.empty() ? OutputPath(job, "memout.bin") : QString::fromStdString(job.dumpFile),
        job.dumpFile.empty() ? SpecialTarget::Refuse : SpecialTarget::WriteThrough);
    if (!out.IsOpen()) return (void)frame.Done(exchange_op::kDump, false);
    std::uint8_t page[256];
    frame.Begin(2048, "Чтение FLASH...");
    for (std::uint32_t p = 0; p < 2048; ++p) {
        if (frame.Cancelled()) return;
        if (!job.port->ReadFlash(page, p * 256, 256))
            return (void)frame.Done(exchange_op::kDump, false);
        frame.Step();
        if (!out.Append(page, sizeof page)) return (void)frame.Done(exchange_op::kDump, false);
    }
    frame.Post(progress::kText, 0, "Чтение памяти таймера...");
    frame.Post(progress::kPosition, 0);
    frame.Post(progress::kRange, 8);
    for (std::uint16_t p = 0; p < 8; ++p) {
        if (frame.Cancelled()) return;
        if (!job.port->ReadTimer(page, static_cast<std::uint16_t>(p * 256), 256))
            return (void)frame.Done(exchange_op::kDump, false);
        frame.Step();
        if (!out.Append(page, sizeof page)) return (void)frame.Done(exchange_op::kDump, false);
    }
    // A file that could not be written whole is a failed dump, not a successful one.
    frame.Done(exchange_op::kDump, out.Commit());
}

}  // namespace teplix
