#include "teplix/shell/dump_import.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <deque>
#include <random>

#include "teplix/link/record_selection.h"
#include "teplix/stats/archive_record.h"

namespace teplix {
namespace {

using Bytes = QByteArray;

constexpr std::size_t kFlashBlocks = kDumpFlashSize / 128;

// A 128-byte archive entry at the given time; `mark` goes into the Q1 integer part.
Bytes ArchiveEntry(int year, int month, int day, int hour, std::uint32_t mark = 0) {
    Bytes e(128, '\0');
    e[0] = static_cast<char>(ToBcd(hour));
    e[1] = static_cast<char>(ToBcd(day));
    e[2] = static_cast<char>(ToBcd(month));
    e[3] = static_cast<char>(ToBcd(year % 100));
    for (int i = 0; i < 3; ++i) e[32 + i] = static_cast<char>(mark >> (8 * i));
    return e;
}

std::uint32_t Mark(const StatRecord& r) {
    return r.QInteger(1);
}

// A timer image of a scheme-11 meter (C[4] = 8) with serial number 4242 and `count` at 1839.
Bytes TimerImage(int count = 0) {
    Bytes t(kTimerImageSize, '\0');
    t[0] = 0x15;  // seconds
    t[kTimerBlockC + 0] = static_cast<char>(4242 & 0xFF);
    t[kTimerBlockC + 1] = static_cast<char>(4242 >> 8);
    t[kTimerBlockC + 4] = 8;
    t[kTimerRecordCount] = static_cast<char>(count);
    t.replace(kTimerRecords, 128, ArchiveEntry(24, 5, 1, 10, 901));
    t.replace(kTimerRecords + 128, 128, ArchiveEntry(24, 5, 1, 11, 902));
    return t;
}

// A dump with the entries in the first slots, the rest erased, and the timer image.
Bytes Dump(const std::vector<Bytes>& entries, const Bytes& timer = TimerImage(2)) {
    Bytes flash(kDumpFlashSize, '\xFF');
    for (std::size_t i = 0; i < entries.size(); ++i)
        flash.replace(static_cast<qsizetype>(i * 128), 128, entries[i]);
    return flash + timer;
}

Bytes Tmr(const Bytes& timer) {
    return Bytes(kTmrPrefixSize, '\0') + timer;
}

bool Write(const QString& path, const Bytes& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

std::optional<Bytes> Read(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
    return f.readAll();
}

struct RecordingSteps final : ImportSteps {
    void CurrentValuesStep(const CurrentRecord& r) override { current.push_back(r); }
    void StatisticsStep(const CurrentRecord& r, const StatSettings& s,
                        std::vector<StatRecord> recs) override {
        statistics.push_back({r, s, std::move(recs)});
    }
    struct Statistics {
        CurrentRecord record;
        StatSettings settings;
        std::vector<StatRecord> records;
    };
    std::vector<CurrentRecord> current;
    std::vector<Statistics> statistics;
};

struct ScriptedChooser final : FileChooser {
    std::optional<QString> ChooseFileToOpen(const OpenFileRequest& request) override {
        requests.push_back(request);
        if (answers.empty()) return std::nullopt;
        auto a = answers.front();
        answers.pop_front();
        return a;
    }
    std::deque<std::optional<QString>> answers;
    std::vector<OpenFileRequest> requests;
};

std::vector<std::string> Texts(const RecordingMessages& m) {
    std::vector<std::string> texts;
    for (const auto& s : m.shown) texts.push_back(s.text);
    return texts;
}

class DumpImportTest : public testing::Test {
  protected:
    QString Path(const QString& name) const { return dir_.filePath(name); }
    QString WriteFile(const QString& name, const Bytes& bytes) {
        EXPECT_TRUE(Write(Path(name), bytes));
        return Path(name);
    }

    QTemporaryDir dir_;
};

TEST_F(DumpImportTest, ConversionCopiesArchiveUpToTheFirstErasedSlotAndTheTimerImage) {
    const std::vector<Bytes> entries = {ArchiveEntry(24, 5, 1, 7, 1), ArchiveEntry(24, 5, 1, 8, 2),
                                        ArchiveEntry(24, 5, 1, 9, 3)};
    const Bytes timer = TimerImage(2);
    Bytes dump = Dump(entries, timer);
    dump.replace(5 * 128, 128, ArchiveEntry(24, 5, 1, 12, 5));  // beyond the erased slot 3
    const QString bin = WriteFile("memout.bin", dump);

    ASSERT_EQ(ConvertDump(bin, Path("out")), DumpConversion::Ok);
    EXPECT_EQ(Read(Path("out/out.fls")), entries[0] + entries[1] + entries[2]);
    EXPECT_EQ(Read(Path("out/out.tmr")), Tmr(timer));
}

TEST_F(DumpImportTest, ArchiveStopRule) {
    struct Case {
        const char* what;
        int at;  // byte of slot 1 changed
        char value;
        qsizetype flsBlocks;
    };
    const Case cases[] = {
        {"hour byte erased", 0, '\xFF', 1},
        {"day byte erased", 1, '\xFF', 1},
        {"month byte 0xFF is no stop, but no date either", 2, '\xFF', 2},
    };
    for (const Case& k : cases) {
        std::vector<Bytes> entries = {ArchiveEntry(24, 1, 1, 0), ArchiveEntry(24, 1, 1, 1),
                                      ArchiveEntry(24, 1, 1, 2)};
        entries[1][k.at] = k.value;
        ASSERT_EQ(ConvertDump(WriteFile("d.bin", Dump(entries)), Path(k.what)), DumpConversion::Ok);
        EXPECT_EQ(Read(Path(k.what) + "/out.fls")->size(), k.flsBlocks * 128) << k.what;
    }
}

// Gathor exports a month as a dump whose unused slots are zero bytes, not erased: a zero block
// is an empty slot, no record and no damage.
Bytes GathorLikeDump(std::size_t hours) {
    Bytes dump = Dump({});
    dump.replace(0, kDumpFlashSize, Bytes(kDumpFlashSize, '\0'));
    for (std::size_t h = 0; h < hours; ++h) {
        const int day = 1 + static_cast<int>(h / 24), hour = static_cast<int>(h % 24);
        dump.replace(static_cast<qsizetype>(h * 128), 128,
                     ArchiveEntry(26, 11, day, hour, static_cast<std::uint32_t>(h)));
    }
    return dump;
}

TEST_F(DumpImportTest, ZeroFilledSlotsOfAnExportAreSkippedSilentlyAndDamagedOnesReported) {
    const QString bin = WriteFile("month.bin", GathorLikeDump(720));
    SkippedBlocks skipped;
    ASSERT_EQ(ConvertDump(bin, Path("m"), &skipped), DumpConversion::Ok);
    EXPECT_EQ(skipped.empty, kFlashBlocks - 720);  // 3376
    EXPECT_EQ(skipped.undated, 0u);
    EXPECT_EQ(Read(Path("m/out.fls"))->size(), 720 * 128);

    RecordingMessages messages;
    RecordingSteps steps;
    ASSERT_TRUE(ImportDumpFromCommandLine(bin, Path("m"), messages, steps));
    const std::vector<StatRecord>& records = steps.statistics.at(0).records;
    ASSERT_EQ(records.size(), 722u);  // the hours of the month and the two timer records
    for (std::size_t h = 0; h < 720; ++h) ASSERT_EQ(Mark(records[h]), h);
    EXPECT_TRUE(messages.shown.empty());

    ScriptedChooser chooser;
    chooser.answers = {bin};
    RecordingMessages converted;
    EXPECT_TRUE(ConvertDumpCommand(chooser, converted));
    EXPECT_EQ(Texts(converted), std::vector<std::string>{"Преобразование файлов завершено."});

    // Two slots that hold bytes but no date are damage: both roads say how many.
    Bytes damaged = GathorLikeDump(720);
    damaged[5 * 128 + 2] = '\x13';     // month 13
    damaged[800 * 128 + 40] = '\x01';  // a stray byte in an empty slot
    const QString bad = WriteFile("damaged.bin", damaged);
    RecordingMessages told;
    ASSERT_TRUE(ImportDumpFromCommandLine(bad, Path("m"), told, steps));
    EXPECT_EQ(steps.statistics.at(1).records.size(), 721u);
    EXPECT_EQ(Texts(told), std::vector<std::string>{"Пропущено блоков без действительной даты: 2"});
    chooser.answers = {bad};
    RecordingMessages convertedBad;
    EXPECT_TRUE(ConvertDumpCommand(chooser, convertedBad));
    EXPECT_EQ(Texts(convertedBad), std::vector<std::string>{"Преобразование файлов завершено.\n"
                                                            "Пропущено блоков без действительной "
                                                            "даты: 2"});
}

TEST_F(DumpImportTest, AnArchiveWithoutASingleRealDateIsRefused) {
    // A dump of zeros: nothing is written, the old pair stays.
    ASSERT_TRUE(QDir().mkpath(Path("z")));
    WriteFile("z/out.fls", "old");
    const QString bin = WriteFile("zeros.bin", GathorLikeDump(0));
    EXPECT_EQ(ConvertDump(bin, Path("z")), DumpConversion::NoDatedRecords);
    EXPECT_EQ(*Read(Path("z/out.fls")), "old");
    RecordingMessages messages;
    RecordingSteps steps;
    EXPECT_FALSE(ImportDumpFromCommandLine(bin, Path("z"), messages, steps));
    EXPECT_EQ(Texts(messages),
              std::vector<std::string>{"В файле нет записей статистики с действительной датой: " +
                                       bin.toStdString()});
    EXPECT_TRUE(steps.statistics.empty());

    // An .fls of zeros, with timer records that have no date either.
    const QString fls = WriteFile("zeros.fls", Bytes(64 * 1024 * 128, '\0'));
    Bytes timer = TimerImage(2);
    timer.replace(kTimerRecords, 256, Bytes(256, '\0'));
    const QString tmr = WriteFile("zeros.tmr", Tmr(timer));
    RecordingMessages imported;
    EXPECT_FALSE(ImportStatisticsFiles(fls, tmr, imported, steps));
    EXPECT_EQ(Texts(imported),
              std::vector<std::string>{"В файле нет записей статистики с действительной датой: " +
                                       fls.toStdString()});
    EXPECT_TRUE(steps.statistics.empty());
    // Nor does the reader make room for the blocks the file does not hold as records.
    QFile flsFile(fls), tmrFile(tmr);
    ASSERT_TRUE(flsFile.open(QIODevice::ReadOnly) && tmrFile.open(QIODevice::ReadOnly));
    std::vector<StatRecord> none;
    EXPECT_EQ(ReadStatistics(flsFile, tmrFile, none), 0);
    EXPECT_LE(none.capacity(), kFlashBlocks + 2);

    // Real records among zero blocks are imported; only the damaged block is reported.
    Bytes damaged = ArchiveEntry(26, 11, 1, 5, 8);
    damaged[2] = '\x00';  // month 0 is no date
    Bytes mixed = Bytes(3 * 128, '\0') + ArchiveEntry(26, 11, 1, 5, 7) + damaged;
    const QString some = WriteFile("some.fls", mixed);
    RecordingMessages partly;
    ASSERT_TRUE(ImportStatisticsFiles(some, tmr, partly, steps));
    ASSERT_EQ(steps.statistics.at(0).records.size(), 1u);
    EXPECT_EQ(Mark(steps.statistics.at(0).records[0]), 7u);
    EXPECT_EQ(Texts(partly),
              std::vector<std::string>{"Пропущено блоков без действительной даты: 1"});
}

TEST_F(DumpImportTest, TimerImageIsCopiedWholeUnlessItsFirstBlockIsErased) {
    // Empty record slots and counters may hold 0xFF at any 128-byte boundary.
    Bytes timer = TimerImage(0);
    timer.replace(kTimerRecords, 256, Bytes(256, '\xFF'));
    timer[128] = '\xFF';
    timer[kTimerBlockC] = '\xFF';  // serial number low byte
    ASSERT_EQ(ConvertDump(WriteFile("a.bin", Dump({}, timer)), Path("a")), DumpConversion::Ok);
    EXPECT_EQ(Read(Path("a/out.tmr")), Tmr(timer));

    for (int at : {0, 1}) {
        Bytes missing = TimerImage(2);
        missing[at] = '\xFF';
        const QString folder = Path("b" + QString::number(at));
        ASSERT_EQ(
            ConvertDump(WriteFile("b.bin", Dump({ArchiveEntry(24, 1, 1, 0)}, missing)), folder),
            DumpConversion::Ok);
        EXPECT_EQ(Read(folder + "/out.tmr"), Bytes(256, '\0')) << at;
    }
}

TEST_F(DumpImportTest, ConversionRefusesWrongSizesAndWritesNothing) {
    const Bytes good = Dump({ArchiveEntry(24, 1, 1, 0)});
    for (qsizetype size : {good.size() - 1, good.size() + 1, qsizetype{0}, qsizetype{128}}) {
        const Bytes bytes =
            size <= good.size() ? good.left(size) : good + Bytes(size - good.size(), '\0');
        EXPECT_EQ(ConvertDump(WriteFile("bad.bin", bytes), Path("bad")), DumpConversion::OpenFailed)
            << size;
        EXPECT_FALSE(QFile::exists(Path("bad/out.tmr")));
        EXPECT_FALSE(QFile::exists(Path("bad/out.fls")));
    }
    EXPECT_EQ(ConvertDump(Path("missing.bin"), Path("bad")), DumpConversion::OpenFailed);
    EXPECT_EQ(ConvertDump(Path(""), Path("bad")), DumpConversion::OpenFailed);  // a folder
}

TEST_F(DumpImportTest, OutputThatCannotBeCreatedReplacesNeitherFile) {
    const QString bin = WriteFile("d.bin", Dump({ArchiveEntry(24, 1, 1, 0)}));
    ASSERT_TRUE(QDir().mkpath(Path("o")));
    WriteFile("o/out.tmr", "old tmr");
    ASSERT_TRUE(QDir().mkpath(Path("o/out.fls")));  // a folder in the way
    EXPECT_EQ(ConvertDump(bin, Path("o")), DumpConversion::CreateFailed);
    EXPECT_EQ(Read(Path("o/out.tmr")), Bytes("old tmr"));

    RecordingMessages messages;
    RecordingSteps steps;
    EXPECT_FALSE(ImportDumpFromCommandLine(bin, Path("o"), messages, steps));
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, "Ошибка создания временных файлов.");
    EXPECT_EQ(messages.shown[0].icon, MsgIcon::Error);
    EXPECT_TRUE(steps.statistics.empty());
}

TEST(SplitTimerImage, SixBytesFromAddress354OverlayBlockAAt225) {
    std::array<std::uint8_t, kTimerImageSize> image{};
    for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<std::uint8_t>(i * 13 + 1);
    const CurrentBlocks b = SplitTimerImage(image);
    for (std::size_t i = 0; i < kBlockASize; ++i) {
        const std::size_t from = i >= 225 && i <= 230 ? 354 + (i - 225) : i;
        EXPECT_EQ(b.blockA[i], image[from]) << "A[" << i << "]";
    }
    for (std::size_t i = 0; i < kBlockCSize; ++i) EXPECT_EQ(b.blockC[i], image[1792 + i]);
}

TEST(ReadCurrentFromTmr, DecodesTheTimerImageAndRefusesShortFiles) {
    Bytes tmr = Tmr(TimerImage());
    QBuffer full(&tmr);
    full.open(QIODevice::ReadOnly);
    const auto r = ReadCurrentFromTmr(full);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->SerialNumber(), 4242u);
    EXPECT_EQ(r->SchemeCode(), 11);
    EXPECT_EQ(r->U8(CurrentRecord::kSeconds), 0x15);

