// The road from a meter's controller to a heat statement, through the real programs: ctrlsim
// serves a generated meter on a pseudo-terminal, gathor-cli polls it, reads a date range into
// its database and exports that range as a dump, teplix-cli imports the dump and computes a
// daily statement. The generator's own .sta of the same archive is the expected data.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QDate>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr qsizetype kDumpSize = 0x80800;
constexpr qsizetype kTimerOffset = 0x80000;
constexpr std::size_t kStatRecordSize = 156;
constexpr std::size_t kStatSettingsSize = 40;
constexpr char kStaHeader[] = "Stat File Ver. 0.0.3.0";  // and its terminating zero
constexpr int kProcessMs = 60000;                        // a hung program fails, not hangs

struct Outcome {
    bool finished = false;
    int code = -1;
    QString out;
    QString err;
};

// Runs a program with an argument list (no shell) to its end.
Outcome RunProgram(const QString& program, const QStringList& args, const QString& folder) {
    QProcess p;
    p.setWorkingDirectory(folder);
    p.start(program, args);
    Outcome o;
    o.finished = p.waitForFinished(kProcessMs) && p.exitStatus() == QProcess::NormalExit;
    if (!o.finished) {
        p.kill();
        p.waitForFinished();
    }
    o.code = p.exitCode();
    o.out = QString::fromUtf8(p.readAllStandardOutput());
    o.err = QString::fromUtf8(p.readAllStandardError());
    return o;
}

std::string Describe(const QString& what, const Outcome& o) {
    return (what + ": exit " + QString::number(o.code) + (o.finished ? "" : " (did not finish)") +
            "\n" + o.out + o.err)
        .toStdString();
}

using StatRecordBytes = std::array<std::uint8_t, kStatRecordSize>;

struct StaFile {
    std::vector<StatRecordBytes> records;
    QByteArray settings;
};

// A .sta file: version text and zero, record count, the records, the settings.
std::optional<StaFile> ReadSta(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    const QByteArray bytes = file.readAll();
    const auto header = static_cast<qsizetype>(sizeof kStaHeader);
    if (bytes.size() < header + 4 || std::memcmp(bytes.constData(), kStaHeader, sizeof kStaHeader))
        return std::nullopt;
    std::uint32_t count = 0;
    for (int i = 3; i >= 0; --i) count = count << 8 | static_cast<std::uint8_t>(bytes[header + i]);
    const qsizetype body = header + 4 + static_cast<qsizetype>(count * kStatRecordSize);
    if (bytes.size() != body + static_cast<qsizetype>(kStatSettingsSize)) return std::nullopt;
    StaFile sta;
    sta.records.resize(count);
    for (std::uint32_t i = 0; i < count; ++i)
        std::memcpy(sta.records[i].data(),
                    bytes.constData() + header + 4 + static_cast<qsizetype>(i * kStatRecordSize),
                    kStatRecordSize);
    sta.settings = bytes.mid(body);
    return sta;
}

// The calendar day of a record (binary day, month and two-digit year in bytes 1..3); an
// invalid archive date was stored as zeros and gives a null date.
QDate RecordDay(const StatRecordBytes& r) {
    if (r[1] == 0 || r[2] == 0) return {};
    return QDate(r[3] < 39 ? 2000 + r[3] : 1900 + r[3], r[2], r[1]);
}

std::vector<StatRecordBytes> RecordsOfDays(const StaFile& sta, QDate from, QDate to) {
    std::vector<StatRecordBytes> within;
    for (const StatRecordBytes& r : sta.records) {
        const QDate day = RecordDay(r);
        if (day.isValid() && day >= from && day <= to) within.push_back(r);
    }
    return within;
}

