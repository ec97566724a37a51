#include <QDir>
#include <QFile>
#include <QSqlQuery>

#include "db_fixture.h"
#include "gathor/core/teplix_export.h"

namespace gathor::test {
namespace {

QByteArray ReadFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

const DateTime kClock{2026, 3, 7, 9, 0, 0};

class ExportTest : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        if (IsSkipped()) return;
        QDir().mkpath(dir.filePath("Teplix"));
        settings.teplix = dir.filePath("Teplix/Teplix.exe");
        exporter = std::make_unique<TeplixExport>(*db, log, messages, starter);
    }
    void StoreDump(std::uint32_t number, const DateTime& first, int records,
                   const std::optional<DateTime>& clock = kClock) {
        Store(DumpImage(number, clock, first, records), ImageForm::Dump);
    }
    // Adds archive rows by hand (for intervals bigger than one dump).
    void AddRows(const QString& table, const DateTime& first, int count) {
        QSqlQuery q(db->Connection());
        ASSERT_TRUE(db->Connection().transaction());
        q.prepare("INSERT INTO " + QuoteIdentifier(table) + " (\"Date\", \"Data\") VALUES (?, ?)");
        for (int k = 0; k < count; ++k) {
            std::uint8_t record[128];
            PutRecord(record, first.AddHours(k), static_cast<std::uint8_t>(k));
            q.bindValue(0, SqlDateText(first.AddHours(k)));
            q.bindValue(1, QString::fromStdString(HexEncode(record, 128)));
            ASSERT_TRUE(q.exec());
        }
        ASSERT_TRUE(db->Connection().commit());
    }
    DeviceRow Device(const QString& id) { return *db->FindDevice(id); }

    RecordingStarter starter;
    std::unique_ptr<TeplixExport> exporter;
};

TEST_P(ExportTest, ThreeRowsAndTheClosingRecordGoToSlotsZeroToThreeAndTheRestIsZero) {
    // The 3 hours of 10 March are inside; the next day's 00:00 closes the day and comes
    // along; other hours stay out.
    StoreDump(1234, {2026, 3, 9, 22, 0, 0}, 2);
    StoreDump(1234, {2026, 3, 10, 21, 0, 0}, 3);
    StoreDump(1234, {2026, 3, 11, 0, 0, 0}, 2);
    log.ClearLog();
    const ExportResult r = exporter->Export(Device("001234"), {2026, 3, 10, 0, 0, 0},
                                            {2026, 3, 10, 0, 0, 0}, settings);
    ASSERT_TRUE(r.written);
    EXPECT_EQ(r.rows, 4);
    const QString expectedFile = dir.filePath("Teplix/Teplix.bin");
    EXPECT_EQ(r.file, expectedFile);
    const QByteArray bytes = ReadFile(expectedFile);
    ASSERT_EQ(bytes.size(), 526336);
    const auto slotOf = [](const DateTime& t, int fill) {
        std::uint8_t record[128];
        PutRecord(record, t, static_cast<std::uint8_t>(fill));
        return QByteArray(reinterpret_cast<const char*>(record), 128);
    };
    for (int slot = 0; slot < 3; ++slot)
        EXPECT_EQ(bytes.mid(128 * slot, 128),
                  slotOf(DateTime{2026, 3, 10, 21, 0, 0}.AddHours(slot), slot))
            << slot;
    EXPECT_EQ(bytes.mid(384, 128), slotOf({2026, 3, 11, 0, 0, 0}, 0));
    EXPECT_EQ(bytes.mid(512, 0x80000 - 512), QByteArray(0x80000 - 512, '\0'));
    // The newest timer image (of the last store) closes the file.
    std::vector<std::uint8_t> timer(2048);
    PutTimer(timer.data(), 1234, kClock);
    EXPECT_EQ(bytes.mid(0x80000), QByteArray(reinterpret_cast<const char*>(timer.data()), 2048));

    EXPECT_EQ(LogTexts(),
              QStringList({"Запуск " + TeplixExport::ProgramPath(settings.teplix) + "..."}));
    ASSERT_EQ(starter.calls.size(), 1u);
    // The absolute path to Teplix.exe names the teplix program in that folder.
    EXPECT_EQ(starter.calls[0].program, dir.filePath("Teplix/teplix"));
    EXPECT_EQ(starter.calls[0].arguments, QStringList({expectedFile}));
    EXPECT_TRUE(messages.shown.empty());
}