    for (qsizetype size : {qsizetype{0}, qsizetype{256}, tmr.size() - 1}) {
        Bytes shortTmr = tmr.left(size);
        QBuffer b(&shortTmr);
        b.open(QIODevice::ReadOnly);
        EXPECT_FALSE(ReadCurrentFromTmr(b)) << size;
    }
    Bytes longer = tmr + Bytes(100, '\x55');
    QBuffer b(&longer);
    b.open(QIODevice::ReadOnly);
    EXPECT_EQ(ReadCurrentFromTmr(b), r);
}

TEST(ReadStatistics, RecordCountsFromBothFiles) {
    struct Case {
        const char* what;
        qsizetype flsSize;
        int timerCount;
        qsizetype tmrSize;
        long want;
    };
    const Case cases[] = {
        {"300-byte fls, no timer records", 300, 0, kTmrFileSize, 2},
        {"two whole records and two timer records", 256, 2, kTmrFileSize, 4},
        {"count 1", 128, 1, kTmrFileSize, 2},
        {"count 5 counts as 2", 128, 5, kTmrFileSize, 3},
        {"count 7 counts as 2", 128, 7, kTmrFileSize, 3},
        {"count 255", 128, 255, kTmrFileSize, 3},
        {"fls below one record: tmr not read", 127, 2, 0, 0},
        {"empty fls", 0, 2, kTmrFileSize, 0},
        {"short tmr", 128, 2, kTmrFileSize - 1, -1},
    };
    for (const Case& k : cases) {
        Bytes fls;
        for (int i = 0; i * 128 < k.flsSize; ++i) fls += ArchiveEntry(24, 2, 1 + i, 0, 100 + i);
        fls = fls.left(k.flsSize);
        Bytes tmr = Tmr(TimerImage(k.timerCount)).left(k.tmrSize);
        QBuffer flsDev(&fls), tmrDev(&tmr);
        flsDev.open(QIODevice::ReadOnly);
        tmrDev.open(QIODevice::ReadOnly);
        std::vector<StatRecord> records;
        EXPECT_EQ(ReadStatistics(flsDev, tmrDev, records), k.want) << k.what;
        if (k.want > 0) {
            ASSERT_EQ(records.size(), static_cast<std::size_t>(k.want)) << k.what;
            EXPECT_EQ(Mark(records[0]), 100u);
            const std::size_t flsRecords = static_cast<std::size_t>(k.flsSize / 128);
            for (std::size_t i = flsRecords; i < records.size(); ++i) {
                EXPECT_EQ(Mark(records[i]), 901 + (i - flsRecords))
                    << k.what;  // timer records last
            }
        }
    }
}

// Whatever the order of the files, the statistics step gets the records in time order.
TEST_F(DumpImportTest, ImportedRecordsSortIntoTimeOrder) {
    const QString fls =
        WriteFile("b.fls", ArchiveEntry(24, 5, 2, 0, 4) + ArchiveEntry(99, 12, 31, 23, 1) +
                               ArchiveEntry(24, 5, 1, 10, 3) + ArchiveEntry(5, 1, 1, 0, 2));
    const QString tmr = WriteFile("b.tmr", Tmr(TimerImage(2)));  // 01.05.24 10:00 and 11:00
    RecordingMessages messages;
    RecordingSteps steps;
    ASSERT_TRUE(ImportStatisticsFiles(fls, tmr, messages, steps));
    std::vector<StatRecord> records = steps.statistics.at(0).records;
    SortByTime(records, records.size());
    std::vector<std::uint32_t> marks;
    for (const auto& r : records) marks.push_back(Mark(r));
    EXPECT_EQ(marks, (std::vector<std::uint32_t>{1, 2, 3, 901, 902, 4}));  // 1999, 2005, 2024
}

TEST_F(DumpImportTest, CommandLineImportHandsSettingsAndRecordsToTheStatisticsStep) {
    const std::vector<Bytes> entries = {ArchiveEntry(24, 5, 1, 9, 3), ArchiveEntry(24, 5, 1, 7, 1)};
    const QString bin = WriteFile("Teplix.bin", Dump(entries, TimerImage(2)));
    RecordingMessages messages;
    RecordingSteps steps;
    ASSERT_TRUE(ImportDumpFromCommandLine(bin, Path("prog/temp"), messages, steps));
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_TRUE(steps.current.empty());  // no current-values document
    ASSERT_EQ(steps.statistics.size(), 1u);
    const auto& s = steps.statistics[0];
    EXPECT_EQ(s.record.SerialNumber(), 4242u);
    EXPECT_EQ(s.settings.bytes, StatSettingsFromCurrent(s.record.bytes).bytes);
    EXPECT_EQ(s.settings.SchemeCode(), 11);
    std::vector<std::uint32_t> marks;
    for (const auto& r : s.records) marks.push_back(Mark(r));
    EXPECT_EQ(marks, (std::vector<std::uint32_t>{3, 1, 901, 902}));  // file order; the step sorts
    EXPECT_TRUE(QFile::exists(Path("prog/temp/out.tmr")));           // the files stay
}

TEST_F(DumpImportTest, CommandLineImportMessages) {
    Bytes noTimer = TimerImage(2);
    noTimer[0] = '\xFF';
    const Bytes good = Dump({ArchiveEntry(24, 1, 1, 0)});
    struct Case {
        const char* what;
        Bytes dump;  // empty: no file
        std::string text;
        MsgIcon icon;
    };
    const Case cases[] = {
        {"one byte short", good.left(good.size() - 1), "Ошибка открытия файла %", MsgIcon::Error},
        {"no such file", {}, "Ошибка открытия файла %", MsgIcon::Error},
        {"timer image erased", Dump({ArchiveEntry(24, 1, 1, 0)}, noTimer), "Ошибка импорта текущих",
         MsgIcon::None},
        // The timer records alone do not make statistics.
        {"archive erased", Dump({}, TimerImage(2)), "Ошибка импорта статистики", MsgIcon::None},
    };
    for (const Case& k : cases) {
        const QString bin = k.dump.isEmpty() ? Path("none.bin") : WriteFile("c.bin", k.dump);
        RecordingMessages messages;
        RecordingSteps steps;
        EXPECT_FALSE(ImportDumpFromCommandLine(bin, Path("temp"), messages, steps)) << k.what;
        std::string want = k.text;
        if (const auto at = want.find('%'); at != std::string::npos)
            want.replace(at, 1, bin.toStdString());
        ASSERT_EQ(messages.shown.size(), 1u) << k.what;
        EXPECT_EQ(messages.shown[0].text, want) << k.what;
        EXPECT_EQ(messages.shown[0].icon, k.icon) << k.what;
        EXPECT_TRUE(steps.statistics.empty() && steps.current.empty()) << k.what;
    }
}

TEST_F(DumpImportTest, ImportStatisticsAndCurrentFromFiles) {
    const QString fls =
        WriteFile("a.fls", ArchiveEntry(24, 1, 2, 0, 11) + ArchiveEntry(24, 1, 1, 0, 10));
    const QString tmr = WriteFile("a.tmr", Tmr(TimerImage(1)));
    const QString shortTmr = WriteFile("short.tmr", Tmr(TimerImage(1)).left(2303));
    const QString emptyFls = WriteFile("empty.fls", Bytes(127, '\0'));
    const QString none = Path("none");

    struct Case {
        const char* what;
        QString fls, tmr;
        std::string text;  // empty: success
        MsgIcon icon;
    };
    const Case cases[] = {
        {"both good", fls, tmr, "", MsgIcon::None},
        {"tmr missing (opened first)", none, none, "Ошибка открытия файла " + none.toStdString(),
         MsgIcon::None},
        {"fls missing", none, tmr, "Ошибка открытия файла " + none.toStdString(), MsgIcon::None},
        {"short tmr", fls, shortTmr, "Ошибка импорта текущих.", MsgIcon::Error},
        {"fls below one record", emptyFls, tmr, "Ошибка импорта статистики.", MsgIcon::Error},
    };
    for (const Case& k : cases) {
        RecordingMessages messages;
        RecordingSteps steps;
        const bool ok = ImportStatisticsFiles(k.fls, k.tmr, messages, steps);
        EXPECT_EQ(ok, k.text.empty()) << k.what;
        if (k.text.empty()) {
            EXPECT_TRUE(messages.shown.empty());
            ASSERT_EQ(steps.statistics.size(), 1u);
            EXPECT_EQ(steps.statistics[0].records.size(), 3u);
        } else {
            ASSERT_EQ(messages.shown.size(), 1u) << k.what;
            EXPECT_EQ(messages.shown[0].text, k.text) << k.what;
            EXPECT_EQ(messages.shown[0].icon, k.icon) << k.what;
            EXPECT_TRUE(steps.statistics.empty());
        }
    }

    RecordingMessages messages;
    RecordingSteps steps;
    EXPECT_TRUE(ImportCurrentFile(tmr, messages, steps));
    ASSERT_EQ(steps.current.size(), 1u);
    EXPECT_EQ(steps.current[0].SerialNumber(), 4242u);
    EXPECT_FALSE(ImportCurrentFile(shortTmr, messages, steps));
    EXPECT_FALSE(ImportCurrentFile(none, messages, steps));
    EXPECT_EQ(Texts(messages),
              (std::vector<std::string>{"Ошибка импорта текущих.",
                                        "Ошибка открытия файла " + none.toStdString()}));
    EXPECT_EQ(steps.current.size(), 1u);
}

TEST_F(DumpImportTest, CommandsAskForTheirFilesAndStopOnCancel) {
    const QString fls = WriteFile("a.fls", ArchiveEntry(24, 1, 1, 0));
    const QString tmr = WriteFile("a.tmr", Tmr(TimerImage(0)));
    RecordingMessages messages;
    RecordingSteps steps;

    ScriptedChooser statistics;
    statistics.answers = {fls, tmr};
    EXPECT_TRUE(ImportStatisticsCommand(statistics, messages, steps));
    ASSERT_EQ(statistics.requests.size(), 2u);
    EXPECT_EQ(statistics.requests[0].defaultExtension, ".fls");
    EXPECT_EQ(statistics.requests[0].filter, "Файлы статистики (*.fls)|*.fls");
    EXPECT_EQ(statistics.requests[1].defaultExtension, ".tmr");
    EXPECT_EQ(statistics.requests[1].filter, "Файлы статистики (*.tmr)|*.tmr");

    ScriptedChooser cancelSecond;
    cancelSecond.answers = {fls, std::nullopt};
    EXPECT_FALSE(ImportStatisticsCommand(cancelSecond, messages, steps));

    ScriptedChooser current;
    current.answers = {tmr};
    EXPECT_TRUE(ImportCurrentCommand(current, messages, steps));
    EXPECT_EQ(current.requests.at(0).filter, "Файлы статистики (*.tmr)|*.tmr");
    ScriptedChooser cancel;
    EXPECT_FALSE(ImportCurrentCommand(cancel, messages, steps));

    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(steps.statistics.size(), 1u);
    EXPECT_EQ(steps.current.size(), 1u);
}

TEST_F(DumpImportTest, ConvertCommandWritesNextToTheDump) {
    ASSERT_TRUE(QDir().mkpath(Path("dumps")));
    const QString bin = WriteFile("dumps/memout.bin", Dump({ArchiveEntry(24, 1, 1, 0)}));
    RecordingMessages messages;
    ScriptedChooser chooser;
    chooser.answers = {bin, Path("dumps/missing.bin")};
    EXPECT_TRUE(ConvertDumpCommand(chooser, messages));
    EXPECT_EQ(chooser.requests.at(0).defaultExtension, ".bin");
    EXPECT_EQ(chooser.requests.at(0).proposedName, "memout");
    EXPECT_EQ(chooser.requests.at(0).filter, "Двоичные файлы (*.bin)|*.bin");
    EXPECT_EQ(Read(Path("dumps/out.fls"))->size(), 128);
    EXPECT_EQ(Read(Path("dumps/out.tmr"))->size(), static_cast<qsizetype>(kTmrFileSize));
    EXPECT_FALSE(ConvertDumpCommand(chooser, messages));
    ASSERT_EQ(messages.shown.size(), 2u);
    EXPECT_EQ(messages.shown[0].text, "Преобразование файлов завершено.");
    EXPECT_EQ(messages.shown[0].icon, MsgIcon::None);
    EXPECT_EQ(messages.shown[1].text,
              "Ошибка открытия файла " + Path("dumps/missing.bin").toStdString());

    // A bare file name: the pair goes to the current directory.
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(Path("dumps")));
    chooser.answers = {QStringLiteral("memout.bin")};
    QFile::remove(Path("dumps/out.fls"));
    EXPECT_TRUE(ConvertDumpCommand(chooser, messages));
    QDir::setCurrent(previous);
    EXPECT_EQ(Read(Path("dumps/out.fls"))->size(), 128);