// A dump that holds nothing but the meter's number (and a clock long past): its import adds
// the meter to Gathor's device list, on the port of [Serial], with empty tables.
QByteArray DeviceSeedDump(std::uint32_t deviceNumber) {
    QByteArray image(kDumpSize, '\xFF');
    char* timer = image.data() + kTimerOffset;
    std::fill(timer, timer + 2048, '\0');
    timer[4] = 0x09;  // 09:00 on 02.03.2001, BCD
    timer[7] = 0x02;
    timer[8] = 0x03;
    timer[9] = 0x01;
    for (int i = 0; i < 3; ++i) timer[1792 + i] = static_cast<char>(deviceNumber >> (8 * i));
    return image;
}

bool WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

const QString kDevice = QStringLiteral("001234");

QString GathorDate(QDate d) {
    return d.toString(QStringLiteral("dd.MM.yyyy"));
}
QString TeplixDate(QDate d) {
    return d.toString(QStringLiteral("dd.MM.yy"));
}

// The programs in a temporary folder: the generated meter, its controller on a
// pseudo-terminal, Gathor's settings and database.
class ProgramsTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    void TearDown() override {
        if (controller.state() != QProcess::NotRunning) {
            controller.terminate();
            if (!controller.waitForFinished(5000)) controller.kill();
            controller.waitForFinished();
        }
    }

    QString Path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    Outcome Gathor(const QStringList& args) {
        return RunProgram(GATHOR_CLI, QStringList{"--ini", Path("gathor.ini")} + args, dir.path());
    }
    Outcome Teplix(const QStringList& args) { return RunProgram(TEPLIX_CLI, args, dir.path()); }

    // Meter 1234 with the archive of the gen-archive options: meter.sta is the expected data,
    // meter.bin what the controller serves. ctrlsim serves it and COM3 is mapped to it.
    void StartMeter(const QStringList& archive) {
        const Outcome generated =
            Teplix(QStringList{"gen-archive", "--serial", "1234"} + archive +
                   QStringList{"--sta", Path("meter.sta"), "--dump", Path("meter.bin")});
        ASSERT_EQ(generated.code, 0) << Describe("gen-archive", generated);
        const auto sta = ReadSta(Path("meter.sta"));
        ASSERT_TRUE(sta);
        meter = *sta;

        controller.setWorkingDirectory(dir.path());
        controller.start(CTRLSIM_PATH, {"--dump", Path("meter.bin")});
        ASSERT_TRUE(controller.waitForReadyRead(10000))
            << controller.readAllStandardError().toStdString();
        const QByteArray slave = controller.readLine().trimmed();
        ASSERT_TRUE(slave.startsWith("/dev/")) << slave.toStdString();
        // The quickest link the program allows: 115200 bit/s, 200 ms serial time-out.
        ASSERT_TRUE(WriteFile(Path("gathor.ini"),
                              "[Serial]\r\nPort=3\r\nBaud=5\r\n[Timings]\r\nSerialTimeout=200\r\n"
                              "[Ports]\r\nCOM3=" +
                                  slave + "\r\n"));
    }

    // The meter enters Gathor's device list through an import of its number alone, then a
    // poll fills its tables from the controller.
    void AddAndPollMeter() {
        ASSERT_TRUE(WriteFile(Path("seed.bin"), DeviceSeedDump(1234)));
        const Outcome seeded = Gathor({"import", Path("seed.bin")});
        ASSERT_EQ(seeded.code, 0) << Describe("import", seeded);
        const Outcome devices = Gathor({"devices"});
        ASSERT_EQ(devices.code, 0) << Describe("devices", devices);
        ASSERT_TRUE(devices.out.contains(kDevice + "\t")) << Describe("devices", devices);
        const Outcome polled = Gathor({"poll", "--device", kDevice});
        ASSERT_EQ(polled.code, 0) << Describe("poll", polled);
    }

    // Gathor's export of the days, without starting Teplix, imported by teplix-cli into road.sta.
    void ExportAndImport(QDate from, QDate to) {
        const Outcome exported =
            Gathor({"export", "--device", kDevice, "--from", GathorDate(from), "--to",
                    GathorDate(to), "-o", Path("road.bin"), "--no-start"});
        ASSERT_EQ(exported.code, 0) << Describe("export", exported);
        EXPECT_EQ(exported.out.trimmed(), Path("road.bin"));
        ASSERT_EQ(QFile(Path("road.bin")).size(), kDumpSize);
        const Outcome imported =
            Teplix({"import", "dump", Path("road.bin"), "-o", Path("road.sta")});
        ASSERT_EQ(imported.code, 0) << Describe("import dump", imported);
        const auto sta = ReadSta(Path("road.sta"));
        ASSERT_TRUE(sta);
        road = *sta;
    }

    // The meter's two newest records, which live in its timer image.
    std::vector<StatRecordBytes> TimerRecords() const {
        return {meter.records.end() - 2, meter.records.end()};
    }

    QTemporaryDir dir;
    QProcess controller;
    StaFile meter;  // the generated archive
    StaFile road;   // what reached Teplix
};