TEST_P(ExportTest, TheClosingRecordNeverMakesAnIntervalAndNeverTakesAnIntervalsSlot) {
    DeviceRow row;
    row.deviceId = "edge";
    ASSERT_TRUE(db->AddDevice(row).ok);
    const DateTime first{2025, 1, 1, 0, 0, 0};
    const DateTime lastHour = first.AddHours(4095);  // 20 June 15:00
    AddRows("edge_S", first, 4096);
    AddRows("edge_S", {2025, 6, 21, 0, 0, 0}, 1);
    const struct {
        DateTime from, to;
        bool written;
        int rows;
    } cases[] = {
        {first, lastHour, true, 4096},                              // no slot left for it
        {{2025, 6, 20, 0, 0, 0}, lastHour, true, 16 + 1},           // the last day and its 00:00
        {{2025, 6, 21, 0, 0, 0}, {2025, 6, 30, 0, 0, 0}, true, 1},  // a day that holds it
        {{2025, 6, 22, 0, 0, 0}, {2025, 6, 30, 0, 0, 0}, false, 0},
    };
    for (const auto& c : cases) {
        log.ClearLog();
        messages.shown.clear();
        const ExportResult r =
            exporter->Export(Device("edge"), c.from, c.to, settings, std::nullopt, false);
        EXPECT_EQ(r.written, c.written) << c.from.ToString();
        EXPECT_EQ(r.rows, c.rows) << c.from.ToString();
        EXPECT_TRUE(LogTexts().filter("4096").isEmpty()) << c.from.ToString();
    }
    EXPECT_EQ(messages.shown.back().text, "Нет данных за выбранный период");
}

TEST_P(ExportTest, MoreThan4096RowsWarnsAndWritesTheFirst4096ByDate) {
    DeviceRow row;
    row.deviceId = "big";
    ASSERT_TRUE(db->AddDevice(row).ok);
    const DateTime first{2025, 1, 1, 0, 0, 0};
    AddRows("big_S", first.AddHours(2500),
            2500);  // the later half first: the order comes from Date
    AddRows("big_S", first, 2500);
    log.ClearLog();
    const ExportResult r =
        exporter->Export(Device("big"), first, first.AddDays(400), settings, std::nullopt, false);
    ASSERT_TRUE(r.written);
    EXPECT_EQ(r.rows, 4096);
    EXPECT_EQ(
        LogTexts(),
        QStringList({"!!!Внимание: число записей статистики за выбранный интервал превышает 4096, "
                     "будут обработаны только первые 4096 записей!"}));
    const QByteArray bytes = ReadFile(r.file);
    std::uint8_t last[128];
    PutRecord(last, first.AddHours(4095), static_cast<std::uint8_t>(4095 - 2500));
    EXPECT_EQ(bytes.mid(128 * 4095, 128), QByteArray(reinterpret_cast<const char*>(last), 128));
    EXPECT_EQ(bytes.mid(0x80000), QByteArray(2048, '\0'));  // no current values for this meter
    EXPECT_TRUE(starter.calls.empty());
}

TEST_P(ExportTest, EmptyIntervalWritesNothingAndStartsNothing) {
    StoreDump(7, {2026, 3, 1, 0, 0, 0}, 24);
    log.ClearLog();
    const ExportResult r =
        exporter->Export(Device("000007"), {2026, 4, 1, 0, 0, 0}, {2026, 4, 30, 0, 0, 0}, settings);
    EXPECT_FALSE(r.written);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, "Нет данных за выбранный период");
    EXPECT_EQ(messages.shown[0].caption, "Ошибка");
    EXPECT_EQ(messages.shown[0].icon, MsgIcon::Warning);
    EXPECT_EQ(LogTexts(), QStringList({"!!!ОШИБКА:Нет данных за выбранный период"}));
    EXPECT_FALSE(QFile::exists(dir.filePath("Teplix/Teplix.bin")));
    EXPECT_TRUE(starter.calls.empty());
}

