#include "teplix/link/exchange_job.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <numeric>
#include <thread>

#include "sim/meter/meter_memory_map.h"
#include "teplix/link/meter_protocol.h"
#include "teplix/link/tests/link_fixture.h"
#include "teplix/stats/archive_record.h"
#include "tests/support/file_size_limit.h"

namespace teplix {
namespace {

using testing::LinkFixture;

// A job wired to the fixture's port; the worker runs in its own thread like the frame's.
struct JobRun {
    explicit JobRun(LinkFixture& f) {
        job.window = &queue;
        job.port = &f.port;
        job.lock = &lock;
        job.clock = &f.clock;
        job.current = &current;
        job.headers = &headers;
        job.records = &records;
        job.outputDir = dir.path().toStdString();
    }
    // Runs the worker to its end and collects what it posted.
    void Run(WorkerProc proc) {
        std::thread worker(proc, std::ref(job));
        worker.join();
        while (auto m = queue.TryTake()) posted.push_back(*m);
    }
    std::optional<std::pair<int, bool>> Done() const {
        for (const auto& m : posted)
            if (m.id == WM_EXCHANGE_DONE) return std::make_pair(m.wParam, m.lParam != 0);
        return std::nullopt;
    }
    int Steps() const {
        int n = 0;
        for (const auto& m : posted)
            n += m.id == WM_EXCHANGE_PROGRESS && m.wParam == progress::kStep;
        return n;
    }
    QByteArray File(const char* name) const {
        QFile file(dir.filePath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir dir;
    MessageQueue queue;
    std::mutex lock;
    ExchangeJob job;
    CurrentRecord current;
    std::vector<HeaderEntry> headers;
    std::vector<StatRecord> records;
    std::vector<ExchangeMessage> posted;
};

sim::ArchiveSlot Record(int hour, int day, int month, int year, std::uint8_t fill = 0) {
    sim::ArchiveSlot r{};
    r.fill(fill);
    r[0] = ToBcd(hour);
    r[1] = ToBcd(day);
    r[2] = ToBcd(month);
    r[3] = ToBcd(year);
    return r;
}

TEST(ExchangeJobs, DetectTypeStoresTheTypeAndFailsWithoutADevice) {
    for (int type = 1; type <= 4; ++type) {
        LinkFixture f(type);
        ASSERT_TRUE(f.Open());
        JobRun run(f);
        run.Run(DetectTypeJob);
        EXPECT_EQ(run.job.meterType, static_cast<MeterType>(type));
        EXPECT_EQ(run.Done(), std::make_pair(exchange_op::kDeviceType, true));
        EXPECT_TRUE(run.job.done);
    }
    LinkFixture f;
    f.meter.Faults().silent = true;
    ASSERT_TRUE(f.Open());
    JobRun run(f);
    run.Run(DetectTypeJob);
    EXPECT_EQ(run.Done(), std::make_pair(exchange_op::kDeviceType, false));
}

TEST(ExchangeJobs, Type1CurrentReadPlacesTheSixBytesFrom354Over225) {
    LinkFixture f;
    auto& timer = f.meter.Timer();
    std::iota(timer.begin(), timer.end(), 0);
    f.meter.Area2()[0] = 0;
    ASSERT_TRUE(f.Open());
    JobRun run(f);
    const auto start = f.clock.Now();
    run.Run(ReadCurrentJob);
    ASSERT_EQ(run.Done(), std::make_pair(exchange_op::kCurrent, true));
    std::array<std::uint8_t, 240> blockA;
    std::copy_n(timer.begin(), 240, blockA.begin());
    std::copy_n(timer.begin() + 354, 6, blockA.begin() + 225);
    EXPECT_EQ(run.job.blockA, blockA);
    EXPECT_NE(blockA[225], timer[225]);
    EXPECT_EQ(run.current,
              DecodeCurrent(blockA, std::span<const std::uint8_t, 96>(timer.data() + 1792, 96)));
    EXPECT_GE(f.clock.Now() - start, Clock::Millis(3000));  // three pauses of 1000 ms
}

TEST(ExchangeJobs, BlockCurrentReadUsesTheBlockBase) {
    LinkFixture f(3);
    auto& flash = f.meter.Flash();
    const std::uint32_t base = 2 * 0x1C000;
    for (std::size_t i = 0; i < 2048; ++i) flash[base + i] = static_cast<std::uint8_t>(i * 7);
    ASSERT_TRUE(f.Open());
    JobRun run(f);
    run.job.meterType = MeterType::Type3;
    run.job.number = 2;
    run.Run(ReadBlockCurrentJob);
    ASSERT_EQ(run.Done(), std::make_pair(exchange_op::kCurrent, true));
    EXPECT_EQ(run.job.blockA[0], flash[base]);
    EXPECT_EQ(run.job.blockA[225], flash[base + 354]);
    EXPECT_EQ(run.job.blockA[231], flash[base + 231]);
}

TEST(ExchangeJobs, HeaderScanStopsAtTheFirstErasedByte) {
    struct Case {
        const char* name;
        std::size_t flashRecords;  // consecutive records from slot 0
        std::uint8_t timerCount;
        std::size_t entries;
        int sectorRequests;
    };
    const Case cases[] = {
        {"0xFF at byte 8 of sector 0", 2, 0, 2, 1},
        {"full sector 0, sector 1 empty", 64, 1, 65, 2},
        {"timer count 5 counts as 2", 3, 5, 5, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LinkFixture f;
        std::vector<sim::ArchiveSlot> archiveSlots;
        for (std::size_t i = 0; i < c.flashRecords; ++i)
            archiveSlots.push_back(
                Record(static_cast<int>(i % 24), 1 + static_cast<int>(i / 24), 3, 24));
        std::vector<std::uint8_t> timer(2048, 0);
        const sim::ArchiveSlot t1 = Record(5, 9, 3, 24), t2 = Record(6, 9, 3, 24);
        std::copy(t1.begin(), t1.end(), timer.begin() + 1536);
        std::copy(t2.begin(), t2.end(), timer.begin() + 1664);
        timer[1839] = c.timerCount;
        sim::LoadType1(f.meter, timer, archiveSlots);
        ASSERT_TRUE(f.Open());
        JobRun run(f);
        run.Run(ReadHeadersJob);
        EXPECT_EQ(run.Done(), std::make_pair(exchange_op::kHeaders, true));
        ASSERT_EQ(run.headers.size(), c.entries);
        EXPECT_EQ(run.job.number, static_cast<int>(c.entries));
        EXPECT_EQ(f.meter.Counters().commands[0x80], c.sectorRequests);
        for (std::size_t i = 0; i < c.flashRecords; ++i) {
            EXPECT_EQ(run.headers[i].index, i);
            EXPECT_TRUE(std::equal(run.headers[i].head.begin(), run.headers[i].head.end(),
                                   archiveSlots[i].begin()));
        }
        if (c.timerCount >= 2) {
            EXPECT_EQ(run.headers[c.entries - 2].index, HeaderEntry::kTimerRecord1);
            EXPECT_EQ(run.headers[c.entries - 1].index, HeaderEntry::kTimerRecord2);
            EXPECT_EQ(run.headers.back().head[0], 0x06);
        }
    }
}

TEST(ExchangeJobs, HeaderScanFailures) {
    // A failing sector read is a header error; a failing timer-record read a statistics error.
    LinkFixture f;
    std::vector<std::uint8_t> timer(2048, 0);
    timer[1839] = 2;
    sim::LoadType1(f.meter, timer, {Record(1, 1, 1, 24)});
    f.meter.Faults().silentAfterRequests = 2;  // the sector and the count, then nothing
    ASSERT_TRUE(f.Open());
    JobRun run(f);
    run.Run(ReadHeadersJob);
    EXPECT_EQ(run.Done(), std::make_pair(exchange_op::kRecords, false));

    LinkFixture g;
    g.meter.Faults().badChecksumEvery = 1;
    ASSERT_TRUE(g.Open());
    JobRun second(g);
    second.Run(ReadHeadersJob);
    EXPECT_EQ(second.Done(), std::make_pair(exchange_op::kHeaders, false));
    EXPECT_EQ(g.meter.Counters().commands[0x80], 1);  // the header request makes one attempt
}

TEST(ExchangeJobs, SelectedRecordsComeFromFlashAndTimerAndGoToStatout) {
    LinkFixture f;
    std::vector<std::uint8_t> timer(2048, 0);
    const sim::ArchiveSlot t1 = Record(7, 2, 2, 24, 0x11);
    std::copy(t1.begin(), t1.end(), timer.begin() + 1536);
    std::vector<sim::ArchiveSlot> archiveSlots = {
        Record(1, 1, 2, 24, 0x21), Record(2, 1, 2, 24, 0x22), Record(3, 1, 2, 24, 0x23)};
    sim::LoadType1(f.meter, timer, archiveSlots);
    ASSERT_TRUE(f.Open());
    JobRun run(f);
    run.headers = {
        {{}, 0, true}, {{}, 1, false}, {{}, 2, true}, {{}, HeaderEntry::kTimerRecord1, true}};
    run.records.resize(3);
    run.Run(ReadSelectedRecordsJob);
    EXPECT_EQ(run.Done(), std::make_pair(exchange_op::kRecords, true));
    EXPECT_EQ(run.job.number, 3);
    EXPECT_EQ(run.Steps(), 3);
    const sim::ArchiveSlot* expected[] = {&archiveSlots[0], &archiveSlots[2], &t1};
    QByteArray statout = run.File("statout.bin");
    ASSERT_EQ(statout.size(), 3 * 128);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(run.records[i].bytes,
                  ConvertArchiveRecord(std::span<const std::uint8_t, 128>(*expected[i])).bytes);
        EXPECT_EQ(0, std::memcmp(statout.constData() + 128 * i, expected[i]->data(), 128));
    }
}

TEST(ExchangeJobs, ArchiveReadStopsAtTheFirstErasedRecordAndAddsTimerRecords) {
    struct Case {
        const char* name;
        int type;
        int block;
        std::size_t records;
        std::uint8_t timerCount;
        int expected;
    };
    const Case cases[] = {
        {"type 2, first record erased, 2 timer records", 2, 0, 0, 2, 2},
        {"type 3 block 1, 5 records, count 5 means 2", 3, 1, 5, 5, 7},
        {"type 4 block 3, 4 records, no timer records", 4, 3, 4, 0, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LinkFixture f(c.type);
        std::vector<std::uint8_t> timer(2048, 0);
        const sim::ArchiveSlot t1 = Record(10, 5, 5, 24, 1), t2 = Record(11, 5, 5, 24, 2);
        std::copy(t1.begin(), t1.end(), timer.begin() + 1536);
        std::copy(t2.begin(), t2.end(), timer.begin() + 1664);
        timer[1839] = c.timerCount;
        std::vector<sim::ArchiveSlot> records;
        for (std::size_t i = 0; i < c.records; ++i)
            records.push_back(Record(static_cast<int>(i), 5, 5, 24, 3));
        ASSERT_TRUE(sim::LoadBlock(f.meter, c.block, timer, records));
        ASSERT_TRUE(f.Open());
        JobRun run(f);
        run.job.meterType = static_cast<MeterType>(c.type);
        run.job.number = c.block;
        run.records.resize(meter_map::ArchiveCapacity(run.job.meterType) + 2);
        run.Run(ReadArchiveJob);
        EXPECT_EQ(run.Done(), std::make_pair(exchange_op::kRecords, true));
        EXPECT_EQ(run.job.number, c.expected);
        // Timer-held records are not written to statout.bin.
        EXPECT_EQ(run.File("statout.bin").size(), static_cast<qsizetype>(128 * c.records));
        if (c.timerCount > 0) {
            EXPECT_EQ(run.records[c.records].Hour(), 10);
        }
    }
}

TEST(ExchangeJobs, CancelEndsTheWorkerWithoutADoneMessage) {
    LinkFixture f(4);
    std::vector<sim::ArchiveSlot> records(2032, Record(1, 1, 1, 24));
    ASSERT_TRUE(sim::LoadBlock(f.meter, 0, std::vector<std::uint8_t>(2048, 0), records));
    ASSERT_TRUE(f.Open());
    JobRun run(f);
    run.job.meterType = MeterType::Type4;
    run.records.resize(2034);
    f.Line().recordWrites = false;
    f.Line().onWrite = [&](std::size_t written) {
        if (written > 5000) run.job.cancel = true;
    };
    run.Run(ReadArchiveJob);
    EXPECT_FALSE(run.Done());
    EXPECT_TRUE(run.job.done);
    EXPECT_LT(f.meter.Counters().requests, 2032);
    EXPECT_TRUE(run.lock.try_lock());  // released
    run.lock.unlock();
}

TEST(ExchangeJobs, MemoryDumpWritesFlashThenTimer) {
    LinkFixture f;
    auto& flash = f.meter.Flash();
    for (std::size_t i = 0; i < flash.size(); ++i)
        flash[i] = static_cast<std::uint8_t>(i * 31 + (i >> 8));
    std::iota(f.meter.Timer().begin(), f.meter.Timer().end(), 0);
    ASSERT_TRUE(f.Open());
    f.Line().recordWrites = false;
    JobRun run(f);
    run.Run(DumpMemoryJob);
    EXPECT_EQ(run.Done(), std::make_pair(exchange_op::kDump, true));
    EXPECT_EQ(f.meter.Counters().requests, 2048 + 8);
    const QByteArray dump = run.File("memout.bin");
    ASSERT_EQ(dump.size(), 526336);
    EXPECT_EQ(0, std::memcmp(dump.constData(), flash.data(), flash.size()));
    EXPECT_EQ(0, std::memcmp(dump.constData() + 524288, f.meter.Timer().data(), 2048));
}

TEST(ExchangeJobs, FailedOrImpossibleDumpKeepsThePreviousFile) {
    LinkFixture f;
    ASSERT_TRUE(f.Open());
    JobRun run(f);
    QFile old(run.dir.filePath("memout.bin"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("previous");
    old.close();
    f.meter.Faults().silentAfterRequests = 10;
    f.Line().recordWrites = false;
    run.Run(DumpMemoryJob);
    EXPECT_EQ(run.Done(), std::make_pair(exchange_op::kDump, false));
    EXPECT_EQ(run.File("memout.bin"), QByteArray("previous"));

    JobRun nowhere(f);
    nowhere.job.outputDir = nowhere.dir.filePath("missing/folder").toStdString();
    nowhere.Run(DumpMemoryJob);
    EXPECT_EQ(nowhere.Done(), std::make_pair(exchange_op::kDump, false));
}

TEST(ExchangeJobs, FailedStatisticsReadKeepsThePreviousStatout) {
    // Both record readers fail at their second record.
    for (const bool type1 : {true, false}) {
        SCOPED_TRACE(type1 ? "selected records" : "archive");
        LinkFixture f(type1 ? 1 : 2);
        const std::vector<sim::ArchiveSlot> archive = {Record(1, 1, 2, 24), Record(2, 1, 2, 24)};
        const std::vector<std::uint8_t> timer(2048, 0);
        if (type1) {
            sim::LoadType1(f.meter, timer, archive);
        } else {
            ASSERT_TRUE(sim::LoadBlock(f.meter, 0, timer, archive));
        }
        f.meter.Faults().silentAfterRequests = 1;
        ASSERT_TRUE(f.Open());
        JobRun run(f);
        QFile old(run.dir.filePath("statout.bin"));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("previous");
        old.close();
        run.headers = {{{}, 0, true}, {{}, 1, true}};
        run.job.meterType = MeterType::Type2;
        run.records.resize(type1 ? 2 : meter_map::ArchiveCapacity(MeterType::Type2) + 2);
        run.Run(type1 ? ReadSelectedRecordsJob : ReadArchiveJob);
        EXPECT_EQ(run.Done(), std::make_pair(exchange_op::kRecords, false));
        EXPECT_EQ(run.File("statout.bin"), QByteArray("previous"));
    }
}

// A disk that fills during the read: the dump, whose file is its result, fails; the statistics
// read, for which "statout.bin" is a by-product, succeeds. Neither replaces the previous file.
TEST(ExchangeJobs, FullDiskKeepsThePreviousSideFiles) {
    struct Case {
        const char* file;
        WorkerProc proc;
        std::pair<int, bool> done;
    };
    for (const Case& c : {Case{"memout.bin", DumpMemoryJob, {exchange_op::kDump, false}},
                          Case{"statout.bin", ReadArchiveJob, {exchange_op::kRecords, true}}}) {
        for (const rlim_t limit : {rlim_t{0}, rlim_t{300}}) {
            SCOPED_TRACE(std::string(c.file) + " limit " + std::to_string(limit));
            LinkFixture f(2);
            const std::vector<std::uint8_t> timer(2048, 0);
            ASSERT_TRUE(sim::LoadBlock(f.meter, 0, timer,
                                       {Record(1, 1, 2, 24), Record(2, 1, 2, 24),
                                        Record(3, 1, 2, 24), Record(4, 1, 2, 24)}));
            ASSERT_TRUE(f.Open());
            f.Line().recordWrites = false;
            JobRun run(f);
            QFile old(run.dir.filePath(c.file));
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("previous");
            old.close();
            run.job.meterType = MeterType::Type2;
            run.records.resize(meter_map::ArchiveCapacity(MeterType::Type2) + 2);
            EXPECT_TRUE(test_support::SavedUnderLimit(limit, [&] {
                run.Run(c.proc);
                return run.Done() == c.done;
            }));
            EXPECT_EQ(run.File(c.file), QByteArray("previous"));
            EXPECT_EQ(QDir(run.dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
        }
    }
}

TEST(ExchangeJobs, SpeedDetectionAndSpeedWrite) {
    LinkFixture f(1, 5, 38400);
    ASSERT_TRUE(f.Open(9600));
    JobRun run(f);
    run.Run(DetectSpeedJob);
    EXPECT_EQ(run.Done(), std::make_pair(exchange_op::kSpeed, true));
    EXPECT_EQ(run.job.number, 38400);
    EXPECT_EQ(run.Steps(), 3);

    // The meter takes the code 0 (9600) and changes its speed after the acknowledge.
    JobRun write(f);
    write.job.number = 9600;
    write.Run(SetSpeedJob);
    EXPECT_EQ(write.Done(), std::make_pair(exchange_op::kSpeed, true));
    EXPECT_EQ(f.meter.Timer()[226], 0);
    EXPECT_EQ(f.meter.Baud(), 9600u);

    // Nothing answers: failure, and the port is back at the speed it had.
    LinkFixture silent;
    silent.meter.Faults().silent = true;
    ASSERT_TRUE(silent.Open(19200));
    JobRun none(silent);
    none.Run(DetectSpeedJob);
    EXPECT_EQ(none.Done(), std::make_pair(exchange_op::kSpeed, false));
    EXPECT_EQ(silent.port.Speed(), 19200u);

    JobRun refused(silent);
    refused.job.number = 19200;
    refused.Run(SetSpeedJob);
    EXPECT_EQ(refused.Done(), std::make_pair(exchange_op::kSpeedWrite, false));
}

}  // namespace
}  // namespace teplix