struct Road {
    const char* name;
    QStringList archive;         // gen-archive options: the meter the controller serves
    QDate from, to;              // the range read by Gathor and exported
    QDate hourlyDay;             // a day of the range for an hourly statement
    std::size_t recordsInRange;  // what the generated archive holds for the range
};

void PrintTo(const Road& road, std::ostream* os) {
    *os << road.name;
}

class RoadTest : public ProgramsTest, public ::testing::WithParamInterface<Road> {};

TEST_P(RoadTest, ControllerToStatementKeepsEveryRecordOfTheRange) {
    const Road& param = GetParam();
    ASSERT_NO_FATAL_FAILURE(StartMeter(param.archive));
    const auto expectedInRange = RecordsOfDays(meter, param.from, param.to);
    ASSERT_EQ(expectedInRange.size(), param.recordsInRange);

    ASSERT_NO_FATAL_FAILURE(AddAndPollMeter());
    const Outcome read = Gathor({"read", "--device", kDevice, "--from", GathorDate(param.from),
                                 "--to", GathorDate(param.to)});
    ASSERT_EQ(read.code, 0) << Describe("read", read);
    EXPECT_FALSE(read.err.contains("!!!")) << Describe("read", read);
    ASSERT_NO_FATAL_FAILURE(ExportAndImport(param.from, param.to));

    // The range's records byte for byte, with the settings of the meter.
    EXPECT_EQ(road.settings, meter.settings);
    const auto gotInRange = RecordsOfDays(road, param.from, param.to);
    ASSERT_EQ(gotInRange.size(), expectedInRange.size());
    for (std::size_t i = 0; i < gotInRange.size(); ++i)
        ASSERT_EQ(gotInRange[i], expectedInRange[i]) << "record " << i << " of the range";
    // Nothing dated outside the range came along but the record that closes its last day and
    // the timer image's records.
    std::vector<StatRecordBytes> outside;
    for (const StatRecordBytes& r : road.records) {
        const QDate day = RecordDay(r);
        if (day.isValid() && (day < param.from || day > param.to)) outside.push_back(r);
    }
    std::vector<StatRecordBytes> expectedOutside;
    for (const StatRecordBytes& r : RecordsOfDays(meter, param.to.addDays(1), param.to.addDays(1)))
        if (r[0] == 0) expectedOutside.push_back(r);  // hour 0
    const auto timer = TimerRecords();
    expectedOutside.insert(expectedOutside.end(), timer.begin(), timer.end());
    EXPECT_EQ(outside, expectedOutside);

    // The statements of the import are the statements of the generated archive.
    const auto sameStatement = [&](const QString& kind, const QStringList& dates) {
        const QStringList args = QStringList{"--vars"} + dates;
        const Outcome fromGathor = Teplix(QStringList{"statement", kind, Path("road.sta")} + args);
        ASSERT_EQ(fromGathor.code, 0) << Describe("statement of the import", fromGathor);
        const Outcome fromMeter = Teplix(QStringList{"statement", kind, Path("meter.sta")} + args);
        ASSERT_EQ(fromMeter.code, 0) << Describe("statement of the archive", fromMeter);
        ASSERT_FALSE(fromMeter.out.isEmpty());
        EXPECT_EQ(fromGathor.out, fromMeter.out) << kind.toStdString();
    };
    sameStatement("daily", {"--date", TeplixDate(param.from), "--to", TeplixDate(param.to)});
    sameStatement("hourly", {"--date", TeplixDate(param.hourlyDay)});
}