TEST_P(ExportTest, BadHexIsLoggedAndLeavesItsSlotPartlyZero) {
    StoreDump(7, {2026, 3, 1, 0, 0, 0}, 3);
    QSqlQuery q(db->Connection());
    // Long enough, but broken after two bytes; a short text ("ABC") decodes nothing at all.
    const QString broken = "0102zz" + QString(250, u'F');
    ASSERT_TRUE(q.exec("UPDATE \"000007_S\" SET \"Data\" = '" + broken +
                       "' WHERE \"Date\" = '2026-03-01 01:00:00'"));
    ASSERT_TRUE(
        q.exec("UPDATE \"000007_S\" SET \"Data\" = '' WHERE \"Date\" = '2026-03-01 02:00:00'"));
    ASSERT_TRUE(q.exec("UPDATE \"000007_T\" SET \"Data\" = 'ABC'"));
    log.ClearLog();
    const ExportResult r =
        exporter->Export(Device("000007"), {2026, 3, 1, 0, 0, 0}, {2026, 3, 1, 0, 0, 0}, settings);
    ASSERT_TRUE(r.written);
    const QByteArray bytes = ReadFile(r.file);
    EXPECT_EQ(bytes.mid(128, 128), QByteArray("\x01\x02", 2) + QByteArray(126, '\0'));
    EXPECT_EQ(bytes.mid(256, 128), QByteArray(128, '\0'));
    EXPECT_EQ(bytes.mid(0x80000), QByteArray(2048, '\0'));
    EXPECT_EQ(LogTexts().filter("!!!ОШИБКА:").size(), 2);
}

TEST_P(ExportTest, RelativeTeplixPathAndUnwritableFolder) {
    StoreDump(7, {2026, 3, 1, 0, 0, 0}, 3);
    EXPECT_EQ(TeplixExport::DumpFileFor(".\\Teplix\\Teplix.exe"),
              QStringLiteral("./Teplix/Teplix.bin"));
    EXPECT_EQ(TeplixExport::DumpFileFor("/opt/teplix/teplix"),
              QStringLiteral("/opt/teplix/teplix.bin"));
    EXPECT_EQ(TeplixExport::DumpFileFor("my.prog.exe"), QStringLiteral("my.prog.bin"));
    EXPECT_EQ(TeplixExport::ProgramPath(".\\Teplix\\TEPLIX.EXE"),
              QStringLiteral("./Teplix/teplix"));
    EXPECT_EQ(TeplixExport::ProgramPath("/opt/bin/teplix-wrapper"),
              QStringLiteral("/opt/bin/teplix-wrapper"));

    settings.teplix = dir.filePath("NoSuchFolder/Teplix.exe");
    log.ClearLog();
    const ExportResult r =
        exporter->Export(Device("000007"), {2026, 3, 1, 0, 0, 0}, {2026, 3, 1, 0, 0, 0}, settings);
    EXPECT_FALSE(r.written);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(
        messages.shown[0].text,
        ("Не удалось записать файл " + dir.filePath("NoSuchFolder/Teplix.bin")).toStdString());
    EXPECT_TRUE(starter.calls.empty());

    // A program that does not start leaves the file written and says so in the log.
    settings.teplix = dir.filePath("Teplix/Teplix.exe");
    starter.succeed = false;
    const ExportResult s =
        exporter->Export(Device("000007"), {2026, 3, 1, 0, 0, 0}, {2026, 3, 1, 0, 0, 0}, settings);
    EXPECT_TRUE(s.written);
    EXPECT_FALSE(s.started);
    EXPECT_EQ(LogTexts().last(), "!!!ОШИБКА: Не удалось запустить " +
                                     dir.filePath("Teplix/teplix") + ": No such file or directory");
}