    QFile::remove(Path("dumps/out.tmr"));
    ASSERT_TRUE(QDir().mkpath(Path("dumps/out.tmr")));  // cannot be created
    chooser.answers = {bin};
    EXPECT_FALSE(ConvertDumpCommand(chooser, messages));
    EXPECT_EQ(messages.shown.back().text, "Ошибка создания файла.");
}

// Files of any content are refused or read; nothing crashes.
TEST_F(DumpImportTest, ArbitraryFilesNeverCrash) {
    std::mt19937 rng(11);
    auto randomBytes = [&](qsizetype size) {
        Bytes b(size, '\0');
        for (auto& c : b) c = static_cast<char>(rng() % 4 == 0 ? 0xFF : rng());
        return b;
    };
    for (int i = 0; i < 40; ++i) {
        const qsizetype sizes[] = {static_cast<qsizetype>(rng() % 5000),
                                   static_cast<qsizetype>(kDumpImageSize)};
        const QString bin = WriteFile("r.bin", randomBytes(sizes[i % 2]));
        const QString fls = WriteFile("r.fls", randomBytes(static_cast<qsizetype>(rng() % 3000)));
        const QString tmr = WriteFile("r.tmr", randomBytes(static_cast<qsizetype>(rng() % 3000)));
        RecordingMessages messages;
        RecordingSteps steps;
        const bool dumpOk = ImportDumpFromCommandLine(bin, Path("t"), messages, steps);
        const bool filesOk = ImportStatisticsFiles(fls, tmr, messages, steps);
        const bool currentOk = ImportCurrentFile(tmr, messages, steps);
        EXPECT_EQ(messages.shown.size(), 3u - dumpOk - filesOk - currentOk);
    }
}

}  // namespace
}  // namespace teplix