// The export brings the next day's 00:00 record that closes the range's last day, so the
// statements are compared over the whole range.
INSTANTIATE_TEST_SUITE_P(
    Meters, RoadTest,
    ::testing::Values(
        // A week inside a young archive, with faults, an outage (06.03 11:00 and 12:00 are
        // missing) and an erased record in it.
        Road{"YoungArchive",
             {"--scheme", "3", "--days", "20", "--start", "01.03.25", "--seed", "11", "--gap",
              "130:20:150", "--erase", "200"},
             QDate(2025, 3, 5),
             QDate(2025, 3, 11),
             QDate(2025, 3, 6),
             7 * 24 - 2 - 1},
        // Three days across the end of the ring of 4096 slots: FLASH blocks 2047 and 0 are
        // neighbours in time (18.11 15:00 and 16:00 lie in slots 4095 and 0).
        Road{"WrappedRing",
             {"--scheme", "9", "--days", "180", "--start", "01.06.24", "--seed", "5"},
             QDate(2024, 11, 17),
             QDate(2024, 11, 19),
             QDate(2024, 11, 18),
             3 * 24}),
    [](const ::testing::TestParamInfo<Road>& info) { return std::string(info.param.name); });

// A poll alone: the newest hours it brings reach Teplix unchanged and in order, from the first
// hour of the exported days up to the meter's newest record.
TEST_F(ProgramsTest, PolledHoursReachTeplixUnchanged) {
    ASSERT_NO_FATAL_FAILURE(
        StartMeter({"--scheme", "5", "--days", "20", "--start", "01.03.25", "--seed", "3"}));
    ASSERT_NO_FATAL_FAILURE(AddAndPollMeter());
    const QDate from(2025, 3, 19), to(2025, 3, 21);  // the archive ends at 21.03 00:00
    ASSERT_NO_FATAL_FAILURE(ExportAndImport(from, to));

    EXPECT_EQ(road.settings, meter.settings);
    const auto got = RecordsOfDays(road, from, to);
    ASSERT_GE(got.size(), 24u);
    EXPECT_EQ(got.front(), RecordsOfDays(meter, from, to).front());
    EXPECT_EQ(std::vector<StatRecordBytes>(got.end() - 2, got.end()), TimerRecords());
    auto next = meter.records.begin();
    for (std::size_t i = 0; i < got.size(); ++i) {
        next = std::find(next, meter.records.end(), got[i]);
        ASSERT_NE(next, meter.records.end())
            << "record " << i << " is not the meter's, or out of order";
        ++next;
    }
}