TEST_P(ExportTest, DefaultTeplixIsTheOneBesideGathorAndAnUnwritableFolderSendsTheDumpHome) {
    const QString programs = dir.filePath("bin");
    const QString home = dir.filePath("home");
    ASSERT_TRUE(QDir().mkpath(programs) && QDir().mkpath(home));
    QFile teplix(programs + "/teplix");
    ASSERT_TRUE(teplix.open(QIODevice::WriteOnly));
    teplix.close();
    teplix.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    exporter->SetFolders(programs, home);

    Settings defaults;  // ".\Teplix\Teplix.exe": nothing there on this system
    EXPECT_EQ(exporter->TeplixProgram(defaults), programs + "/teplix");
    EXPECT_EQ(exporter->DumpTarget(defaults), programs + "/teplix.bin");
    // A Teplix folder that cannot take the dump (an installed one; here one that is missing).
    defaults.teplix = dir.filePath("usr/bin/teplix");
    EXPECT_EQ(exporter->TeplixProgram(defaults), dir.filePath("usr/bin/teplix"));
    EXPECT_EQ(exporter->DumpTarget(defaults), home + "/teplix.bin");

    StoreDump(8, {2026, 3, 1, 0, 0, 0}, 3);
    const ExportResult r =
        exporter->Export(Device("000008"), {2026, 3, 1, 0, 0, 0}, {2026, 3, 1, 0, 0, 0}, defaults);
    EXPECT_TRUE(r.written);
    EXPECT_EQ(r.file, home + "/teplix.bin");
    ASSERT_EQ(starter.calls.size(), 1u);
    EXPECT_EQ(starter.calls[0].program, dir.filePath("usr/bin/teplix"));
    EXPECT_EQ(starter.calls[0].arguments, QStringList{home + "/teplix.bin"});
}

TEST_P(ExportTest, ImportChecksTheSizeAndReimportingAnExportAddsNothing) {
    StoreDump(4321, {2026, 2, 1, 0, 0, 0}, 500);
    const ExportResult r = exporter->Export(Device("004321"), {2026, 2, 1, 0, 0, 0},
                                            {2026, 2, 28, 0, 0, 0}, settings, std::nullopt, false);
    ASSERT_TRUE(r.written);
    std::vector<std::uint8_t> buffer;
    log.ClearLog();
    ASSERT_TRUE(exporter->Import(r.file, buffer, settings));
    EXPECT_EQ(Count("004321_S"), 500);
    EXPECT_EQ(Count("004321_T"), 1);
    EXPECT_EQ(LogTexts().first(), QStringLiteral("Добавление данных в базу..."));
    EXPECT_EQ(LogTexts().last(), QStringLiteral("Все операции с базой данных завершены"));

    const QByteArray full = ReadFile(r.file);
    const struct {
        const char* name;
        QByteArray bytes;
    } wrong[] = {
        {"short.bin", full.left(526335)}, {"long.bin", full + '\0'}, {"empty.bin", QByteArray()}};
    for (const auto& w : wrong) {
        const QString path = dir.filePath(w.name);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(w.bytes);
        f.close();
        messages.shown.clear();
        EXPECT_FALSE(exporter->Import(path, buffer, settings));
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(messages.shown[0].text,
                  ("Файл " + path + " имеет неверный размер").toStdString());
        EXPECT_EQ(messages.shown[0].icon, MsgIcon::Error);
    }
    // Bytes of the right size that are no dump store nothing.
    QByteArray noise(static_cast<qsizetype>(kImageBufferSize), '\0');
    std::uint32_t state = 7;
    for (char& b : noise) b = static_cast<char>((state = state * 1103515245u + 12345u) >> 24);
    const QString noisy = dir.filePath("noise.bin");
    QFile noiseFile(noisy);
    ASSERT_TRUE(noiseFile.open(QIODevice::WriteOnly));
    noiseFile.write(noise);
    noiseFile.close();
    messages.shown.clear();
    const std::size_t devices = db->Devices().size();
    EXPECT_FALSE(exporter->Import(noisy, buffer, settings));
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text.rfind(
                  ("Файл " + noisy + " не является дампом счетчика: ").toStdString(), 0),
              0u)
        << messages.shown[0].text;
    EXPECT_EQ(db->Devices().size(), devices);

    messages.shown.clear();
    EXPECT_FALSE(exporter->Import(dir.filePath("missing.bin"), buffer, settings));
    EXPECT_EQ(messages.shown[0].text,
              ("Невозможно открыть файл " + dir.filePath("missing.bin")).toStdString());
    EXPECT_EQ(Count("004321_S"), 500);
}

INSTANTIATE_TEST_SUITE_P(Backends, ExportTest,
                         ::testing::Values(DatabaseDriver::Sqlite, DatabaseDriver::Postgres),
                         BackendName);

}  // namespace
}  // namespace gathor::test