// A month read and exported by Gathor gives Teplix a daily statement whose last day has its
// 24 hours: the next month's first 00:00 record closes it.
TEST_F(ProgramsTest, MonthlyStatementOfAnExportEndsWithAWholeDay) {
    ASSERT_NO_FATAL_FAILURE(StartMeter(
        {"--scheme", "3", "--days", "40", "--start", "01.03.25", "--seed", "7", "--no-faults"}));
    ASSERT_NO_FATAL_FAILURE(AddAndPollMeter());
    const QDate from(2025, 3, 1), to(2025, 3, 31);
    const Outcome read =
        Gathor({"read", "--device", kDevice, "--from", GathorDate(from), "--to", GathorDate(to)});
    ASSERT_EQ(read.code, 0) << Describe("read", read);
    ASSERT_NO_FATAL_FAILURE(ExportAndImport(from, to));

    const QStringList args = {"--vars", "--date", TeplixDate(from), "--to", TeplixDate(to)};
    const Outcome statement = Teplix(QStringList{"statement", "daily", Path("road.sta")} + args);
    ASSERT_EQ(statement.code, 0) << Describe("statement of the import", statement);
    const QStringList lines = statement.out.split(u'\n');
    EXPECT_TRUE(lines.contains("DATE[32]=31/03")) << statement.out.toStdString();
    EXPECT_TRUE(lines.contains("Tnarab1[32]=24:00")) << statement.out.toStdString();
    EXPECT_TRUE(lines.contains("Tnarab2[32]=24:00")) << statement.out.toStdString();
    EXPECT_TRUE(lines.contains("Tall=744:00")) << statement.out.toStdString();
    const Outcome fromMeter = Teplix(QStringList{"statement", "daily", Path("meter.sta")} + args);
    EXPECT_EQ(statement.out, fromMeter.out);
}

// The README's month road as a new user takes it: a meter behind a modem added with every field
// of the device dialog, its month read and exported, and the statement printed with the
// subscriber and the system name. The last day is whole: the export brings 01.12 00:00.
TEST_F(ProgramsTest, ModemMeterAddedOnTheCommandLineGivesTheMonthsStatement) {
    const Outcome generated =
        Teplix({"gen-archive", "--serial", "5678", "--scheme", "3", "--days", "40", "--start",
                "25.10.25", "--seed", "3", "--dump", Path("meter.bin")});
    ASSERT_EQ(generated.code, 0) << Describe("gen-archive", generated);
    QProcess modem;
    modem.setWorkingDirectory(dir.path());
    modem.start(MODEMSIM_PATH, {"--dump", Path("meter.bin")});
    ASSERT_TRUE(modem.waitForReadyRead(10000)) << modem.readAllStandardError().toStdString();
    const QString slave = QString::fromUtf8(modem.readLine().trimmed());
    ASSERT_TRUE(slave.startsWith("/dev/")) << slave.toStdString();

    const QList<QStringList> road = {
        {"settings", "set", "Ports/COM2", slave},
        {"devices", "add", "--device", "005678", "--abonent", "ТСЖ Заря", "--port", "COM2",
         "--link", "modem", "--phone", "84951234567", "--daily", "--hour", "2"},
        {"read", "--device", "005678", "--from", "01.11.2025", "--to", "30.11.25"},
        {"export", "--device", "005678", "--from", "01.11.25", "--to", "30.11.2025", "-o",
         Path("nov.bin"), "--no-start"},
    };
    for (const QStringList& step : road) {
        const Outcome o = Gathor(step);
        ASSERT_EQ(o.code, 0) << Describe(step.join(' '), o);
    }
    const Outcome imported = Teplix({"import", "dump", Path("nov.bin"), "-o", Path("nov.sta")});
    ASSERT_EQ(imported.code, 0) << Describe("import dump", imported);
    const Outcome statement = Teplix({"statement", "daily", Path("nov.sta"), "--date", "01.11.2025",
                                      "--to", "30.11.2025", "--subscriber", "4711", "--system-name",
                                      "Отопление", "--vars", "--pdf", Path("nov.pdf")});
    ASSERT_EQ(statement.code, 0) << Describe("statement", statement);
    const QStringList vars = statement.out.split('\n');
    EXPECT_TRUE(vars.contains("ABONNUM=4711"));
    EXPECT_TRUE(vars.contains("SYSTEM=Отопление"));
    EXPECT_TRUE(vars.contains("DATE[31]=30/11"));
    EXPECT_TRUE(vars.contains("Grid2[0,2]=на 24:00\\n30/11")) << statement.out.toStdString();
    EXPECT_TRUE(QFile(Path("nov.pdf")).size() > 0);
    modem.terminate();
    modem.waitForFinished(5000);
}

}  // namespace
